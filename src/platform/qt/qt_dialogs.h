#pragma once

#include "platform/dialogs.h"

namespace vt {

// Modal alerts as Qt message boxes, brought in front of whatever the user is doing. The first
// button is the default (Return); Escape picks the last one when there are several. With no
// buttons the box has one, "확인".
class QtDialogs : public Dialogs {
 public:
  static constexpr const char* kDefaultButton = "확인";

  int alert(const std::string& message, const std::string& informative,
            const std::vector<std::string>& buttons) override;
};

}  // namespace vt
