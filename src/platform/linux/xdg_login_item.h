#pragma once

#include <optional>
#include <string>

#include "platform/login_item.h"

namespace vt {

class Files;

// Start at login through the XDG autostart folder: registering writes "velkintouch.desktop"
// there, starting the given executable, with the menu entry's name and icon; removing deletes
// it. An entry the desktop switched off
// ("Hidden=true", or GNOME's "X-GNOME-Autostart-enabled=false") counts as not registered.
class XdgLoginItem : public LoginItem {
 public:
  static constexpr const char* kFileName = "velkintouch.desktop";

  // `autostartFolder`: "<configuration home>/autostart".
  XdgLoginItem(Files& files, std::string autostartFolder, std::string executable);

  bool isEnabled() const override;
  bool registerItem() override;
  bool unregisterItem() override;

  // The entry's text, its Exec the executable's path quoted by the desktop entry rules; none
  // when the path is not absolute or cannot be written on one line (a control character).
  std::optional<std::string> entry() const;

 private:
  std::string path() const;

  Files& files_;
  std::string folder_;
  std::string executable_;
};

}  // namespace vt
