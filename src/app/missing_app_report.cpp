/*
 * Sends each report to the optional log with a fixed prefix, then notifies once per distinct text.
 */
#include "app/missing_app_report.h"

#include "platform/desktop_notifications.h"

namespace vt {

MissingAppReport::MissingAppReport(DesktopNotifications& notifications,
                                   std::function<void(const std::string& line)> log)
    : notifications_(notifications), log_(std::move(log)) {}

void MissingAppReport::report(const std::string& what) {
  if (log_) log_(kLogPrefix + what);
  // insert's second is false for text already in told_, so a repeat is only logged.
  if (told_.insert(what).second) notifications_.show(kTitle, what + "\n" + std::string(kAdvice));
}

}  // namespace vt
