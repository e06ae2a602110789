#pragma once

#include <map>
#include <string>

#include "platform/user_defaults.h"

namespace vt {

class Files;

// User defaults kept as one JSON object of strings in a file ("defaults.json" in the program's
// configuration folder on Linux). Read once at start; every change rewrites the file atomically.
// A missing or unreadable file means no defaults are set.
class JsonUserDefaults : public UserDefaults {
 public:
  JsonUserDefaults(Files& files, std::string path);

  std::optional<std::string> string(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

 private:
  void save();

  Files& files_;
  std::string path_;
  std::map<std::string, std::string> values_;
};

}  // namespace vt
