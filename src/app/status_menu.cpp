#include "app/status_menu.h"

namespace vt {

std::vector<StatusMenuItem> StatusMenu::standardItems(const std::string& version, Actions actions,
                                                      const std::string& touchpadProblem) {
  std::vector<StatusMenuItem> items{
      {"켜짐", "", false, true, std::move(actions.toggleEnabled)},
      {},
      {"설정…", ",", false, true, std::move(actions.openSettings)},
      {"트랙패드 다시 연결", "", false, true, std::move(actions.reconnect)},
      {},
      {"업데이트 확인 (버전 " + version + ")", "", false, true, std::move(actions.checkUpdate)},
      {"종료", "q", false, true, std::move(actions.quit)},
  };
  if (!touchpadProblem.empty())
    items.insert(items.begin() + kReconnect + 1, {touchpadProblem, "", false, false, nullptr});
  return items;
}

void StatusMenu::setItems(std::vector<StatusMenuItem> items) {
  items_ = std::move(items);
  changed();
}

void StatusMenu::setChecked(std::size_t index, bool checked) {
  if (index >= items_.size() || items_[index].checked == checked) return;
  items_[index].checked = checked;
  changed();
}

void StatusMenu::setDimmed(bool dimmed) {
  if (dimmed_ == dimmed) return;
  dimmed_ = dimmed;
  changed();
}

void StatusMenu::menuWillOpen() {
  if (willOpen) willOpen();
}

void StatusMenu::trigger(std::size_t index) {
  if (index >= items_.size()) return;
  // Copied: the action may replace the rows (and with them this function) while it runs.
  auto action = items_[index].action;
  if (!items_[index].isSeparator() && items_[index].enabled && action) action();
}

void StatusMenu::changed() {
  if (observer_) observer_();
}

}  // namespace vt
