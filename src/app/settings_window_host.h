#pragma once

#include <functional>

namespace vt {

// The settings window as the application shell sees it: the front end creates it on the first
// request and keeps it (closing only hides it).
class SettingsWindowHost {
 public:
  virtual ~SettingsWindowHost() = default;
  // Builds the window (560 x 700, "Velkin Touch", centred). `willClose` is called on the main
  // thread whenever the user closes it.
  virtual void create(std::function<void()> willClose) = 0;
  // Makes the window key and brings it to the front.
  virtual void show() = 0;
};

}  // namespace vt
