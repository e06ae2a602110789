/*
 * Holds the status-bar menu's rows, its dimmed flag and its tooltip, and calls the one observer
 * after each change that really alters something. The shell builds rows with standardItems and
 * installs them with setItems, then finds rows by role with indexOf. The platform item runs rows
 * through trigger.
 */
#include "app/status_menu.h"

#include <algorithm>

namespace vt {

std::vector<StatusMenuItem> StatusMenu::standardItems(const std::string& version, Actions actions,
                                                      const Notes& notes) {
  using Row = StatusMenuRow;
  std::vector<StatusMenuItem> items{
      {"켜짐", "", false, true, std::move(actions.toggleEnabled), Row::toggle},
      {},
      {"설정…", ",", false, true, std::move(actions.openSettings), Row::settings},
      {"트랙패드 다시 연결", "", false, true, std::move(actions.reconnect), Row::reconnect},
      {},
      {"업데이트 확인 (버전 " + version + ")", "", false, true, std::move(actions.checkUpdate),
       Row::checkUpdate},
      {"종료", "q", false, true, std::move(actions.quit), Row::quit},
  };
  // Notes go right after the reconnect row, and each insert moves `at` past itself, so notes keep
  // the order touchpadProblem, problem, playing; e.g. with only problem set, it lands at index 4,
  // before the separator.
  auto at = items.begin() + kReconnect + 1;
  const auto note = [&items, &at](const std::string& line, Row row) {
    // An empty line inserts nothing, which is how an unset note or a session that is not playing
    // is skipped.
    if (!line.empty()) at = items.insert(at, {line, "", false, false, nullptr, row}) + 1;
  };
  note(notes.touchpadProblem, Row::touchpadProblem);
  note(notes.problem, Row::problem);
  note(notes.playing ? kPlayingLine : "", Row::playing);
  return items;
}

void StatusMenu::setItems(std::vector<StatusMenuItem> items) {
  items_ = std::move(items);
  changed();
}

std::size_t StatusMenu::indexOf(StatusMenuRow row) const {
  auto found = std::find_if(items_.begin(), items_.end(),
                            [row](const StatusMenuItem& item) { return item.row == row; });
  // With no match, find_if yields end(), so the result equals items_.size().
  return static_cast<std::size_t>(found - items_.begin());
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

void StatusMenu::setToolTip(std::string toolTip) {
  if (toolTip_ == toolTip) return;
  toolTip_ = std::move(toolTip);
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
