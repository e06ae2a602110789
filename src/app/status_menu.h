#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vt {

// Which of the shell's rows an item is, for finding it whatever rows come before it.
enum class StatusMenuRow {
  other,
  toggle,
  settings,
  reconnect,
  touchpadProblem,
  problem,
  playing,
  checkUpdate,
  quit
};

// One row of the status menu. A row without a title is a separator.
struct StatusMenuItem {
  std::string title;
  // The key that picks the item while the menu is open, drawn beside it with the platform's
  // command modifier ("," for the settings, "q" to quit); empty for none.
  std::string keyEquivalent;
  bool checked = false;
  bool enabled = true;
  std::function<void()> action;
  StatusMenuRow row = StatusMenuRow::other;

  bool isSeparator() const { return title.empty(); }
};

// The disabled lines of the status menu that say what is wrong or going on, each shown only
// when set.
struct StatusMenuNotes {
  std::string touchpadProblem = {};
  // The latest problem the program told the user of (a missing application, a desktop that
  // refuses the program's keys), kept in view after its notice has gone.
  std::string problem = {};
  // A recording is being played (`--play`): input the user does not make is being sent.
  bool playing = false;
};

// What the status-bar item shows: its menu rows and whether the icon is dimmed (drawing
// switched off). The application shell fills and updates it; the platform's status item draws it
// and reports picks back through `trigger` and `willOpen`. Changes reach the one observer.
class StatusMenu {
 public:
  // The menu actions of the application shell.
  struct Actions {
    std::function<void()> toggleEnabled = {};
    std::function<void()> openSettings = {};
    std::function<void()> reconnect = {};
    std::function<void()> checkUpdate = {};
    std::function<void()> quit = {};
  };

  // Positions of the standard menu's first rows, which no optional line comes before; the others
  // are found with `indexOf`.
  static constexpr std::size_t kToggle = 0;
  static constexpr std::size_t kSettings = 2;
  static constexpr std::size_t kReconnect = 3;

  using Notes = StatusMenuNotes;

  // "켜짐", separator, "설정…" (","), "트랙패드 다시 연결", separator,
  // "업데이트 확인 (버전 <version>)", "종료" ("q").
  // The notes follow "트랙패드 다시 연결" as disabled lines: the touchpad's problem, the latest
  // problem, then `kPlayingLine`.
  static std::vector<StatusMenuItem> standardItems(const std::string& version, Actions actions,
                                                   const Notes& notes = {});

  // The name assistive technologies read for the item, and its tooltip.
  static constexpr const char* kAccessibilityDescription = "Velkin Touch";
  static constexpr const char* kPlayingLine = "녹화 재생 중";
  static constexpr const char* kPlayingToolTip = "Velkin Touch · 녹화 재생 중";

  const std::vector<StatusMenuItem>& items() const { return items_; }
  // The position of the first item of that row; past the end (which `trigger` and `setChecked`
  // ignore) when there is none.
  std::size_t indexOf(StatusMenuRow row) const;
  void setItems(std::vector<StatusMenuItem> items);
  void setChecked(std::size_t index, bool checked);
  bool dimmed() const { return dimmed_; }
  void setDimmed(bool dimmed);
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string toolTip);

  // Called by the status item just before the menu opens, so the shell can refresh check marks.
  std::function<void()> willOpen;
  void menuWillOpen();
  // Runs the action of a row; separators, disabled rows and rows out of range do nothing.
  void trigger(std::size_t index);

  void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  void changed();

  std::vector<StatusMenuItem> items_;
  bool dimmed_ = false;
  std::string toolTip_ = kAccessibilityDescription;
  std::function<void()> observer_;
};

}  // namespace vt
