#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vt {

// The user's settings: one object for the whole program, read at every use (never cached by
// readers). Every write notifies the observers, then saves, even when the value is unchanged.
class Config {
 public:
  // Told the name of the property that was written ("enabled", "spreadMM", ...).
  using Observer = std::function<void(std::string_view property)>;

  Config() = default;
  virtual ~Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  static Config& shared();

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

  int addObserver(Observer observer);
  void removeObserver(int token);

 protected:
  // Called after the observers on every write. Persistence of the settings and bindings hooks
  // in here.
  virtual void save() {}
  void notify(std::string_view property);

 private:
  template <class T>
  void assign(T& field, T value, std::string_view property) {
    field = value;
    notify(property);
    save();
  }

  bool enabled_ = true;
  bool drawEnabled_ = true;
  bool moveEnabled_ = true;
  double threshold_ = 0.75;
  double moveSpeed_ = 1.6;
  double spreadMM_ = 28.0;
  double palmMajor_ = 0.0;
  double winFixMax_ = 1.2;
  double winSlideMin_ = 4.0;
  bool winSlideRight_ = true;
  bool winMoveUp_ = false;
  double winSpreadMin_ = 21.0;

  std::map<int, Observer> observers_;
  int nextObserver_ = 1;
};

}  // namespace vt
