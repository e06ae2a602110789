/*
 * Tests of finishCalibration, which turns narrow and wide two-finger spreads and contact sizes
 * into a whole-millimetre threshold, an overlap flag, a palm size and a summary line. They also
 * drive SpreadCalibration's flow, which collects ten narrow then ten wide samples and writes the
 * settings only when both groups are complete. Cancelling or touching after the end changes
 * nothing, and the readout follows the live spread until a result exists.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "settings/settings_texts.h"
#include "settings_fixture.h"

namespace vt {
namespace {

// Ten equal samples.
std::vector<double> tenOf(double value) {
  return std::vector<double>(10, value);
}

// Nine equal samples with one odd value inserted in the middle, at index 4.
std::vector<double> nineAndOne(double nine, double one) {
  std::vector<double> values(9, nine);
  values.insert(values.begin() + 4, one);
  return values;
}

TEST(SpreadCalibration, ThresholdFromTheTwoGroups) {
  struct Case {
    const char* name;
    std::vector<double> narrow, wide;
    double spreadMM;
    bool overlapped;
  };
  // In the tie case the narrow mean is (9 × 20 + 10) / 10 = 19 and the wide mean (9 × 20 + 40) /
  // 10 = 22. Their midpoint 20.5 rounds to 21. The overlap case takes the midpoint of means 30 and
  // 20; the clamped cases give 10 → 15 and 70 → 60.
  const Case cases[] = {
      {"midpoint", tenOf(12), tenOf(30), 21, false},
      // One stray narrow touch wider than every spread one is passed over.
      {"stray narrow sample", nineAndOne(12, 40), tenOf(30), 21, false},
      // Second-largest narrow 20 equals second-smallest wide 20: the means decide.
      {"tie uses the means", nineAndOne(20, 10), nineAndOne(20, 40), 21, true},
      {"overlap", tenOf(30), tenOf(20), 25, true},
      {"clamped up to 15", tenOf(8), tenOf(12), 15, false},
      {"clamped down to 60", tenOf(60), tenOf(80), 60, false},
      {"half rounds away from zero", tenOf(20), tenOf(21), 21, false},
      {"20.4 rounds down", tenOf(20), tenOf(20.8), 20, false},
  };
  for (const auto& c : cases) {
    // Contact sizes are all zero here, so only the spreads matter.
    auto outcome = finishCalibration(c.narrow, c.wide, tenOf(0));
    EXPECT_EQ(outcome.spreadMM, c.spreadMM) << c.name;
    EXPECT_EQ(outcome.overlapped, c.overlapped) << c.name;
  }
}

TEST(SpreadCalibration, SummaryLine) {
  EXPECT_EQ(finishCalibration(tenOf(12), tenOf(30), tenOf(0)).summary,
            "붙인 손가락 평균 12mm · 벌린 손가락 평균 30mm → 기준 21mm");
  // Means 21 and 20.5 (rounded to 21); threshold from the means, 20.75 → 21.
  EXPECT_EQ(finishCalibration(tenOf(21), nineAndOne(20, 25), tenOf(0)).summary,
            "붙인 손가락 평균 21mm · 벌린 손가락 평균 21mm → 기준 21mm"
            " (두 간격이 겹쳐요. 더 벌려서 다시 해보세요)");
}

TEST(SpreadCalibration, PalmSizeOnlyFromPositiveSizes) {
  // All sizes zero yield no palm size, so the stored one is left alone.
  EXPECT_EQ(finishCalibration(tenOf(12), tenOf(30), tenOf(0)).palmMajor, std::nullopt);
  std::vector<double> majors(20, 3);
  majors[7] = 7;
  // A single 7 among 3s gives 7 × 1.8: the largest size counts here, with no stray value passed
  // over.
  EXPECT_DOUBLE_EQ(finishCalibration(tenOf(12), tenOf(30), majors).palmMajor.value(), 7 * 1.8);
  // Never more than a stored value may hold, so the next start keeps what calibration set.
  EXPECT_EQ(finishCalibration(tenOf(12), tenOf(30), tenOf(80)).palmMajor,
            settingRanges::palmMajor.max);
}

TEST(SpreadCalibration, ThresholdStaysInRangeWhateverTheSamples) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN samples and empty lists both fall to the range minimum of 15.
  EXPECT_EQ(finishCalibration({nan}, {nan}, {nan}).spreadMM, 15);
  EXPECT_EQ(finishCalibration({}, {}, {}).spreadMM, 15);
}

class CalibrationFlow : public SettingsFixture {
 protected:
  using Step = SpreadCalibration::Step;

  // Feeds count equal samples straight into the calibration, bypassing touches.
  void samples(int count, double spread, double major = 5) {
    for (int i = 0; i < count; ++i) calibration.sample(spread, major);
  }
};

TEST_F(CalibrationFlow, TwentyTouchesSetTheSettingsAndTheSummary) {
  config.setPalmMajor(9);
  calibration.start();
  EXPECT_EQ(calibration.step(), Step::together);
  EXPECT_FALSE(calibration.canStart());
  auto panel = calibration.panel();
  EXPECT_EQ(panel.badge, "2·3");
  EXPECT_EQ(panel.instruction, texts::kCalibrationTogether);

  samples(9, 12);
  EXPECT_EQ(calibration.step(), Step::together);
  EXPECT_EQ(calibration.panel().counter(), "9/10");
  samples(1, 12);
  EXPECT_EQ(calibration.step(), Step::spread);
  panel = calibration.panel();
  EXPECT_EQ(panel.badge, "2·4");
  EXPECT_EQ(panel.instruction, texts::kCalibrationSpread);
  EXPECT_EQ(panel.counter(), "0/10");
  // Halfway through, the spread setting still holds its earlier value; nothing is written before
  // the second group completes.
  EXPECT_EQ(config.spreadMM(), 28);

  samples(3, 30, 6);
  // After three samples, dots 0 to 2 are filled and dot 3 is not: dots count from zero.
  EXPECT_TRUE(calibration.panel().dotFilled(2));
  EXPECT_FALSE(calibration.panel().dotFilled(3));
  samples(7, 30, 6);
  EXPECT_EQ(calibration.step(), Step::off);
  EXPECT_EQ(config.spreadMM(), 21);
  // The largest contact size, 6, gives the palm size 6 × 1.8 = 10.8, replacing the 9 set before
  // start.
  EXPECT_DOUBLE_EQ(config.palmMajor(), 6 * 1.8);
  EXPECT_EQ(calibration.result(), "붙인 손가락 평균 12mm · 벌린 손가락 평균 30mm → 기준 21mm");
  EXPECT_EQ(calibration.readout(), (ToneText{*calibration.result(), Tone::accent}));

  // Touches after the end change nothing.
  samples(5, 50);
  EXPECT_EQ(calibration.step(), Step::off);
  EXPECT_EQ(config.spreadMM(), 21);
  EXPECT_EQ(calibration.result(), "붙인 손가락 평균 12mm · 벌린 손가락 평균 30mm → 기준 21mm");
}

TEST_F(CalibrationFlow, CancelInStepTwoLeavesTheSettings) {
  config.setSpreadMM(28);
  config.setPalmMajor(9);
  calibration.start();
  samples(10, 12);
  samples(4, 30);
  // Cancelling partway through the wide group leaves both settings at 28 and 9. The ten samples
  // after it are ignored, and no result appears.
  calibration.cancel();
  EXPECT_EQ(calibration.step(), Step::off);
  EXPECT_TRUE(calibration.canStart());
  EXPECT_FALSE(calibration.showsPanel());
  samples(10, 30);
  EXPECT_EQ(config.spreadMM(), 28);
  EXPECT_EQ(config.palmMajor(), 9);
  EXPECT_EQ(calibration.result(), std::nullopt);
}

TEST_F(CalibrationFlow, ReadoutFollowsTheLiveSpreadUntilACalibrationFinishes) {
  config.setSpreadMM(28);
  // Before any live spread is known, the readout shows the hint.
  EXPECT_EQ(calibration.readout(), (ToneText{std::string(texts::kReadoutHint), Tone::secondary}));
  liveState.setSpreadMM(27.5);
  // 27.5 shows as 28 but is below the 28 threshold, so it reads as scroll in secondary tone.
  // Exactly 28.0 counts as a letter in accent tone: the comparison uses the unrounded value and
  // includes the threshold.
  EXPECT_EQ(calibration.readout(), (ToneText{"방금 댄 두 손가락: 28mm → 스크롤", Tone::secondary}));
  liveState.setSpreadMM(28.0);
  EXPECT_EQ(calibration.readout(), (ToneText{"방금 댄 두 손가락: 28mm → 글자", Tone::accent}));
  EXPECT_EQ(calibration.threshold(), "28mm 이상이면 글자");

  calibration.start();
  samples(10, 12);
  samples(10, 30);
  liveState.setSpreadMM(40.0);
  // Once a calibration has finished, its summary replaces the live-spread readout.
  EXPECT_EQ(calibration.readout().text, *calibration.result());
  calibration.start();  // a new start clears the summary and the lists
  EXPECT_EQ(calibration.result(), std::nullopt);
  EXPECT_EQ(calibration.panel().counter(), "0/10");
  EXPECT_EQ(calibration.readout().text, "방금 댄 두 손가락: 40mm → 글자");
}

TEST_F(CalibrationFlow, SpreadSliderStoresWholeMillimetresInRange) {
  // 33.4 is stored as 33, and 70 is clamped to the maximum of 60.
  calibration.setSpreadMM(33.4);
  EXPECT_EQ(config.spreadMM(), 33);
  calibration.setSpreadMM(70);
  EXPECT_EQ(config.spreadMM(), 60);
  EXPECT_EQ(SpreadCalibration::spreadRange.valueAt(0), 15);
  EXPECT_EQ(SpreadCalibration::spreadRange.valueAt(1), 60);
}

}  // namespace
}  // namespace vt
