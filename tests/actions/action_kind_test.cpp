/*
 * Pins the action kind table: how many kinds there are, how raw strings round-trip, fixed display
 * titles, which kinds need a value, record a key or have a default key, and how the groups
 * partition the full list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actions/action_kind.h"

namespace vt {
namespace {

TEST(ActionKind, RawValuesRoundTripAndAreExact) {
  const auto& all = allActionKinds();
  ASSERT_EQ(all.size(), 38u);
  // Collecting raw values in a set and finding 38 of them for 38 kinds proves no two kinds share
  // one.
  std::set<std::string_view> raws;
  for (ActionKind kind : all) {
    raws.insert(rawValue(kind));
    EXPECT_EQ(actionKindFromRaw(rawValue(kind)), kind) << rawValue(kind);
  }
  EXPECT_EQ(raws.size(), 38u);
  EXPECT_EQ(rawValue(all.front()), "newTab");
  EXPECT_EQ(rawValue(all.back()), "shortcut");
  // Lookup is exact: a different letter case, a trailing space or an empty string gives no kind.
  for (const char* wrong : {"OpenApp", "openapp", "openApp ", "", "unknown"})
    EXPECT_FALSE(actionKindFromRaw(wrong).has_value()) << wrong;
}

TEST(ActionKind, TitlesKeepTheirExactText) {
  EXPECT_EQ(title(ActionKind::playPause), "재생 / 일시정지");
  EXPECT_EQ(title(ActionKind::zoom), "확대/축소 (초록 버튼)");
  EXPECT_EQ(title(ActionKind::launchpad), "앱 보관함 (Launchpad)");
  EXPECT_EQ(title(ActionKind::onePasswordFill), "1Password 채워 넣기");
  EXPECT_EQ(title(ActionKind::shortcut), "단축키");
}

TEST(ActionKind, ValueAndKeyPropertiesAndDefaultKeys) {
  std::set<ActionKind> needing, recording, withDefault;
  for (ActionKind kind : allActionKinds()) {
    if (needsValue(kind)) needing.insert(kind);
    if (recordsKey(kind)) recording.insert(kind);
    if (defaultKey(kind)) withDefault.insert(kind);
  }
  EXPECT_EQ(needing, (std::set<ActionKind>{ActionKind::openApp, ActionKind::openFile,
                                           ActionKind::openWebsite, ActionKind::shortcut}));
  EXPECT_EQ(recording, (std::set<ActionKind>{ActionKind::onePasswordFill,
                                             ActionKind::onePasswordQuick, ActionKind::shortcut}));
  EXPECT_EQ(withDefault,
            (std::set<ActionKind>{ActionKind::onePasswordFill, ActionKind::onePasswordQuick}));
  EXPECT_EQ(defaultKey(ActionKind::onePasswordFill), "cmd+\\");
  EXPECT_EQ(defaultKey(ActionKind::onePasswordQuick), "shift+cmd+space");
}

TEST(ActionKind, GroupsFlattenToAllCases) {
  const auto& groups = actionKindGroups();
  ASSERT_EQ(groups.size(), 8u);
  std::vector<std::size_t> sizes;
  std::vector<ActionKind> flat;
  for (const auto& group : groups) {
    sizes.push_back(group.size());
    flat.insert(flat.end(), group.begin(), group.end());
  }
  // The sizes add up to 6+7+5+2+2+5+5+6 = 38. Together with the next check, the groups hold every
  // kind once, in list order.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 7, 5, 2, 2, 5, 5, 6}));
  EXPECT_EQ(flat, allActionKinds());
  EXPECT_EQ(groups[4],
            (std::vector<ActionKind>{ActionKind::onePasswordFill, ActionKind::onePasswordQuick}));
}

}  // namespace
}  // namespace vt
