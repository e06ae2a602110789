#pragma once

#include <optional>
#include <string>

namespace vt {

// A modal question asking for one line of text.
struct TextPrompt {
  std::string title;
  std::string message;
  std::string placeholder;  // shown in the empty field, which has the keyboard focus
  std::string confirm;      // the first, default button
  std::string cancel;
  double fieldWidth = 200;
  double fieldHeight = 24;
};

// A modal open panel choosing one item.
struct OpenPanel {
  std::optional<std::string> startFolder;
  bool applicationsOnly = false;  // only application bundles can be chosen
  bool canChooseFiles = true;
  bool canChooseFolders = false;
  std::string prompt;  // the confirm button's title
};

// Modal choosers of the desktop toolkit, run on the main thread; each returns when the user has
// answered.
class Choosers {
 public:
  virtual ~Choosers() = default;
  // The field's text when the confirm button closed the prompt; none for any other way out.
  virtual std::optional<std::string> promptText(const TextPrompt& prompt) = 0;
  // The chosen item's file-system path; none when cancelled or nothing was chosen.
  virtual std::optional<std::string> chooseItem(const OpenPanel& panel) = 0;
};

}  // namespace vt
