/*
 * Tests of letter training in the settings view. Starting a letter points the engine at it and
 * installs an onTrained callback. The panel's count line and the row's training title follow how
 * many strokes the template store holds for that letter, and clearing empties that letter's set
 * while training goes on. Stopping removes the panel, the engine letter and the callback. Further
 * tests cover switching letters, training a custom letter at once, the hover preview, and
 * StrokePreview::frame, which fits a stroke into an area and moves a pen index along the resampled
 * points over time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_fixture.h"

namespace vt {
namespace {

const Stroke kStroke{{0, 0}, {10, 20}, {20, 0}};

class LetterTraining : public SettingsFixture {
 protected:
  // What the engine does after a training stroke: store it, then tell the settings window.
  void drawTrainingStroke(const std::string& letter) {
    // Storing alone notifies nobody, so the window learns of the stroke only through the engine's
    // onTrained callback. The assert fails the test if training.start did not install it, instead
    // of calling an empty function.
    templates.add(kStroke, letter);
    ASSERT_TRUE(engine.onTrained);
    engine.onTrained(letter);
  }
  // The training panel's count line.
  std::string progress() {
    auto panel = training.panel();
    // An empty string when no panel is shown, so a comparison made after stop fails with a plain
    // mismatch.
    return panel ? panel->progress : "";
  }
};

TEST_F(LetterTraining, CountsFollowTheStoredStrokes) {
  auto rows = bind({"A"});
  // Three strokes are stored before training starts, so the count begins at 3 rather than 0.
  for (int i = 0; i < 3; ++i) templates.add(kStroke, "A");
  int told = 0;
  view.addObserver([&] { ++told; });
  training.start("A");
  EXPECT_EQ(engine.trainingLetter, "A");
  EXPECT_EQ(training.panel(),
            (TrainingPanel{"A", "트랙패드에 두 손가락으로 A를 평소처럼 그려주세요",
                           "3번 이상 그리면 정확해져요 · 지금까지 3번"}));
  EXPECT_EQ(table.row(action(0)).trainingTitle, "3");

  // Every stored stroke redraws the window: the store itself tells nobody.
  int before = told;
  drawTrainingStroke("A");
  EXPECT_GT(told, before);
  EXPECT_EQ(progress(), "3번 이상 그리면 정확해져요 · 지금까지 4번");
  EXPECT_EQ(table.row(action(0)).trainingTitle, "4");

  before = told;
  training.clear();  // "지우기": training goes on with a fresh set
  EXPECT_GT(told, before);
  EXPECT_EQ(progress(), "3번 이상 그리면 정확해져요 · 지금까지 0번");
  EXPECT_EQ(templates.count("A"), 0u);
  EXPECT_EQ(table.row(action(0)).trainingTitle, "학습");
  EXPECT_EQ(training.letter(), "A");
  drawTrainingStroke("A");
  EXPECT_EQ(progress(), "3번 이상 그리면 정확해져요 · 지금까지 1번");
  EXPECT_EQ(table.row(action(0)).trainingTitle, "1");

  // Stopping must undo all three things start set up: the panel, the engine's training letter and
  // its onTrained callback.
  training.stop();  // "완료"
  EXPECT_EQ(training.panel(), std::nullopt);
  EXPECT_EQ(engine.trainingLetter, std::nullopt);
  EXPECT_FALSE(engine.onTrained);
}

// Starting B while A trains switches without a stop in between; the one stroke already stored for
// B shows at once as the count.
TEST_F(LetterTraining, StartingAnotherLetterSwitches) {
  training.start("A");
  templates.add(kStroke, "B");
  training.start("B");
  EXPECT_EQ(training.letter(), "B");
  EXPECT_EQ(progress(), "3번 이상 그리면 정확해져요 · 지금까지 1번");
  EXPECT_EQ(engine.trainingLetter, "B");
}

// Adding a custom letter starts training only when the letter has no shape: K has a built-in one
// and leaves training off, while the second letter starts it and the engine follows.
TEST_F(LetterTraining, CustomLetterWithoutAnyShapeIsTrainedAtOnce) {
  bind({"A"});
  sim.choosers.answerPrompt("K");  // has a built-in shape
  table.addCustom();
  EXPECT_EQ(training.letter(), std::nullopt);
  sim.choosers.answerPrompt("가");
  table.addCustom();
  EXPECT_EQ(training.letter(), "가");
  EXPECT_EQ(engine.trainingLetter, "가");
}

TEST_F(LetterTraining, PreviewWhileThePointerRestsOnTheLetter) {
  auto rows = bind({"K", "가"});
  // No preview is shown until the pointer rests on a letter field.
  EXPECT_EQ(table.row(action(0)).preview, std::nullopt);
  training.hoverLetter(rows[0].id);
  auto preview = table.row(action(0)).preview;
  ASSERT_TRUE(preview);
  // Before any stroke is stored the built-in shape is shown, marked as not learned.
  EXPECT_FALSE(preview->learned);
  EXPECT_EQ(preview->caption(), "K · 기본 모양");
  // The preview is read again from the row after storing, and it switches to the stored stroke
  // with the learned caption.
  templates.add(kStroke, "K");
  preview = table.row(action(0)).preview;
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->points, kStroke);
  EXPECT_EQ(preview->caption(), "K · 내가 학습한 획");
  EXPECT_EQ(table.row(action(1)).preview, std::nullopt);  // not hovered

  training.hoverLetter(rows[1].id);  // no shape at all: no popover
  EXPECT_EQ(table.row(action(1)).preview, std::nullopt);
}

TEST_F(LetterTraining, HoverFollowsThePointerBetweenLetterFields) {
  auto rows = bind({"A", "B"});
  training.hoverLetter(rows[0].id);
  // Leave events can arrive after the next enter; A's late leave must clear only A and leave B's
  // preview in place.
  training.hoverLetter(rows[1].id);  // entered B before A's leave arrived
  training.leaveLetter(rows[0].id);
  EXPECT_EQ(table.row(action(0)).preview, std::nullopt);
  EXPECT_TRUE(table.row(action(1)).preview);
  training.leaveLetter(rows[1].id);
  EXPECT_EQ(table.row(action(1)).preview, std::nullopt);

  training.hoverLetter(rows[0].id);
  // dismissPreview clears the hovered preview without any leave event.
  training.dismissPreview();  // the window lost the keyboard
  EXPECT_EQ(table.row(action(0)).preview, std::nullopt);
}

TEST(StrokePreviewDrawing, FitsTheAreaWithUpOnTop) {
  StrokePreview line{"Up", {{0, 0}, {0, 1}}, false};
  auto frame = line.frame({140, 140}, 2.0);
  // The stroke is resampled to 80 points, so the pen index runs from 1 to 79.
  ASSERT_EQ(frame.points.size(), 80u);
  EXPECT_DOUBLE_EQ(frame.points.front().x, 70);
  // The unit line spans 112 between margins of 14, from y 126 down to 14: the stroke's larger y is
  // drawn nearer the top of the area.
  EXPECT_DOUBLE_EQ(frame.points.front().y, 126);  // (140 − 28) / 1 = 112 per unit
  EXPECT_DOUBLE_EQ(frame.points.back().y, 14);
  // At time 2.0 the pen has reached the last point, index 79.
  EXPECT_EQ(frame.pen, 79u);

  frame = StrokePreview{"Right", {{0, 0}, {2, 0}}, false}.frame({200, 100}, 2.0);
  // Here the 2-unit line gets 100 − 28 = 72, so 36 per unit on each side of the centre x 100.
  EXPECT_DOUBLE_EQ(frame.points.front().x, 100 - 36);  // the smaller side sets the scale
  EXPECT_DOUBLE_EQ(frame.points.back().x, 100 + 36);
}

TEST(StrokePreviewDrawing, PenMovesOverTheLoop) {
  StrokePreview line{"A", {{0, 0}, {1, 0}}, false};
  // The cases fit a loop in which the pen reaches the end by 1.4, holds it at 2.1, and at 2.9 is
  // back where it was at 0.7; a negative time also lands on that 0.7 position.
  const std::pair<double, std::size_t> cases[] = {
      {0.0, 1},                          // never below 1: the first segment shows at once
      {0.7, 39},                         // halfway through drawing in
      {1.4, 79},  {2.1, 79}, {2.9, 39},  // the next round
      {-1.5, 39},
  };
  // The time is streamed into the failure message to tell which case failed.
  for (auto [now, pen] : cases) EXPECT_EQ(line.frame({140, 140}, now).pen, pen) << now;
}

TEST(StrokePreviewDrawing, OneSpotOrNothingStillDraws) {
  // Three equal points have no extent; every one of the 80 points lands on the centre of the 140
  // by 140 area. An empty stroke still yields 80 points.
  auto frame = StrokePreview{"A", {{3, 3}, {3, 3}, {3, 3}}, true}.frame({140, 140}, 0.5);
  ASSERT_EQ(frame.points.size(), 80u);
  for (Point p : frame.points) EXPECT_EQ(p, (Point{70, 70}));
  frame = StrokePreview{"A", {}, true}.frame({140, 140}, 0.5);
  EXPECT_EQ(frame.points.size(), 80u);
}

}  // namespace
}  // namespace vt
