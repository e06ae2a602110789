/*
 * Tests of window-gesture learning. learnWindowGesture takes five move and five resize samples and
 * decides by majority the direction of each gesture and which side stays fixed. It rejects
 * gestures that go the same way, and derives the drift limit, slide length and spread minimum
 * under clamps. LearningFlow drives WindowLearning through its move and resize steps: all five
 * settings and the summary are written only when both steps finish, and cancelling or matching
 * directions writes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_texts.h"
#include "settings_fixture.h"

namespace vt {
namespace {

// Five samples sliding up `ups` times, otherwise alike.
std::vector<WindowSample> five(int ups, WindowSample base = {0.5, 20, false, true, 25}) {
  // The first ups samples slide up; the rest keep the base direction.
  std::vector<WindowSample> samples(5, base);
  for (int i = 0; i < ups; ++i) samples[static_cast<std::size_t>(i)].up = true;
  return samples;
}

TEST(WindowLearning, Majority) {
  // The majority must be strict: an empty list or an even split gives false.
  EXPECT_FALSE(majority({}));
  EXPECT_FALSE(majority({true, false}));
  EXPECT_TRUE(majority({true, true, false}));
  EXPECT_FALSE(majority({true, false, false}));
}

TEST(WindowLearning, DirectionsByMajority) {
  // Three of five moves go up and two of five resizes do not, so the gestures differ and moving is
  // learned as up.
  auto learned = learnWindowGesture(five(3), five(2));
  ASSERT_TRUE(learned);
  EXPECT_TRUE(learned->moveUp);
  EXPECT_EQ(learnWindowGesture(five(0), five(1)), std::nullopt);  // both down
  EXPECT_EQ(learnWindowGesture(five(4), five(5)), std::nullopt);  // both up
  auto rights = five(0);
  rights[0].right = rights[1].right = rights[2].right = false;  // 7 of 10 still right
  EXPECT_TRUE(learnWindowGesture(rights, five(5))->slideRight);
}

TEST(WindowLearning, ClampsInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<double> drifts;  // ten, move then resize
    double smallestDist;
    double smallestSpread;
    double fixMax, slide, spreadMin, slideMin;
  };
  const Case cases[] = {
      {"small drifts raised to 1.0",
       {0.1, 0.2, 0.3, 0.4, 0.5, 0.1, 0.2, 0.3, 0.4, 0.5},
       20,
       25,
       1.0,
       8.0,
       23,
       8.0},
      // The one largest drift is forgiven: second-largest 2.0 × 1.5 = 3.0, lowered to 2.0.
      {"drift lowered to 2.0",
       {0.5, 0.5, 0.5, 0.5, 2.0, 0.5, 0.5, 0.5, 0.5, 9.0},
       5,
       25,
       2.0,
       3.0,
       23,
       4.0},
      {"long slide lowered to 8", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 30, 25, 1.5, 8.0, 23, 8.0},
      {"landing distance not below 0", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 12, 1.5, 1.5, 4.8, 0, 4.8},
  };
  for (const auto& c : cases) {
    std::vector<WindowSample> move, resize;
    for (std::size_t i = 0; i < 10; ++i) {
      // The samples differ only in drift, with the smallest slide distance at index 3 among the
      // moves and the smallest spread at index 7 among the resizes. Moves slide up and resizes
      // down, so the directions always differ.
      WindowSample sample{c.drifts[i], 40, i < 5, true, 30};
      if (i == 3) sample.dist = c.smallestDist;
      if (i == 7) sample.spread = c.smallestSpread;
      (i < 5 ? move : resize).push_back(sample);
    }
    auto learned = learnWindowGesture(move, resize);
    ASSERT_TRUE(learned) << c.name;
    EXPECT_DOUBLE_EQ(learned->fixMax, c.fixMax) << c.name;
    EXPECT_DOUBLE_EQ(learned->slide, c.slide) << c.name;
    EXPECT_DOUBLE_EQ(learned->spreadMin, c.spreadMin) << c.name;
    // In the cases whose smallest spread is 25, spreadMin comes out as 23; a smallest spread of
    // 1.5 gives 0, not a negative distance.
    EXPECT_DOUBLE_EQ(slideMinFor(learned->slide, learned->fixMax), c.slideMin) << c.name;
  }
}

class LearningFlow : public SettingsFixture {
 protected:
  using Step = WindowLearning::Step;

  void feed(const std::vector<WindowSample>& samples) {
    for (const auto& sample : samples) learning.sample(sample);
  }
  // Known values are set first, so expectDefaults can tell whether learning wrote anything.
  void keepDefaults() {
    config.setWinMoveUp(false);
    config.setWinSlideRight(true);
    config.setWinFixMax(1.2);
    config.setWinSlideMin(4.0);
    config.setWinSpreadMin(21.0);
  }
  void expectDefaults() {
    EXPECT_FALSE(config.winMoveUp());
    EXPECT_TRUE(config.winSlideRight());
    EXPECT_EQ(config.winFixMax(), 1.2);
    EXPECT_EQ(config.winSlideMin(), 4.0);
    EXPECT_EQ(config.winSpreadMin(), 21.0);
  }
};

TEST_F(LearningFlow, TenSamplesWriteAllFiveSettingsAndTheSummary) {
  learning.start();
  EXPECT_EQ(learning.step(), Step::move);
  EXPECT_FALSE(learning.canStart());
  auto panel = learning.panel();
  // In this panel the badge is an icon name, not counter text.
  EXPECT_TRUE(panel.badgeIsIcon);
  EXPECT_EQ(panel.badge, "arrow.up.and.down.and.arrow.left.and.right");
  EXPECT_EQ(panel.instruction, texts::kLearningMove);

  // Landing 20 mm apart at the closest, drifting 0.8 mm at the second most, sliding 15 mm
  // at the least: 18, 1.2 and 6.0.
  WindowSample base{0.8, 15, false, false, 20};
  feed(five(1, base));
  EXPECT_EQ(learning.step(), Step::resize);
  panel = learning.panel();
  EXPECT_EQ(panel.badge, "arrow.up.left.and.arrow.down.right");
  EXPECT_EQ(panel.instruction, texts::kLearningResize);
  auto resize = five(5, base);
  // Resize samples are fed in two parts, so the step counter can be checked at 2 of 5.
  feed({resize.begin(), resize.begin() + 2});
  EXPECT_EQ(learning.panel().counter(), "2/5");
  feed({resize.begin() + 2, resize.end()});

  EXPECT_EQ(learning.step(), Step::off);
  EXPECT_FALSE(config.winMoveUp());
  // The base samples have right false, so the fixed side is learned as not right.
  EXPECT_FALSE(config.winSlideRight());
  EXPECT_DOUBLE_EQ(config.winFixMax(), 1.2);
  EXPECT_DOUBLE_EQ(config.winSpreadMin(), 18);
  EXPECT_DOUBLE_EQ(config.winSlideMin(), 6.0);
  EXPECT_EQ(learning.result(),
            "학습 완료 — 손가락 간격 18mm 이상 · 고정 흔들림 1.2mm까지 · 6.0mm 넘게 밀면 시작");
  EXPECT_EQ(learning.description(), "오른쪽 손가락 고정 · 다른 손가락 ↓ 이동 / ↑ 크기");
}

TEST_F(LearningFlow, SameDirectionShowsTheErrorAndWritesNothing) {
  keepDefaults();
  learning.start();
  // Two of five moves and one of five resizes go up, so both gestures are down by majority. The
  // result is the same-direction error, and the five settings keep their earlier values.
  feed(five(2));
  feed(five(1));
  EXPECT_EQ(learning.step(), Step::off);
  EXPECT_EQ(learning.result(), std::string(texts::kLearningSameDirection));
  expectDefaults();
}

TEST_F(LearningFlow, CancelInStepTwoChangesNoSetting) {
  keepDefaults();
  // The description is built from the settings before start and must be unchanged after the
  // cancel.
  std::string description = learning.description();
  EXPECT_EQ(description, "왼쪽 손가락 고정 · 다른 손가락 ↓ 이동 / ↑ 크기");
  learning.start();
  feed(five(5));
  auto resize = five(0);
  feed({resize.begin(), resize.begin() + 4});
  learning.cancel();
  // The fifth resize sample arrives after the cancel and is ignored.
  feed({resize.begin() + 4, resize.end()});
  EXPECT_EQ(learning.step(), Step::off);
  EXPECT_FALSE(learning.showsPanel());
  expectDefaults();
  EXPECT_EQ(learning.description(), description);
  EXPECT_EQ(learning.result(), std::nullopt);
  learning.start();  // from the first step with no samples
  EXPECT_EQ(learning.panel().counter(), "0/5");
  feed(five(5));
  // Five up samples finish the move step, so the counter shows 0/5 again for the new resize step.
  EXPECT_EQ(learning.panel().counter(), "0/5");
}

}  // namespace
}  // namespace vt
