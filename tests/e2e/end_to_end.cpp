/*
 * Implements the shared desktop fixture. SetUp opens a Desktop and a focused client window,
 * records its first frame and centre, and lets the desktop prepare the ProgramRun. report gathers
 * window, desktop, log and output text for failure messages.
 */
#include "end_to_end.h"

#include <csignal>
#include <sstream>

namespace vt::e2e {
namespace {

// Formats a frame as "x,y WxH", or "none" when the desktop has no frame.
std::string describe(const std::optional<Rect>& rect) {
  if (!rect) return "none";
  std::ostringstream text;
  text << rect->origin.x << "," << rect->origin.y << " " << rect->size.width << "x"
       << rect->size.height;
  return text.str();
}

}  // namespace

const std::vector<QuitSignals>& quitSignals() {
  // The function-local static is built once on first call. The last case sends SIGINT after
  // SIGTERM.
  static const std::vector<QuitSignals> cases{{"SIGTERM", {SIGTERM}},
                                              {"SIGINT", {SIGINT}},
                                              {"SIGHUP", {SIGHUP}},
                                              {"SIGTERM, then SIGINT", {SIGTERM, SIGINT}}};
  return cases;
}

void EndToEnd::SetUp() {
  std::string whyNot;
  bool skip = false;
  desktop = Desktop::open(whyNot, skip);
  // A missing desktop skips the test only when Desktop::open marks it skippable. Otherwise the
  // assertion below fails with the reason.
  if (!desktop && skip) GTEST_SKIP() << whyNot;
  ASSERT_TRUE(desktop) << whyNot;
  ASSERT_TRUE(desktop->openClient({{200, 150}, {320, 240}}, whyNot)) << whyNot;
  // start is the baseline frame the tests compare moves, resizes and restores against.
  start = frame();
  ASSERT_TRUE(start);
  centre = desktop->clientCentre();
  desktop->prepare(run);
}

Hand EndToEnd::hand() {
  Hand hand;
  hand.pointerTo(centre).wait(0.3);
  return hand;
}

void EndToEnd::expectCleanExit() {
  EXPECT_EQ(run.waitForExit(kWait), std::optional<int>(0)) << report();
}

std::string EndToEnd::report() {
  std::ostringstream text;
  text << "\n--- window: frame " << describe(frame()) << " (started at " << describe(start)
       << "), work area " << describe(workArea()) << desktop->report() << "\n--- touch.log:\n"
       << run.log() << "--- program output:\n"
       << run.output();
  return text.str();
}

}  // namespace vt::e2e
