#pragma once

#include <optional>
#include <string>

namespace vt {

// Small per-user key/value settings outside the configuration files (developer switches such as
// "projectPath").
class UserDefaults {
 public:
  virtual ~UserDefaults() = default;
  virtual std::optional<std::string> string(const std::string& key) const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
};

}  // namespace vt
