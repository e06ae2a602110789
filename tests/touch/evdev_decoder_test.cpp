/*
 * Tests the decoder that turns evdev input events into pad frames. A table of event streams checks
 * how contacts begin, continue and end under the slotted and the anonymous protocol, and against
 * traps such as hovering, SYN_DROPPED and more fingers than slots. Further tests cover normalised
 * positions, pad size, the contact size scale, placeholder fingers and lifting everything at once.
 * Streams are built with Stream and compared through summary, where states 3, 4 and 5 mark a
 * contact starting, continuing and ending.
 */
#include "touch/evdev_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

using namespace evdev;

// A touchpad 100 x 50 mm with two slots, a size axis in position units and a hover axis.
DeviceDescription testPad() {
  DeviceDescription pad;
  // With 10 units per millimetre, 1000 units of X make the pad 100 mm wide and 500 units of Y make
  // it 50 mm deep.
  pad.axes[kAbsMtPositionX] = {0, 1000, 10};
  pad.axes[kAbsMtPositionY] = {0, 500, 10};
  pad.axes[kAbsMtSlot] = {0, 1, 0};
  pad.axes[kAbsMtTrackingId] = {0, 65535, 0};
  // No resolution of its own, so contact size is read in position units.
  pad.axes[kAbsMtTouchMajor] = {0, 1000, 0};
  // A distance of 1 means hovering; 0 means touching.
  pad.axes[kAbsMtDistance] = {0, 1, 0};
  return pad;
}

// The same pad speaking the anonymous protocol: no slots.
DeviceDescription anonymousPad() {
  DeviceDescription pad = testPad();
  pad.axes.erase(kAbsMtSlot);
  pad.axes.erase(kAbsMtTrackingId);
  return pad;
}

// Builds an event stream; each report() closes a frame and moves time on by 10 ms.
struct Stream {
  // Seconds; every event gets the time of the frame it belongs to.
  double time = 0;
  std::vector<InputEvent> events;

  Stream& abs(std::uint16_t code, std::int32_t value) {
    events.push_back({time, kEvAbs, code, value});
    return *this;
  }
  Stream& key(std::uint16_t code, std::int32_t value) {
    events.push_back({time, kEvKey, code, value});
    return *this;
  }
  Stream& syn(std::uint16_t code) {
    events.push_back({time, kEvSyn, code, 0});
    return *this;
  }
  Stream& slot(int s) { return abs(kAbsMtSlot, s); }
  Stream& id(int i) { return abs(kAbsMtTrackingId, i); }
  Stream& at(int x, int y) { return abs(kAbsMtPositionX, x).abs(kAbsMtPositionY, y); }
  // Ends the frame with SYN_REPORT; only after this does the next event carry a time 10 ms later.
  Stream& report() {
    syn(kSynReport);
    time += 0.01;
    return *this;
  }
  // SYN_MT_REPORT separates one anonymous contact from the next within a frame.
  Stream& mtReport() { return syn(kSynMtReport); }
};

// "id:state id:state | ..." for each frame ("-" for an empty one), so a table row shows a whole
// touch at a glance.
std::string summary(const std::vector<PadFrame>& frames) {
  // A frame with no touches reads "-", while an empty result (no frames at all) reads "", so the
  // two stay distinguishable in the table.
  std::string text;
  for (const PadFrame& frame : frames) {
    if (!text.empty()) text += " | ";
    std::string part = frame.touches.empty() ? "-" : "";
    for (const TouchPoint& t : frame.touches) {
      if (!part.empty()) part += ' ';
      part += std::to_string(t.id) + ":" + std::to_string(t.state);
    }
    text += part;
  }
  return text;
}

struct StreamCase {
  const char* name;
  DeviceDescription device;
  Stream stream;
  const char* expected;
};

