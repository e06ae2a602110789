#pragma once

#include "platform/choosers.h"

namespace vt {

// The modal choosers on a Linux desktop. The text prompt is a small dialog with the field
// focused; choosing an application lists the installed applications (their desktop entries)
// and answers with the entry's path, which the launcher opens; choosing a file or folder uses
// Qt's file dialog, where the confirm button also takes the folder selected.
class QtChoosers : public Choosers {
 public:
  std::optional<std::string> promptText(const TextPrompt& prompt) override;
  std::optional<std::string> chooseItem(const OpenPanel& panel) override;
};

}  // namespace vt
