#pragma once

#include "platform/function_lookup.h"

namespace vt {

class X11Windows;

// The desktop commands a Dock would carry out, where an X11 window manager offers them: showing
// the desktop toggles _NET_SHOWING_DESKTOP. Every other command is answered "not done", so the
// caller posts the desktop's key combination instead. No other private call exists on Linux.
class X11DesktopCommands : public FunctionLookup {
 public:
  static constexpr const char* kShowDesktop = "com.apple.showdesktop.awake";

  explicit X11DesktopCommands(X11Windows& windows) : windows_(windows) {}
  Function lookup(const std::string& name) override;

 private:
  X11Windows& windows_;
};

}  // namespace vt