// Negative ids such as -2 are placeholders for fingers counted by BTN_TOOL keys beyond the two
// slots. On the anonymous pad, ids are assigned from 1 and kept by nearness, so the point at
// 610,110 keeps id 2 even though it is listed first in its frame.
TEST(EvdevDecoderTest, ContactLifecycleAcrossTheProtocolsAndTheirTraps) {
  // clang-format off
  const StreamCase cases[] = {
      {"down, move, lift; silence after the lift gives no frame", testPad(),
       Stream().slot(0).id(10).at(100, 100).report().at(120, 100).report().id(-1).report()
           .report(),
       "10:3 | 10:4 | 10:5 | -"},
      {"a report that changes nothing still shows the finger", testPad(),
       Stream().slot(0).id(1).at(1, 1).report().report(), "1:3 | 1:4"},
      {"an id that arrives before its position waits for x and y", testPad(),
       Stream().slot(0).id(7).abs(kAbsMtPositionY, 200).report().abs(kAbsMtPositionX, 300)
           .report(),
       "7:3"},
      {"positions without a tracking id are no contact", testPad(),
       Stream().slot(0).at(100, 100).report(), ""},
      {"a new tracking id keeps the slot's last position", testPad(),
       Stream().slot(0).id(1).at(100, 100).report().id(-1).report().id(2).report(),
       "1:3 | 1:5 | - | 2:3"},
      {"an id replaced without a lift ends the old contact in the same frame", testPad(),
       Stream().slot(0).id(1).at(100, 100).report().id(2).report(), "1:3 | 2:3 1:5"},
      {"two slots, one lifts", testPad(),
       Stream().slot(0).id(1).at(100, 100).slot(1).id(2).at(600, 100).report()
           .slot(1).id(-1).report().report(),
       "1:3 2:3 | 1:4 2:5 | 1:4"},
      {"a hovering contact is not touching until its distance is 0", testPad(),
       Stream().slot(0).id(5).at(100, 100).abs(kAbsMtDistance, 1).report()
           .abs(kAbsMtDistance, 0).report().abs(kAbsMtDistance, 1).report(),
       "5:3 | 5:5 | -"},
      {"three fingers on two slots show a placeholder", testPad(),
       Stream().slot(0).id(1).at(100, 100).slot(1).id(2).at(300, 100)
           .key(kBtnToolDoubletap, 1).report()
           .key(kBtnToolDoubletap, 0).key(kBtnToolTripletap, 1).report()
           .key(kBtnToolTripletap, 0).key(kBtnToolDoubletap, 1).report(),
       "1:3 2:3 | 1:4 2:4 -2:3 | 1:4 2:4 -2:5"},
      {"the finger count is not padded while the slots suffice", testPad(),
       Stream().slot(0).id(1).at(100, 100).key(kBtnToolDoubletap, 1).report(), "1:3"},
      {"events from SYN_DROPPED to the next report are discarded", testPad(),
       Stream().slot(0).id(1).at(100, 100).report()
           .syn(kSynDropped).id(-1).slot(1).id(9).at(5, 5).report()
           .report(),
       "1:3 | 1:4"},
      {"anonymous contacts get ids and keep them by nearness", anonymousPad(),
       Stream().at(100, 100).mtReport().at(600, 100).mtReport().report()
           .at(610, 110).mtReport().at(110, 100).mtReport().report()
           .at(612, 110).mtReport().report()
           .report(),
       "1:3 2:3 | 2:4 1:4 | 2:4 1:5 | 2:5 | -"},
      {"an anonymous contact of size 0 is a finger leaving", anonymousPad(),
       Stream().at(100, 100).abs(kAbsMtTouchMajor, 80).mtReport().report()
           .at(100, 100).abs(kAbsMtTouchMajor, 0).mtReport().report(),
       "1:3 | 1:5 | -"},
      {"a far jump between anonymous frames is a new finger", anonymousPad(),
       Stream().at(0, 0).mtReport().report().at(1000, 500).mtReport().report(),
       "1:3 | 2:3 1:5"},
      {"an anonymous contact with a tracking id keeps it", anonymousPad(),
       Stream().id(44).at(100, 100).mtReport().report(), "44:3"},
  };
  // clang-format on
  for (const StreamCase& c : cases) {
    // Each case decodes with a fresh decoder, and its name is printed on failure.
    EXPECT_EQ(summary(decodeEvents(c.device, c.stream.events)), c.expected) << c.name;
  }
}

// X 250 of 0..1000 gives 0.25. Y is flipped, so 400 of 0..500 gives 1 - 0.8 = 0.2. Values outside
// the range clamp to 0 or 1.
TEST(EvdevDecoderTest, PositionsAreNormalisedWithYAwayFromTheUserAndClamped) {
  EvdevDecoder decoder(testPad());
  EXPECT_DOUBLE_EQ(decoder.normalisedX(250), 0.25);
  EXPECT_DOUBLE_EQ(decoder.normalisedY(0), 1.0);  // the kernel's top edge is the far edge
  EXPECT_DOUBLE_EQ(decoder.normalisedY(400), 0.2);
  EXPECT_DOUBLE_EQ(decoder.normalisedX(-30), 0.0);
  EXPECT_DOUBLE_EQ(decoder.normalisedX(1030), 1.0);
  EXPECT_DOUBLE_EQ(decoder.normalisedY(520), 0.0);

  DeviceDescription offset = testPad();
  offset.axes[kAbsMtPositionX] = {-500, 1500, 20};
  // With a range of -500..1500, position 0 lies 500 of 2000 units in: 0.25.
  EXPECT_DOUBLE_EQ(EvdevDecoder(offset).normalisedX(0), 0.25);

  // The same numbers go end to end through decodeEvents: the contact is new (state 3) at 0.25,
  // 0.2.
  auto frames = decodeEvents(testPad(), Stream().slot(0).id(3).at(250, 400).report().events);
  ASSERT_EQ(frames.size(), 1U);
  const TouchPoint& t = frames[0].touches[0];
  EXPECT_EQ(t.id, 3);
  EXPECT_EQ(t.state, 3);
  EXPECT_DOUBLE_EQ(t.x, 0.25);
  EXPECT_DOUBLE_EQ(t.y, 0.2);
}

