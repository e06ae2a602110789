/*
 * Keeps string defaults in memory and mirrors them to one JSON file. The constructor loads the
 * file once, reads come from the map, and each change rewrites the whole file through save.
 */
#include "platform/posix/json_user_defaults.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace vt {

JsonUserDefaults::JsonUserDefaults(Files& files, std::string path)
    : files_(files), path_(std::move(path)) {
  const auto text = files_.read(path_, readLimits::settings);
  if (!text) return;
  // Parsed without exceptions: text that is not valid JSON, or is not an object, leaves no
  // defaults, and values that are not strings are skipped.
  const auto document = nlohmann::json::parse(*text, nullptr, false);
  if (!document.is_object()) return;
  for (const auto& [key, value] : document.items())
    if (value.is_string()) values_[key] = value.get<std::string>();
}

std::optional<std::string> JsonUserDefaults::string(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void JsonUserDefaults::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  save();
}

void JsonUserDefaults::remove(const std::string& key) {
  // Removing a key that is not there writes nothing.
  if (values_.erase(key) > 0) save();
}

void JsonUserDefaults::save() {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : values_) document[key] = value;
  // Strings that are not UTF-8 are replaced rather than failing the whole file.
  files_.writeAtomically(path_,
                         document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace vt
