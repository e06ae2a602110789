/*
 * Loads, saves and normalises the user's trained strokes and merges them with the built-in
 * templates into the map the recogniser reads. The constructor loads through `files_`, which
 * accepts a file only when `decode` can parse it. `add` and `clear` change the raw and normalised
 * lists together and then rewrite the file through `encode`. Trained strokes are normalised as
 * they arrive or on load, built-in ones once on first request behind a once flag. `candidates`
 * hands out references into these lists, so those lists must outlive the map.
 */
#include "recognition/template_store.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "actions/config_folder.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "recognition/templates.h"

namespace vt {
namespace {

using Json = nlohmann::json;

// Keys older versions wrote for the direction names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kOldNames{{
    {"UP", "Up"},
    {"DOWN", "Down"},
    {"LEFT", "Left"},
    {"RIGHT", "Right"},
    {"/UP", "/Up"},
    {"/DOWN", "/Down"},
}};

// Maps a key from the old table to its current spelling and returns any other key unchanged, so
// "UP" gives "Up" and "Up" stays "Up".
std::string_view currentName(std::string_view key) {
  for (auto [old, current] : kOldNames) {
    if (key == old) return current;
  }
  return key;
}

// The file's content, or nothing when it is not an object of arrays of arrays. Inside a
// template, anything but a pair of numbers is dropped, so one bad point costs only itself.
std::optional<TemplateStore::Lists> decode(const std::string& text) {
  // Without exceptions, malformed text parses to a discarded value, which fails the object check
  // below, so bad syntax and a wrong shape both give nothing.
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  TemplateStore::Lists lists;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_array()) return std::nullopt;
    std::vector<Stroke> strokes;
    for (const Json& templ : value) {
      if (!templ.is_array()) return std::nullopt;
      Stroke stroke;
      for (const Json& point : templ) {
        // Integers and floats both pass `is_number`, so [1, 2] and [0.5, 1e-3] are kept alike.
        if (point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number()) {
          stroke.push_back({point[0].get<double>(), point[1].get<double>()});
        }
      }
      // A template whose points were all dropped is still kept, as an empty stroke.
      strokes.push_back(std::move(stroke));
    }
    std::string_view name = currentName(key);
    // When both an old key and its current name are present, the current name's list stays.
    if (name != key && json.contains(std::string(name))) continue;
    lists[std::string(name)] = std::move(strokes);
  }
  return lists;
}

std::optional<std::string> encode(const TemplateStore::Lists& lists) {
  Json json = Json::object();
  for (const auto& [name, strokes] : lists) {
    Json templates = Json::array();
    for (const Stroke& stroke : strokes) {
      Json points = Json::array();
      for (Point point : stroke) points.push_back({point.x, point.y});
      templates.push_back(std::move(points));
    }
    json[name] = std::move(templates);
  }
  try {
    return json.dump();
  } catch (const Json::exception&) {
    return std::nullopt;  // a name that is not valid UTF-8
  }
}

// Normalises in order, so index i of the result belongs to stroke i of the input.
std::vector<Stroke> normalizedAll(const std::vector<Stroke>& strokes) {
  std::vector<Stroke> out;
  out.reserve(strokes.size());
  for (const Stroke& stroke : strokes) out.push_back(Recognizer::normalize(stroke));
  return out;
}

}  // namespace

TemplateStore::TemplateStore(Files& files)
    : files_(files, kFileName, kBackupFileName, readLimits::templates) {
  load();
}

TemplateStore& TemplateStore::shared() {
  // Created on the first call from the platform's file service and never destroyed, so references
  // into it stay valid until the program ends.
  static TemplateStore* instance = new TemplateStore(*Platform::current().files);
  return *instance;
}

std::size_t TemplateStore::count(const std::string& name) const {
  auto found = user_.find(name);
  return found == user_.end() ? 0 : found->second.size();
}

void TemplateStore::add(const Stroke& stroke, const std::string& name) {
  // The raw and normalised lists grow together, so index i in `user_[name]` and in
  // `normalizedUser_[name]` is the same stroke.
  user_[name].push_back(stroke);
  normalizedUser_[name].push_back(Recognizer::normalize(stroke));
  save();
}

void TemplateStore::clear(const std::string& name) {
  user_.erase(name);
  normalizedUser_.erase(name);
  save();
}

const TemplateStore::Lists& TemplateStore::normalizedBuiltIn() const {
  // When several threads ask at once, one builds the map and the others wait; every later call
  // returns the finished map.
  std::call_once(builtInOnce_, [this] {
    for (const auto& [name, strokes] : Templates::builtIn()) {
      normalizedBuiltIn_[name] = normalizedAll(strokes);
    }
  });
  return normalizedBuiltIn_;
}

Recognizer::CandidateMap TemplateStore::candidates(const std::set<std::string>& names) const {
  Recognizer::CandidateMap map;
  const Lists& builtInLists = normalizedBuiltIn();
  for (const std::string& name : names) {
    // A trained list that exists but is empty, as a file can hold, counts as untrained, so the
    // built-in templates are used instead.
    if (auto trained = normalizedUser_.find(name);
        trained != normalizedUser_.end() && !trained->second.empty()) {
      map.emplace(name, std::cref(trained->second));
    } else if (auto builtIn = builtInLists.find(name); builtIn != builtInLists.end()) {
      map.emplace(name, std::cref(builtIn->second));
    }
  }
  return map;
}

std::optional<TemplateStore::Preview> TemplateStore::previewStroke(const std::string& name) const {
  if (auto trained = user_.find(name);
      trained != user_.end() && !trained->second.empty() && trained->second.back().size() > 1) {
    return Preview{trained->second.back(), true};
  }
  const auto& builtIn = Templates::builtIn();
  if (auto found = builtIn.find(name); found != builtIn.end() && !found->second.empty()) {
    return Preview{found->second.front(), false};
  }
  return std::nullopt;
}

void TemplateStore::load() {
  auto text =
      files_.load([](const std::string& candidate) { return decode(candidate).has_value(); });
  // With no usable file the store stays empty, and every name uses its built-in templates.
  if (!text) return;
  user_ = std::move(*decode(*text));
  normalizedUser_.clear();
  for (const auto& [name, strokes] : user_) normalizedUser_[name] = normalizedAll(strokes);
}

void TemplateStore::save() {
  // When encoding fails nothing is written, and the previous file stays as it was.
  if (auto text = encode(user_)) files_.save(*text);
}

}  // namespace vt
