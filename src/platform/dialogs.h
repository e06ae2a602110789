#pragma once

#include <string>
#include <vector>

namespace vt {

// Modal dialogs of the desktop toolkit.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal alert and returns the index of the button chosen. With no buttons the alert
  // has the toolkit's single default button.
  virtual int alert(const std::string& message, const std::string& informative,
                    const std::vector<std::string>& buttons) = 0;
};

}  // namespace vt