TEST(EvdevDecoderTest, PadSizeComesFromTheResolutionOrTheDefault) {
  // 1000 / 10 = 100 mm and 500 / 10 = 50 mm.
  EXPECT_EQ(EvdevDecoder(testPad()).padSize(), (Size{100, 50}));

  DeviceDescription noResolution = testPad();
  noResolution.axes[kAbsMtPositionY].resolution = 0;
  // A resolution of 0 on either axis drops both measures for the default size.
  EXPECT_EQ(EvdevDecoder(noResolution).padSize(), kDefaultPadSize);

  DeviceDescription tiny = testPad();  // under a millimetre: not believable
  // 1000 units at 5000 per mm is 0.2 mm, which is rejected in favour of the default.
  tiny.axes[kAbsMtPositionX].resolution = 5000;
  EXPECT_EQ(EvdevDecoder(tiny).padSize(), kDefaultPadSize);

  auto frames = decodeEvents(testPad(), Stream().slot(0).id(1).at(1, 1).report().events);
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(frames[0].pad, (Size{100, 50}));
  // The frame's time is that of its events; the stream starts at 0.
  EXPECT_DOUBLE_EQ(frames[0].time, 0.0);
}

// Contact size is converted through millimetres, then scaled by a constant that depends on whether
// the size axis has its own resolution.
TEST(EvdevDecoderTest, ContactSizeScale) {
  // Size in position units (no resolution of its own): 10 units are 1 mm of this pad.
  EXPECT_DOUBLE_EQ(EvdevDecoder(testPad()).major(100), 10 * EvdevDecoder::kMajorPerSurfaceMM);

  DeviceDescription resolved = testPad();
  resolved.axes[kAbsMtTouchMajor].resolution = 65;
  // 130 units at 65 per mm is 2 mm.
  EXPECT_DOUBLE_EQ(EvdevDecoder(resolved).major(130), 2 * EvdevDecoder::kMajorPerResolvedMM);

  DeviceDescription bare = testPad();  // no resolution anywhere: a share of the 130 mm default
  bare.axes[kAbsMtPositionX].resolution = 0;
  // 100 of X's 1000 units is a tenth of the pad, and a tenth of the 130 mm default is 13 mm.
  EXPECT_DOUBLE_EQ(EvdevDecoder(bare).major(100), 13 * EvdevDecoder::kMajorPerSurfaceMM);

  DeviceDescription sizeless = testPad();
  sizeless.axes.erase(kAbsMtTouchMajor);
  // Without a size axis, every contact's size is 0.
  EXPECT_DOUBLE_EQ(EvdevDecoder(sizeless).major(500), 0.0);
}

// Quadtap with two slots adds two placeholders after the real fingers. Each sits at the mean of
// the real positions: x (100 + 300) / 2 = 200, which is 0.2; y 200, which flipped is 1 - 0.4 =
// 0.6. They carry no size.
TEST(EvdevDecoderTest, PlaceholdersSitAtTheCentreOfTheRealFingers) {
  Stream stream;
  stream.slot(0).id(1).at(100, 100).slot(1).id(2).at(300, 300);
  stream.key(kBtnToolQuadtap, 1).report();
  auto frames = decodeEvents(testPad(), stream.events);
  ASSERT_EQ(frames.size(), 1U);
  ASSERT_EQ(frames[0].touches.size(), 4U);
  for (int k : {2, 3}) {
    const TouchPoint& placeholder = frames[0].touches[static_cast<std::size_t>(k)];
    // Placeholder ids count down from kFirstPlaceholderId.
    EXPECT_EQ(placeholder.id, EvdevDecoder::kFirstPlaceholderId - (k - 2));
    EXPECT_DOUBLE_EQ(placeholder.x, 0.2);
    EXPECT_DOUBLE_EQ(placeholder.y, 0.6);
    EXPECT_DOUBLE_EQ(placeholder.major, 0.0);
  }
}

// liftAll returns a frame ending each contact at the given time, then an empty frame. With nothing
// down, it returns no frames at all.
TEST(EvdevDecoderTest, LiftAllEndsWhatIsDownAndForgetsTheSlots) {
  EvdevDecoder decoder(testPad());
  Stream stream;
  stream.slot(0).id(4).at(100, 100).report();
  for (const InputEvent& e : stream.events) decoder.feed(e);
  auto lifted = decoder.liftAll(2.0);
  EXPECT_EQ(summary(lifted), "4:5 | -");
  EXPECT_DOUBLE_EQ(lifted.at(0).time, 2.0);
  EXPECT_TRUE(decoder.liftAll(2.1).empty());
  // The slot's old id is gone: a report with no new events shows nothing.
  EXPECT_TRUE(decoder.feed({2.2, kEvSyn, kSynReport, 0}).empty());
}

}  // namespace
}  // namespace vt
