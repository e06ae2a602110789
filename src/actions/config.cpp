/*
 * Holds the user's settings and letter bindings in memory and keeps them in a JSON main file with
 * a backup. The store offers its candidate files to a decoding check and returns the first text
 * that passes. load decodes that text into a Stored record, clamps numbers into their ranges,
 * migrates older binding lists by defaultsVersion, sorts the bindings, and writes back once if a
 * migration happened. save writes the whole record each time and does nothing without files,
 * during load, or after a failed read. Observers are kept by token and told the name of the
 * changed property.
 */
#include "actions/config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "actions/action_order.h"
#include "actions/config_folder.h"
#include "actions/key_profile.h"
#include "actions/shortcut.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/platform.h"

namespace vt {
namespace {

using nlohmann::json;

constexpr const char* kMainFile = "config.json";
constexpr const char* kBackupFile = "config.backup.json";
// Version 2 added the default bindings for letters the user had not bound; version 3 turned the
// two screen-capture combinations into kinds of their own.
constexpr std::int64_t kDefaultsVersion = 3;

// The record both files hold. The optional members are keys older files may lack.
struct Stored {
  // These defaults never reach Config: decodeStored fails unless all five required keys are read
  // into them.
  bool enabled = true;
  bool drawEnabled = true;
  bool moveEnabled = true;
  double threshold = 0;
  double moveSpeed = 0;
  std::vector<CharAction> actions;
  // Empty means the file lacked the key or held null, and load then keeps the current in-memory
  // value.
  std::optional<double> spreadMM;
  std::optional<double> palmMajor;
  std::optional<std::int64_t> defaultsVersion;
  std::optional<double> winFixMax;
  std::optional<double> winSlideMin;
  std::optional<bool> winSlideRight;
  std::optional<bool> winMoveUp;
  std::optional<double> winSpreadMin;
};

std::optional<bool> asBoolean(const json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

std::optional<double> asNumber(const json& value) {
  // Any JSON number, integer or float, is accepted and read as a double.
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

// An integer, also when written with a zero fraction ("3.0"); none when it does not fit.
std::optional<std::int64_t> asInteger(const json& value) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    // Unsigned values above INT64_MAX, such as 2^63, are rejected instead of wrapping around.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    double number = value.get<double>();
    // The 9e18 bound keeps the cast below INT64_MAX (about 9.22e18). 3.0 gives 3, while 3.5 and
    // 1e19 give none.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e18)
      return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

template <class Read, class T>
bool readRequired(const json& object, const char* key, Read read, T& out) {
  auto found = object.find(key);
  // An absent key or a wrong type fails, and out keeps its earlier value.
  if (found == object.end()) return false;
  auto value = read(*found);
  if (!value) return false;
  out = *value;
  return true;
}

// Absent or null leaves `out` empty; present with another type makes the record unreadable.
template <class Read, class T>
bool readOptional(const json& object, const char* key, Read read, std::optional<T>& out) {
  auto found = object.find(key);
  // null is treated the same as an absent key.
  if (found == object.end() || found->is_null()) return true;
  auto value = read(*found);
  if (!value) return false;
  out = *value;
  return true;
}

std::optional<std::vector<CharAction>> readActions(const json& object) {
  auto found = object.find("actions");
  // The key must hold an array. An empty array is accepted and yields no bindings.
  if (found == object.end() || !found->is_array()) return std::nullopt;
  std::vector<CharAction> actions;
  for (const json& entry : *found) {
    std::optional<CharAction> action = charActionFromJson(entry);
    if (!action) return std::nullopt;  // one bad binding spoils the whole record
    actions.push_back(std::move(*action));
  }
  return actions;
}

std::optional<Stored> decodeStored(const std::string& bytes) {
  // Parses without exceptions. Malformed text, or a top level that is not an object, is rejected.
  json object = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  Stored stored;
  std::optional<std::vector<CharAction>> actions = readActions(object);
  if (!actions) return std::nullopt;
  stored.actions = std::move(*actions);
  // && stops at the first key that fails, and that single failure makes the whole record
  // unreadable.
  bool readable = readRequired(object, "enabled", asBoolean, stored.enabled) &&
                  readRequired(object, "drawEnabled", asBoolean, stored.drawEnabled) &&
                  readRequired(object, "moveEnabled", asBoolean, stored.moveEnabled) &&
                  readRequired(object, "threshold", asNumber, stored.threshold) &&
                  readRequired(object, "moveSpeed", asNumber, stored.moveSpeed) &&
                  readOptional(object, "spreadMM", asNumber, stored.spreadMM) &&
                  readOptional(object, "palmMajor", asNumber, stored.palmMajor) &&
                  readOptional(object, "defaultsVersion", asInteger, stored.defaultsVersion) &&
                  readOptional(object, "winFixMax", asNumber, stored.winFixMax) &&
                  readOptional(object, "winSlideMin", asNumber, stored.winSlideMin) &&
                  readOptional(object, "winSlideRight", asBoolean, stored.winSlideRight) &&
                  readOptional(object, "winMoveUp", asBoolean, stored.winMoveUp) &&
                  readOptional(object, "winSpreadMin", asNumber, stored.winSpreadMin);
  if (!readable) return std::nullopt;
  return stored;
}

// Bindings made before the capture kinds existed posted the capture combinations themselves.
void migrateCaptureShortcuts(std::vector<CharAction>& actions) {
  // Both sides go through Shortcut::stringOf, so a stored value matches when it prints the same as
  // the capture combination, not only when it is spelled identically.
  const std::optional<std::string> toClipboard = Shortcut::stringOf("ctrl+shift+cmd+4");
  const std::optional<std::string> toFile = Shortcut::stringOf("shift+cmd+4");
  for (CharAction& action : actions) {
    if (action.kind != ActionKind::shortcut) continue;
    std::optional<std::string> printed = Shortcut::stringOf(action.value);
    // A value that does not parse as a combination stays a shortcut binding.
    if (!printed) continue;
    if (printed == toClipboard) {
      action.kind = ActionKind::captureClipboard;
      action.value.clear();
    } else if (printed == toFile) {
      action.kind = ActionKind::captureFile;
      action.value.clear();
    }
  }
}

std::string upperAscii(std::string text) {
  // Only ASCII is changed; other bytes, including UTF-8 sequences, pass through unchanged.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Every default binding whose letter the user has not bound in either case.
void addMissingDefaults(std::vector<CharAction>& actions, const std::vector<CharAction>& defaults) {
  for (const CharAction& fallback : defaults) {
    const std::string letter = upperAscii(fallback.letter);
    // Disabled user bindings count as bound too, so a letter the user switched off does not get
    // its default back.
    bool bound = std::any_of(actions.begin(), actions.end(), [&](const CharAction& action) {
      return upperAscii(action.letter) == letter;
    });
    // Defaults are appended at the end; load sorts the list afterwards.
    if (!bound) actions.push_back(fallback);
  }
}

}  // namespace

// Without files nothing is loaded or saved, and the profile's defaults are the bindings. defaults_
// points into keys, so the profile must outlive the Config.
Config::Config(const KeyProfile& keys) : defaults_(&keys.defaults), actions_(keys.defaults) {}

Config::Config(Files& files, const KeyProfile& keys)
    : files_(&files),
      storeFiles_(std::in_place, files, kMainFile, kBackupFile, readLimits::settings),
      defaults_(&keys.defaults),
      actions_(keys.defaults) {
  // Because the constructor loads, shared() hands out a Config that is already loaded.
  load();
}

Config& Config::shared() {
  static Config* instance = [] {
    const Platform& platform = Platform::current();
    // Missing platform keys fall back to the macOS profile, and missing files give a Config kept
    // only in memory.
    const KeyProfile& keys = platform.keys ? *platform.keys : KeyProfile::macOS();
    return platform.files ? new Config(*platform.files, keys) : new Config(keys);
  }();
  return *instance;
}

const KeyProfile& Config::macOSProfile() {
  return KeyProfile::macOS();
}

const std::vector<CharAction>& Config::defaults() {
  return KeyProfile::macOS().defaults;
}

std::string Config::folder() const {
  // Empty when there are no files.
  return files_ ? configFolder(*files_) : std::string();
}

// Loading: the main file, else the backup; a file that cannot be read or decoded is passed over
// in silence, and kept untouched for the rest of the run. With neither, the defaults stay, and
// if either file was there all the same, nothing is written this run (`readFailed_`). Older
// records are migrated and then written back once. A number outside its range is brought into
// it in memory only: the file keeps what it holds until the user changes a setting.
void Config::load() {
  // While loading_ is set, save returns early, so any save reached during the setter calls below
  // writes nothing.
  loading_ = true;
  std::optional<Stored> stored;
  // The predicate makes the store pass over a file that reads but does not decode, so a broken
  // main file falls back to the backup. The chosen text is then decoded a second time to keep the
  // result.
  if (auto text = storeFiles_->load(
          [](const std::string& candidate) { return decodeStored(candidate).has_value(); }))
    stored = decodeStored(*text);

  if (!stored) {
    readFailed_ = storeFiles_->readFailed();
  } else {
    setEnabled(stored->enabled);
    setDrawEnabled(stored->drawEnabled);
    setMoveEnabled(stored->moveEnabled);
    setThreshold(loaded(settingRanges::threshold, stored->threshold));
    setMoveSpeed(loaded(settingRanges::moveSpeed, stored->moveSpeed));
    if (stored->spreadMM) setSpreadMM(loaded(settingRanges::spreadMM, *stored->spreadMM));
    if (stored->palmMajor) setPalmMajor(loaded(settingRanges::palmMajor, *stored->palmMajor));
    if (stored->winFixMax) setWinFixMax(loaded(settingRanges::winFixMax, *stored->winFixMax));
    if (stored->winSlideMin)
      setWinSlideMin(loaded(settingRanges::winSlideMin, *stored->winSlideMin));
    if (stored->winSlideRight) setWinSlideRight(*stored->winSlideRight);
    if (stored->winMoveUp) setWinMoveUp(*stored->winMoveUp);
    if (stored->winSpreadMin)
      setWinSpreadMin(loaded(settingRanges::winSpreadMin, *stored->winSpreadMin));

    std::vector<CharAction> actions = std::move(stored->actions);
    // A missing version counts as 0. A file without one runs both migrations, and a version-2 file
    // runs only the capture migration.
    const std::int64_t version = stored->defaultsVersion.value_or(0);
    if (version < 3) {
      // Capture migration runs before the defaults are added, so only the stored bindings are
      // rewritten.
      migrateCaptureShortcuts(actions);
      needsSave_ = true;
    }
    if (version < 2) {
      addMissingDefaults(actions, *defaults_);
      needsSave_ = true;
    }
    setActions(std::move(actions));
  }

  loading_ = false;
  // Sorting runs on every load, including when the defaults stayed. sortActions replaces the list
  // only when the order actually changed.
  sortActions();
  if (needsSave_) {
    needsSave_ = false;
    save();
  }
}

double Config::loaded(const NumberSetting& setting, double value) {
  // An out-of-range value is clamped, and a message giving the key, the stored and clamped values,
  // and the range is kept in clampedOnLoad_. An in-range value passes unchanged and adds nothing.
  const double inside = setting.clamp(value);
  if (inside != value)
    clampedOnLoad_.push_back(formatted("설정 %.*s: 저장된 값 %g → %g (범위 %g~%g)",
                                       static_cast<int>(setting.key.size()), setting.key.data(),
                                       value, inside, setting.min, setting.max));
  return inside;
}

void Config::save() {
  if (!files_ || loading_ || readFailed_) return;
  json actions = json::array();
  for (const CharAction& action : actions_) actions.push_back(toJson(action));
  // Optional members are written every time, so a saved file always carries every key along with
  // the current defaultsVersion.
  const json record = {
      {"enabled", enabled_},
      {"drawEnabled", drawEnabled_},
      {"moveEnabled", moveEnabled_},
      {"threshold", threshold_},
      {"moveSpeed", moveSpeed_},
      {"actions", std::move(actions)},
      {"spreadMM", spreadMM_},
      {"palmMajor", palmMajor_},
      {"defaultsVersion", kDefaultsVersion},
      {"winFixMax", winFixMax_},
      {"winSlideMin", winSlideMin_},
      {"winSlideRight", winSlideRight_},
      {"winMoveUp", winMoveUp_},
      {"winSpreadMin", winSpreadMin_},
  };
  // Text that is not valid UTF-8 is written with replacement characters rather than lost.
  const std::string bytes = record.dump(-1, ' ', false, json::error_handler_t::replace);
  storeFiles_->save(bytes);
}

void Config::sortActions() {
  std::vector<std::pair<ActionOrderKey, std::size_t>> keys;
  keys.reserve(actions_.size());
  for (std::size_t i = 0; i < actions_.size(); ++i)
    keys.emplace_back(actionOrderKey(actions_[i].letter), i);
  // Indices are sorted by ActionOrderKey with a stable sort, so bindings with equal keys keep
  // their relative order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool changed = false;
  std::vector<CharAction> sorted;
  sorted.reserve(actions_.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sorted.push_back(actions_[keys[i].second]);
    // Comparing ids position by position catches any move. An already-sorted list is left alone,
    // and setActions is not called.
    if (sorted.back().id != actions_[i].id) changed = true;
  }
  if (changed) setActions(std::move(sorted));
}

std::set<std::string> Config::activeLetters() const {
  std::set<std::string> letters;
  for (const CharAction& action : actions_)
    if (action.enabled) letters.insert(action.letter);
  return letters;
}

std::optional<CharAction> Config::actionFor(std::string_view name) const {
  for (const CharAction& action : actions_)
    if (action.enabled && action.letter == name) return action;
  return std::nullopt;
}

int Config::addObserver(Observer observer) {
  // Tokens increase with each call, so removing an old token does not remove a newer observer.
  int token = nextObserver_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void Config::removeObserver(int token) {
  // An unknown token is ignored.
  observers_.erase(token);
}

void Config::notify(std::string_view property) {
  // Copy first: an observer may add or remove observers while being told.
  std::vector<Observer> current;
  current.reserve(observers_.size());
  for (const auto& [token, observer] : observers_) current.push_back(observer);
  // An observer removed during the loop is still called this time, and one added during it is not.
  for (const auto& observer : current) observer(property);
}

}  // namespace vt
