#pragma once

#include <string>

namespace vt {

class Files;

// Starting the program at login the XDG way: the desktop entry "velkintouch.desktop" in the
// "autostart" folder of the user's configuration folder, which every XDG session starts.
class XdgAutostart {
 public:
  static constexpr const char* kFileName = "velkintouch.desktop";

  // `configHome` is the user's configuration folder ($XDG_CONFIG_HOME, `linuxConfigHome()`),
  // `executable` the running program's absolute path (`runningExecutable()`).
  XdgAutostart(Files& files, std::string configHome, std::string executable);

  std::string entryPath() const;

  // Whether the entry is there and not switched off: a desktop entry that is not Hidden=true
  // (the XDG way of switching it off) nor X-GNOME-Autostart-enabled=false (GNOME's).
  bool status() const;
  // Writes the entry atomically, its Exec the program's path quoted by the desktop entry rules.
  // False when the path is not absolute or cannot be written on one line, or when the folder
  // or the file cannot be written.
  bool enable();
  // Removes the entry; true when it is gone afterwards (also when it was never there).
  bool disable();

  // The entry's text for a program path; empty when the path cannot be written.
  static std::string entryText(const std::string& executable);

 private:
  Files& files_;
  std::string configHome_;
  std::string executable_;
};

}  // namespace vt
