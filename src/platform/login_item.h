#pragma once

namespace vt {

// The system's "start at login" registration of this program. Registering or removing it may be
// refused; the caller then reads the state the system reports.
class LoginItem {
 public:
  virtual ~LoginItem() = default;
  // Whether the program is registered and enabled to start at login.
  virtual bool isEnabled() const = 0;
  // False when the system refused.
  virtual bool registerItem() = 0;
  virtual bool unregisterItem() = 0;
};

}  // namespace vt
