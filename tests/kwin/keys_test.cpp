// Keys posted through KWin's fake input reaching a real Wayland client.
#include <gtest/gtest.h>

#include <sstream>
#include "actions/shortcut.h"

#include "kwin/fake_pointer.h"
#include "kwin/kwin_fixture.h"
#include "platform/kwin/kwin_keyboard.h"
#include "platform/posix/system_clock.h"

namespace vt::test {
namespace {

class KWinKeys : public KWinFixture {
 protected:
  void SetUp() override {
    KWinFixture::SetUp();
    if (HasFatalFailure()) return;
    keyboard = std::make_unique<KWinKeyboard>(*session);
    ASSERT_TRUE(keyboard->isAvailable()) << keyboard->failureReason();
  }
  void TearDown() override {
    keyboard.reset();
    KWinFixture::TearDown();
  }

  void post(const std::string& combination, std::optional<int> pid = std::nullopt) {
    auto parsed = Shortcut::parse(combination);
    ASSERT_TRUE(parsed) << combination;
    if (pid)
      parsed->postToPid(*keyboard, clock, *pid);
    else
      parsed->post(*keyboard, clock);
  }

  SystemClock clock;
  std::unique_ptr<KWinKeyboard> keyboard;
};

// The test window prints Qt's key number, the text and Qt's modifier bits of every key press.
TEST_F(KWinKeys, ACombinationReachesTheFocusedWindow) {
  const std::string id = openWindow("velkin keys");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  post("shift+a");
  post("ctrl+t");
  EXPECT_TRUE(waitForOutput(0, "key 65 A 33554432\n")) << output(0);     // Qt::ShiftModifier
  EXPECT_TRUE(waitForOutput(0, "key 84 \x14 67108864\n")) << output(0);  // Qt::ControlModifier
}

TEST_F(KWinKeys, KeysForOneApplicationActivateItFirst) {
  const std::string first = openWindow("velkin first");
  const std::string second = openWindow("velkin second");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == second; }, kWait));
  post("shift+b", session->state().window(first)->pid);
  EXPECT_TRUE(waitForOutput(0, "key 66 B")) << output(0);
  EXPECT_EQ(session->state().active, first);
  EXPECT_EQ(output(1).find("key "), std::string::npos) << output(1);
}

// The program may post a combination and quit at once (or be switched to another keyboard): what
// it posted last, the releases included, still arrives, so no key stays held down after it.
TEST_F(KWinKeys, KeysPostedJustBeforeTheConnectionClosesStillArrive) {
  const std::string id = openWindow("velkin closing");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  constexpr int kTimes = 5;
  for (int time = 0; time < kTimes; ++time) {
    post("shift+a");
    keyboard = std::make_unique<KWinKeyboard>(*session);
    ASSERT_TRUE(keyboard->isAvailable()) << keyboard->failureReason();
  }
  post("b");
  ASSERT_TRUE(waitForOutput(0, "key 66 b 0\n")) << output(0);  // no Shift left down
  std::size_t arrived = 0;
  for (auto at = output(0).find("key 65 A"); at != std::string::npos;
       at = output(0).find("key 65 A", at + 1))
    ++arrived;
  EXPECT_EQ(arrived, static_cast<std::size_t>(kTimes)) << output(0);
}

TEST_F(KWinKeys, MediaKeysArriveAsTheKeyboardsOwn) {
  const std::string id = openWindow("velkin media");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  // Play/pause (type 16), pressed and released, as the media actions post it.
  keyboard->postMediaKey((16 << 16) | 0xa00, 0xa00);
  keyboard->postMediaKey((16 << 16) | 0xb00, 0xb00);
  // The key types XF86AudioPlay, which Qt reads as Qt::Key_MediaPlay.
  EXPECT_TRUE(waitForOutput(0, "key 16777344 ")) << output(0);
}

// The settings window records the combination a person types after clicking the row's button
// and pausing, through the program's own blocker on KWin (where no client sees another's keys).
TEST_F(KWinKeys, TheSettingsWindowRecordsKeysTypedAfterAPause) {
  FakePointer pointer;
  ASSERT_TRUE(pointer.isAvailable()) << pointer.failureReason();
  const std::string id = openWindow("Velkin Touch", VELKIN_KWIN_TEST_SETTINGS);
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  ASSERT_TRUE(waitForOutput(0, "button ")) << output(0);

  // Where the window's inside lies: the pointer moved into it, as the window sees it.
  const Rect frame = session->state().window(id)->frame;
  const Point into{frame.midX(), frame.midY()};
  pointer.moveTo(into.x, into.y);
  ASSERT_TRUE(waitForOutput(0, "pointer ")) << output(0);
  auto numbersAfter = [&](const std::string& word) {
    const std::string text = output(0);
    std::istringstream line(text.substr(text.rfind(word) + word.size()));
    Point at;
    line >> at.x >> at.y;
    return at;
  };
  const Point seen = numbersAfter("pointer ");
  const Point button = numbersAfter("button ");
  pointer.moveTo(into.x - seen.x + button.x, into.y - seen.y + button.y);
  pointer.click(FakePointer::kLeftButton);
  ASSERT_TRUE(waitForOutput(0, "recording\n")) << output(0);

  // A person's pause before the keys.
  waitFor([] { return false; }, std::chrono::milliseconds(500));
  ASSERT_EQ(output(0).find("idle"), std::string::npos) << "recording ended by itself\n"
                                                       << output(0);
  post("ctrl+shift+k");
  EXPECT_TRUE(waitForOutput(0, "value ctrl+shift+k\n")) << output(0);
  ASSERT_TRUE(waitForOutput(0, "idle\n")) << output(0);

  // Another window taking the focus ends the next recording; nothing is stored.
  pointer.click(FakePointer::kLeftButton);
  ASSERT_TRUE(waitForOutput(0, "idle\nrecording\n")) << output(0);
  ASSERT_FALSE(openWindow("velkin other").empty());
  EXPECT_TRUE(waitForOutput(0, "idle\nrecording\nidle\n")) << output(0);
  EXPECT_EQ(output(0).find("value ", output(0).find("value ") + 1), std::string::npos) << output(0);
}

}  // namespace
}  // namespace vt::test
