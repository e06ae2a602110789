/*
 * Stands in for desktop notifications. show appends each title and body to the public shown list,
 * observe stores handlers per notification kind, and send runs the stored handlers of one kind in
 * the order they were registered.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_notifications.h"

namespace vt {

// Notifications that a test sends by hand; the bubbles the program shows, kept in order.
class SimDesktopNotifications : public DesktopNotifications {
 public:
  void show(const std::string& title, const std::string& body) override {
    shown.emplace_back(title, body);
  }
  std::vector<std::pair<std::string, std::string>> shown;

  void observe(DesktopNotification notification, std::function<void()> handler) override {
    handlers_[notification].push_back(std::move(handler));
  }
  void send(DesktopNotification notification) {
    // Iterates over a copy, so a handler that adds observers for the same kind leaves the loop
    // intact; the new handlers first run on the next send.
    auto handlers = handlers_[notification];
    for (auto& handler : handlers) handler();
  }
  std::size_t observers(DesktopNotification notification) const {
    auto found = handlers_.find(notification);
    return found == handlers_.end() ? 0 : found->second.size();
  }

 private:
  std::map<DesktopNotification, std::vector<std::function<void()>>> handlers_;
};

}  // namespace vt
