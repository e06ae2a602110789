#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/sim/sim_record.h"

namespace vt {

// The simulated application: a bundle path and information the test sets; ending and raising it
// are recorded as "terminate" and "activate".
class SimApplication : public Application {
 public:
  explicit SimApplication(SimRecord& record) : record_(record) {}

  std::optional<std::string> bundlePath() const override { return bundle_; }
  std::optional<std::string> infoString(const std::string& key) const override {
    auto found = info_.find(key);
    if (found == info_.end()) return std::nullopt;
    return found->second;
  }
  // Started with "/usr/bin/open", as on the desktop the behaviour was first defined for.
  std::vector<std::string> launchCommand(const std::string& bundle) const override {
    return {"/usr/bin/open", bundle};
  }
  void terminate() override { record_.add("terminate"); }
  void activate() override { record_.add("activate"); }

  void setBundlePath(std::optional<std::string> path) { bundle_ = std::move(path); }
  void setInfo(const std::string& key, std::optional<std::string> value) {
    if (value)
      info_[key] = *value;
    else
      info_.erase(key);
  }

 private:
  SimRecord& record_;
  std::optional<std::string> bundle_;
  std::map<std::string, std::string> info_;
};

// Records each alert as "alert <message>" and answers with its first button.
class SimDialogs : public Dialogs {
 public:
  explicit SimDialogs(SimRecord& record) : record_(record) {}
  int alert(const std::string& message, const std::string& informative,
            const std::vector<std::string>& buttons) override {
    (void)informative;
    (void)buttons;
    record_.add("alert " + message);
    return 0;
  }

 private:
  SimRecord& record_;
};

}  // namespace vt
