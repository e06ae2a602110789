#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/char_action.h"
#include "settings/stroke_preview.h"
#include "settings/view_types.h"

namespace vt {

class Application;
class Choosers;
class Config;
class Files;
class Launching;
class LetterTraining;
class MainQueue;
class ShortcutRecording;

// One entry of the action table's add menu, top to bottom.
struct AddMenuItem {
  enum class Kind {
    custom,  // texts::kAddCustomItem: addCustom
    divider,
    letter,    // a free candidate letter, titled with itself: addRow(title)
    noneLeft,  // texts::kNoLettersLeft, not interactive
  };
  Kind kind;
  std::string title;
  friend bool operator==(const AddMenuItem&, const AddMenuItem&) = default;
};

// Which editor a row's value cell shows.
enum class ValueEditor {
  appButton,     // opens the application chooser
  fileButton,    // opens the file chooser
  recorder,      // the shortcut recorder button
  none,          // "—"
  addressField,  // a text field bound to the value
};

// Everything one row of the action table draws besides its bound fields.
struct RowLook {
  double opacity = 1;  // 0.45 while the binding is off; the row stays editable
  bool selected = false;
  ValueEditor editor = ValueEditor::none;
  // The button's label, or "—"; for the address field its placeholder.
  ToneText label;
  // The item whose workspace icon is drawn before the label, 16 × 16.
  std::optional<std::string> iconPath;
  // The training button's title: texts::kTrainButton or the number of trained strokes.
  std::string trainingTitle;
  // The letter preview popover's content: only while the pointer rests on this row's letter
  // and the letter has a shape to show.
  std::optional<StrokePreview> preview;
};

// The action table of the settings window: one row per letter binding, edited in place, the
// selection, the add menu and the choosers. Every edit is written straight into the settings.
// A row's recorder button and training button belong to the recording and training flows, which
// the table starts when a new row or a new kind needs them. Main thread only.
class ActionTable {
 public:
  struct Services {
    Config& config;
    Application& application;
    Choosers& choosers;
    MainQueue& mainQueue;
    Files& files;
    // Where names are looked up on a desktop with its own launcher (absent: the folders).
    const Launching* launching = nullptr;
  };

  // `appFolders`: where application names are looked for, in order. `changed` is told after
  // every change of the selection (edits of the bindings reach the window through the settings).
  ActionTable(Services services, std::vector<std::string> appFolders, LetterTraining& training,
              ShortcutRecording& recording, std::function<void()> changed);

  // The bindings, one row each, in stored order.
  const std::vector<CharAction>& bindings() const;
  std::vector<AddMenuItem> addMenu() const;
  RowLook row(const CharAction& action) const;

  void addRow(const std::string& letter);
  // Asks for a letter and adds it, or selects the row that already has it; a new letter with
  // no shape at all is trained at once.
  void addCustom();
  // The footer's delete button: removes the selected row and selects its neighbour.
  void deleteSelected();
  bool canDeleteSelected() const { return selectedId_.has_value(); }
  // The row's context menu: removes it, leaving the selection alone.
  void deleteRow(const Uuid& id);
  void selectRow(const Uuid& id);
  const std::optional<Uuid>& selectedId() const { return selectedId_; }

  void setRowEnabled(const Uuid& id, bool enabled);
  // Every keystroke of the letter field; the table is not reordered.
  void setRowLetter(const Uuid& id, const std::string& letter);
  // Return in a letter field: the table takes its display order.
  void commitRowLetter();
  // The kind picker: clears the value and opens the editor the new kind needs.
  void setRowKind(const Uuid& id, ActionKind kind);
  void setRowValue(const Uuid& id, const std::string& value);
  void pickApp(const Uuid& id);
  void pickFile(const Uuid& id);

  // Where an application's name or path leads: a path as it is, a name in the first of the
  // application folders that holds it.
  std::optional<std::string> appURL(std::string_view value) const;
  static std::optional<std::string> appName(std::string_view value);
  // The application whose icon stands for the value: the location `appURL` finds.
  std::optional<std::string> appIcon(std::string_view value) const { return appURL(value); }
  // The name the value's button shows: the application's own (in Korean where it has one) on a
  // desktop that names applications, else the name the value gives; there, for an application
  // that cannot be found, one readable name (the first of several alternatives, the kind of
  // program a file type or link kind stands for), never a desktop file id or a type.
  std::optional<std::string> appLabel(std::string_view value) const;

 private:
  Config& config_;
  Application& application_;
  Choosers& choosers_;
  MainQueue& mainQueue_;
  Files& files_;
  const Launching* launching_;
  std::vector<std::string> appFolders_;
  LetterTraining& training_;
  ShortcutRecording& recording_;
  std::function<void()> changed_;

  std::optional<Uuid> selectedId_;
  // Choosers the table leaves on the main queue check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vt
