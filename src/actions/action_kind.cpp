/*
 * Holds every per-kind property in one constexpr table indexed by the enum's numeric value, and
 * answers each lookup from that table. The static_asserts tie the table to the enum at compile
 * time: row i must hold the kind whose value is i, and the last enumerator plus one must equal the
 * row count, so a kind added to the enum without a row fails to build. Lookup by raw string scans
 * the table; the flat list and the grouped picker lists are built once on first call and kept for
 * the program's life.
 */
#include "actions/action_kind.h"

#include <array>
#include <cstddef>

namespace vt {
namespace {

// One row per kind; the string fields are returned as views into the table's literals, so they
// stay valid for the program's whole run.
struct KindRow {
  ActionKind kind;
  std::string_view raw;
  std::string_view title;
  int group;  // 1-based position of the kind picker's group
  bool needsValue;
  bool recordsKey;
  std::string_view defaultKey;  // empty when there is none
};

// The one table every property of a kind is read from, in declaration order.
constexpr std::array<KindRow, 38> kKinds{{
    {ActionKind::newTab, "newTab", "새 탭", 1, false, false, ""},
    {ActionKind::closeTab, "closeTab", "탭 닫기", 1, false, false, ""},
    {ActionKind::reopenTab, "reopenTab", "닫은 탭 다시 열기", 1, false, false, ""},
    {ActionKind::refresh, "refresh", "새로고침", 1, false, false, ""},
    {ActionKind::quit, "quit", "앱 종료", 1, false, false, ""},
    {ActionKind::hide, "hide", "앱 가리기", 1, false, false, ""},
    {ActionKind::fullScreen, "fullScreen", "전체 화면", 2, false, false, ""},
    {ActionKind::minimize, "minimize", "최소화", 2, false, false, ""},
    {ActionKind::zoom, "zoom", "확대/축소 (초록 버튼)", 2, false, false, ""},
    {ActionKind::maximize, "maximize", "창 최대화", 2, false, false, ""},
    {ActionKind::maximizeLeft, "maximizeLeft", "왼쪽 절반", 2, false, false, ""},
    {ActionKind::maximizeRight, "maximizeRight", "오른쪽 절반", 2, false, false, ""},
    {ActionKind::unmaximize, "unmaximize", "최대화 해제", 2, false, false, ""},
    {ActionKind::showDesktop, "showDesktop", "데스크탑 보기", 3, false, false, ""},
    {ActionKind::missionControl, "missionControl", "Mission Control", 3, false, false, ""},
    {ActionKind::launchpad, "launchpad", "앱 보관함 (Launchpad)", 3, false, false, ""},
    {ActionKind::appWindows, "appWindows", "앱 윈도우 모아보기", 3, false, false, ""},
    {ActionKind::appSwitcher, "appSwitcher", "이전 앱으로 전환", 3, false, false, ""},
    {ActionKind::captureClipboard, "captureClipboard", "클립보드로 캡처", 4, false, false, ""},
    {ActionKind::captureFile, "captureFile", "파일로 캡처", 4, false, false, ""},
    {ActionKind::onePasswordFill, "onePasswordFill", "1Password 채워 넣기", 5, false, true,
     "cmd+\\"},
    {ActionKind::onePasswordQuick, "onePasswordQuick", "1Password 빠른 찾기", 5, false, true,
     "shift+cmd+space"},
    {ActionKind::newDoc, "newDoc", "새로 만들기", 6, false, false, ""},
    {ActionKind::openDoc, "openDoc", "열기", 6, false, false, ""},
    {ActionKind::save, "save", "저장", 6, false, false, ""},
    {ActionKind::copy, "copy", "복사", 6, false, false, ""},
    {ActionKind::paste, "paste", "붙여넣기", 6, false, false, ""},
    {ActionKind::playPause, "playPause", "재생 / 일시정지", 7, false, false, ""},
    {ActionKind::nextTrack, "nextTrack", "다음 곡", 7, false, false, ""},
    {ActionKind::previousTrack, "previousTrack", "이전 곡", 7, false, false, ""},
    {ActionKind::volumeUp, "volumeUp", "음량 높이기", 7, false, false, ""},
    {ActionKind::volumeDown, "volumeDown", "음량 낮추기", 7, false, false, ""},
    {ActionKind::browser, "browser", "브라우저", 8, false, false, ""},
    {ActionKind::finder, "finder", "Finder", 8, false, false, ""},
    {ActionKind::openApp, "openApp", "앱 열기", 8, true, false, ""},
    {ActionKind::openFile, "openFile", "파일 열기", 8, true, false, ""},
    {ActionKind::openWebsite, "openWebsite", "웹사이트 열기", 8, true, false, ""},
    {ActionKind::shortcut, "shortcut", "단축키", 8, true, true, ""},
}};

constexpr int kGroupCount = 8;

// Evaluated at compile time over all 38 rows: the enum value of row i must be i, which is what
// lets row() index directly instead of searching.
constexpr bool tableFollowsDeclarationOrder() {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  return true;
}
static_assert(tableFollowsDeclarationOrder());
// Catches a kind appended after shortcut without a row, which the order check alone cannot see
// since it only walks the rows that exist.
static_assert(static_cast<std::size_t>(ActionKind::shortcut) + 1 == kKinds.size());

// Direct index by enum value, correct for any declared kind because of the two checks above.
const KindRow& row(ActionKind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view rawValue(ActionKind kind) {
  return row(kind).raw;
}

// Linear scan over the rows with exact byte comparison, so "OpenApp" or " openApp" give none.
std::optional<ActionKind> actionKindFromRaw(std::string_view raw) {
  for (const auto& entry : kKinds)
    if (entry.raw == raw) return entry.kind;
  return std::nullopt;
}

std::string_view title(ActionKind kind) {
  return row(kind).title;
}
bool needsValue(ActionKind kind) {
  return row(kind).needsValue;
}
bool recordsKey(ActionKind kind) {
  return row(kind).recordsKey;
}

// The table marks "no default" with an empty string; this turns it into nullopt, so in this table
// only onePasswordFill and onePasswordQuick return a value.
std::optional<std::string_view> defaultKey(ActionKind kind) {
  if (row(kind).defaultKey.empty()) return std::nullopt;
  return row(kind).defaultKey;
}

const std::vector<ActionKind>& allActionKinds() {
  // A function-local static, built once on first call and returned by reference on every later
  // call.
  static const std::vector<ActionKind> all = [] {
    std::vector<ActionKind> kinds;
    kinds.reserve(std::size(kKinds));
    for (const auto& entry : kKinds) kinds.push_back(entry.kind);
    return kinds;
  }();
  return all;
}

const std::vector<std::vector<ActionKind>>& actionKindGroups() {
  static const std::vector<std::vector<ActionKind>> groups = [] {
    // A row with group g lands in result[g - 1]; showDesktop, group 3, goes to index 2. Rows are
    // visited in table order, so each group keeps declaration order and each kind falls in exactly
    // one group.
    std::vector<std::vector<ActionKind>> result(kGroupCount);
    for (const auto& entry : kKinds)
      result[static_cast<std::size_t>(entry.group - 1)].push_back(entry.kind);
    return result;
  }();
  return groups;
}

}  // namespace vt
