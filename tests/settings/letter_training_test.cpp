#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_fixture.h"

namespace vt {
namespace {

class LetterTraining : public SettingsFixture {};

TEST_F(LetterTraining, PanelWhileTraining) {
  EXPECT_EQ(view.trainingPanel(), std::nullopt);
  view.startTraining("가");
  EXPECT_EQ(view.trainingPanel(),
            (TrainingPanel{"가", "트랙패드에 두 손가락으로 가를 평소처럼 그려주세요",
                           "3번 이상 그리면 정확해져요 · 지금까지 0번"}));
  int refresh = view.refresh();
  view.stopTraining();
  EXPECT_EQ(view.trainingPanel(), std::nullopt);
  EXPECT_EQ(view.refresh(), refresh + 1);
}

TEST_F(LetterTraining, HoverFollowsThePointerBetweenLetterFields) {
  auto rows = bind({"A", "B"});
  view.hoverLetter(rows[0].id);
  view.hoverLetter(rows[1].id);  // entered B before A's leave arrived
  view.leaveLetter(rows[0].id);
  EXPECT_EQ(view.hoverId(), rows[1].id);
  view.leaveLetter(rows[1].id);
  EXPECT_EQ(view.hoverId(), std::nullopt);
}

}  // namespace
}  // namespace vt
