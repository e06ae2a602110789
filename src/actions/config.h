#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "actions/char_action.h"
#include "actions/config_folder.h"
#include "actions/config_ranges.h"

namespace vt {

class Files;
struct KeyProfile;

// The user's settings and letter bindings: one object for the whole program, read at every use
// (never cached by readers). Every write notifies the observers, then saves, even when the value
// is unchanged. Built with a `Files`, it loads "config.json" (or else "config.backup.json") from
// the configuration folder and rewrites both files with the same content on every change.
class Config {
 public:
  // Told the name of the property that was written ("enabled", "spreadMM", "actions", ...).
  using Observer = std::function<void(std::string_view property)>;

  // Defaults only, kept in memory: nothing is read or written. `keys` (which must outlive the
  // configuration) gives the desktop's first-run bindings; macOS's by default.
  explicit Config(const KeyProfile& keys = macOSProfile());
  // Loads the stored settings and bindings; see config.cpp for the rules.
  explicit Config(Files& files, const KeyProfile& keys = macOSProfile());
  virtual ~Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  static Config& shared();

  // The 23 bindings a first run starts with on macOS, each enabled; the same identifiers for the
  // whole run.
  static const std::vector<CharAction>& defaults();
  // The bindings a first run starts with on this configuration's desktop.
  const std::vector<CharAction>& defaultActions() const { return *defaults_; }

  // The configuration folder, created if missing; empty for a Config without files.
  std::string folder() const;

  bool enabled() const { return enabled_; }
  bool drawEnabled() const { return drawEnabled_; }
  bool moveEnabled() const { return moveEnabled_; }
  double threshold() const { return threshold_; }
  double moveSpeed() const { return moveSpeed_; }
  double spreadMM() const { return spreadMM_; }
  double palmMajor() const { return palmMajor_; }
  double winFixMax() const { return winFixMax_; }
  double winSlideMin() const { return winSlideMin_; }
  bool winSlideRight() const { return winSlideRight_; }
  bool winMoveUp() const { return winMoveUp_; }
  double winSpreadMin() const { return winSpreadMin_; }
  const std::vector<CharAction>& actions() const { return actions_; }

  void setEnabled(bool value) { assign(enabled_, value, "enabled"); }
  void setDrawEnabled(bool value) { assign(drawEnabled_, value, "drawEnabled"); }
  void setMoveEnabled(bool value) { assign(moveEnabled_, value, "moveEnabled"); }
  void setThreshold(double value) { assign(threshold_, value, "threshold"); }
  void setMoveSpeed(double value) { assign(moveSpeed_, value, "moveSpeed"); }
  void setSpreadMM(double value) { assign(spreadMM_, value, "spreadMM"); }
  void setPalmMajor(double value) { assign(palmMajor_, value, "palmMajor"); }
  void setWinFixMax(double value) { assign(winFixMax_, value, "winFixMax"); }
  void setWinSlideMin(double value) { assign(winSlideMin_, value, "winSlideMin"); }
  void setWinSlideRight(bool value) { assign(winSlideRight_, value, "winSlideRight"); }
  void setWinMoveUp(bool value) { assign(winMoveUp_, value, "winMoveUp"); }
  void setWinSpreadMin(double value) { assign(winSpreadMin_, value, "winSpreadMin"); }
  void setActions(std::vector<CharAction> value) { assign(actions_, std::move(value), "actions"); }

  // Puts the bindings in display order (see action_order.h), keeping the relative order of
  // bindings with the same place; writes the list back only when the order changed.
  void sortActions();
  // The letters of all enabled bindings: the names the recogniser may answer with.
  std::set<std::string> activeLetters() const;
  // The first enabled binding whose letter is exactly `name` (case included), in list order.
  std::optional<CharAction> actionFor(std::string_view name) const;

  int addObserver(Observer observer);
  void removeObserver(int token);

  // Writes both files, unless loading is under way; a file that was there but could not be
  // read is never written this run, and neither is when neither could be read. Called after the
  // observers on every write.
  virtual void save();

  bool loading() const { return loading_; }
  bool readFailed() const { return readFailed_; }
  // One line for the diagnostic log for each stored number that loading brought into its range
  // (see config_ranges.h); the program writes them once at start.
  const std::vector<std::string>& clampedOnLoad() const { return clampedOnLoad_; }

 protected:
  void notify(std::string_view property);

 private:
  void load();
  // The stored `value` within `setting`'s range, noted when it was not.
  double loaded(const NumberSetting& setting, double value);

  template <class T>
  void assign(T& field, T value, std::string_view property) {
    field = std::move(value);
    notify(property);
    save();
  }

  static const KeyProfile& macOSProfile();

  Files* files_ = nullptr;
  // The two files; none without `files_`. A file found unusable is never overwritten this run.
  std::optional<StoreFiles> storeFiles_;
  const std::vector<CharAction>* defaults_;
  bool loading_ = false;
  bool needsSave_ = false;
  // Neither file could be read but one is there: nothing is written this run.
  bool readFailed_ = false;

  bool enabled_ = true;
  bool drawEnabled_ = true;
  bool moveEnabled_ = true;
  double threshold_ = settingRanges::threshold.fallback;
  double moveSpeed_ = settingRanges::moveSpeed.fallback;
  double spreadMM_ = settingRanges::spreadMM.fallback;
  double palmMajor_ = settingRanges::palmMajor.fallback;
  double winFixMax_ = settingRanges::winFixMax.fallback;
  double winSlideMin_ = settingRanges::winSlideMin.fallback;
  bool winSlideRight_ = true;
  bool winMoveUp_ = false;
  double winSpreadMin_ = settingRanges::winSpreadMin.fallback;
  std::vector<CharAction> actions_;
  std::vector<std::string> clampedOnLoad_;

  std::map<int, Observer> observers_;
  int nextObserver_ = 1;
};

}  // namespace vt
