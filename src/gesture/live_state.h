#pragma once

#include <functional>
#include <map>
#include <optional>

namespace vt {

// The spread of the latest two-finger touch-down, shown live by the settings window. Observers
// are told on every assignment.
class LiveState {
 public:
  using Observer = std::function<void(std::optional<double>)>;
  static LiveState& shared();

  std::optional<double> spreadMM() const { return spreadMM_; }
  void setSpreadMM(std::optional<double> value) {
    spreadMM_ = value;
    for (const auto& [token, observer] : observers_) observer(value);
  }
  int addObserver(Observer observer) {
    observers_.emplace(next_, std::move(observer));
    return next_++;
  }
  void removeObserver(int token) { observers_.erase(token); }

 private:
  std::optional<double> spreadMM_;
  std::map<int, Observer> observers_;
  int next_ = 1;
};

// Whether the settings window is open; written by the application shell, read by the engine.
struct SettingsVisibility {
  bool isVisible = false;
  static SettingsVisibility& shared();
};

}  // namespace vt
