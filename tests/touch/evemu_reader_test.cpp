/*
 * Tests the readers of recorded touchpad sessions. parseEvemu and parseEvtest turn evemu,
 * ChromiumOS log and evtest text into a device description and a list of events; readEvemu and
 * readTouchpadRecording go on to decode frames; errors carry a line number and a message. The
 * second half replays every capture kept under tests/data/touchpad, pairing headerless ones with a
 * separate device file through separateDevice. It checks that contacts are well formed and that
 * known gestures move, spread, count fingers and size contacts as recorded.
 */
#include "touch/evemu_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace evdev;

// A two-slot pad of 100 x 50 mm, as an evemu header.
constexpr const char* kEvemuHeader =
    "# EVEMU 1.2\n"
    "N: Test Touchpad\n"
    "I: 0011 0002 0007 01b1\n"
    "P: 05 00 00 00 00 00 00 00\n"
    "B: 00 0b 00 00 00 00 00 00 00\n"
    "A: 2f 0 1 0 0\n"
    "A: 35 0 1000 0 0 10\n"
    "A: 36 0 500 0 0 10\n"
    "A: 39 0 65535 0 0 0\n";

// Type and code are hexadecimal, the value decimal: 0039 is code 57 and 0020 is id 20, -010 is
// -10. A tab and '#' start a comment that is ignored.
constexpr const char* kEvemuEvents =
    "E: 10.000000 0003 002f 0000\n"
    "E: 10.000000 0003 0039 0020\t# EV_ABS / ABS_MT_TRACKING_ID   20\n"
    "E: 10.000000 0003 0035 0250\n"
    "E: 10.000000 0003 0036 -010\n"
    "E: 10.000000 0000 0000 0000\t# ------------ SYN_REPORT (0) ----------\n"
    "E: 10.012500 0003 0039 -001\n"
    "E: 10.012500 0000 0000 0000\n";

TEST(EvemuReaderTest, ReadsHeaderAndEvents) {
  auto stream = parseEvemu(std::string(kEvemuHeader) + kEvemuEvents);
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(stream->device.name, "Test Touchpad");
  EXPECT_EQ(stream->device.axes.at(kAbsMtPositionX), (AxisInfo{0, 1000, 10}));
  EXPECT_EQ(stream->device.axes.at(kAbsMtSlot), (AxisInfo{0, 1, 0}));
  EXPECT_TRUE(stream->device.hasProperty(kPropPointer));
  EXPECT_FALSE(stream->device.hasProperty(kPropDirect));
  // Seven event lines, seven events; SYN lines are kept as events.
  ASSERT_EQ(stream->events.size(), 7U);
  EXPECT_EQ(stream->events[1], (InputEvent{10.0, kEvAbs, kAbsMtTrackingId, 20}));
  EXPECT_EQ(stream->events[3].value, -10);
  EXPECT_DOUBLE_EQ(stream->events[5].time, 10.0125);

  auto frames = readEvemu(std::string(kEvemuHeader) + kEvemuEvents);
  ASSERT_TRUE(frames.ok());
  ASSERT_EQ(frames->size(), 3U);  // down, lifting, all up
  const auto& down = std::get<PadFrame>(frames->at(0));
  const auto& lift = std::get<PadFrame>(frames->at(1));
  EXPECT_TRUE(std::get<PadFrame>(frames->at(2)).touches.empty());
  // Frame times count from the first event: 10.0125 - 10.0 = 0.0125.
  EXPECT_EQ(down.time, 0.0);  // counted from the first event
  EXPECT_EQ(lift.time, 0.0125);
  EXPECT_EQ(down.pad, (Size{100, 50}));
  EXPECT_EQ(down.touches[0].id, 20);
  // Y = -10 lies below the range's 0; flipped, that is past the far edge, so it clamps to 1.0.
  EXPECT_EQ(down.touches[0].y, 1.0);  // above the top of the range: clamped
  EXPECT_EQ(lift.touches[0].state, 5);
}

TEST(EvemuReaderTest, AHeaderlessRecordingTakesTheSeparateDescription) {
  auto stream = parseEvemu(kEvemuEvents, std::string_view(kEvemuHeader));
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(stream->device.name, "Test Touchpad");

  // The recording's own header wins over the separate file.
  auto own = parseEvemu(std::string(kEvemuHeader) + kEvemuEvents,
                        std::string_view("A: 35 0 9 0 0\nA: 36 0 9 0 0\n"));
  ASSERT_TRUE(own.ok());
  // 1000 is the recording's own maximum, not the separate text's 9.
  EXPECT_EQ(own->device.axes.at(kAbsMtPositionX).maximum, 1000);

  auto none = parseEvemu(kEvemuEvents);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().line, 0U);
  EXPECT_NE(none.error().message.find("no device description"), std::string::npos);
}

// ChromiumOS logs describe axes in "# absinfo:" comments with decimal codes: 48 is touch major and
// 54 is position Y, unlike the hexadecimal codes of "A:" lines.
TEST(EvemuReaderTest, ReadsChromiumLogHeaders) {
  auto stream = parseEvemu(
      "# device: Log Pad\n"
      "# key: 00 00\n"
      "# absinfo: 47 0 9 0 0 0\n"
      "# absinfo: 48 0 4095 0 0 65\n"
      "# absinfo: 53 0 3602 0 0 32\n"
      "# absinfo: 54 0 1987 0 0 32\n"
      "E: 91.650727 0003 002f 0\n"
      "E: 91.650727 0000 0000 0\n");
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(stream->device.name, "Log Pad");
  EXPECT_EQ(stream->device.axes.at(kAbsMtTouchMajor), (AxisInfo{0, 4095, 65}));
  EXPECT_EQ(stream->device.axes.at(kAbsMtPositionY), (AxisInfo{0, 1987, 32}));
  EXPECT_EQ(stream->events.size(), 2U);
}

// evtest names the device in quotes and describes each axis in an "Event code" block of Value,
// Min, Max and Resolution. Synchronisation lines are recognised by their marker text rather than
// by type and code fields.
TEST(EvemuReaderTest, ReadsEvtestWithAndWithoutItsHeader) {
  const std::string header =
      "Input driver version is 1.0.1\n"
      "Input device name: \"cyapa\"\n"
      "Supported events:\n"
      "  Event type 0 (EV_SYN)\n"
      "  Event type 1 (EV_KEY)\n"
      "    Event code 330 (BTN_TOUCH)\n"
      "  Event type 3 (EV_ABS)\n"
      "    Event code 47 (ABS_MT_SLOT)\n"
      "      Value      0\n"
      "      Min        0\n"
      "      Max       14\n"
      "    Event code 53 (ABS_MT_POSITION_X)\n"
      "      Value      0\n"
      "      Min        0\n"
      "      Max     1280\n"
      "      Resolution      12\n"
      "    Event code 54 (ABS_MT_POSITION_Y)\n"
      "      Value      0\n"
      "      Min        0\n"
      "      Max      680\n"
      "      Resolution      10\n"
      "Properties:\n"
      "  Property type 0 (INPUT_PROP_POINTER)\n"
      "Testing ... (interrupt to exit)\n"
      "If the display isn't showing, this command may help:\n";
  const std::string events =
      "Event: time 271.039092, type 3 (EV_ABS), code 57 (ABS_MT_TRACKING_ID), value 22\n"
      "Event: time 271.039094, type 3 (EV_ABS), code 53 (ABS_MT_POSITION_X), value 640\n"
      "Event: time 271.039095, type 3 (EV_ABS), code 54 (ABS_MT_POSITION_Y), value -5\n"
      "Event: time 271.039096, type 1 (EV_KEY), code 328 (?), value 1\n"
      "Event: time 271.039106, -------------- SYN_REPORT ------------\n"
      "Event: time 271.039200, ++++++++++++++ SYN_MT_REPORT ++++++++++++\n"
      "Event: time 271.039300, >>>>>>>>>>>>>> SYN_DROPPED <<<<<<<<<<<<\n";

  auto stream = parseEvtest(header + events);
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  EXPECT_EQ(stream->device.name, "cyapa");
  EXPECT_EQ(stream->device.axes.at(kAbsMtPositionX), (AxisInfo{0, 1280, 12}));
  // BTN_TOUCH is listed under EV_KEY, so it does not become an axis.
  EXPECT_EQ(stream->device.axes.count(kBtnTouch), 0U);  // key codes are not axes
  EXPECT_TRUE(stream->device.hasProperty(kPropPointer));
  ASSERT_EQ(stream->events.size(), 7U);
  EXPECT_EQ(stream->events[2], (InputEvent{271.039095, kEvAbs, kAbsMtPositionY, -5}));
  EXPECT_EQ(stream->events[3], (InputEvent{271.039096, kEvKey, 328, 1}));
  EXPECT_EQ(stream->events[4], (InputEvent{271.039106, kEvSyn, kSynReport, 0}));
  EXPECT_EQ(stream->events[5].code, kSynMtReport);
  EXPECT_EQ(stream->events[6].code, kSynDropped);

  // Bare evtest events can take evemu-style "A:" lines as their device. Since the axes compare
  // equal, the evtest "Value" line plays no part in AxisInfo.
  auto bare = parseEvtest(
      events, std::string_view("A: 2f 0 14 0 0\nA: 35 0 1280 0 0 12\nA: 36 0 680 0 0 10\n"));
  ASSERT_TRUE(bare.ok()) << bare.error().message;
  EXPECT_EQ(bare->device.axes, stream->device.axes);

  // The format is told apart by content.
  auto frames = readTouchpadRecording(header + events);
  ASSERT_TRUE(frames.ok());
  ASSERT_EQ(frames->size(), 1U);
  EXPECT_DOUBLE_EQ(std::get<PadFrame>(frames->at(0)).touches[0].x, 0.5);
}

TEST(EvemuReaderTest, MalformedLinesNameTheirLine) {
  struct Case {
    bool evtest;
    const char* text;
    std::size_t line;
    const char* message;
  };
  // Every case gets this device text, so each failure comes from the case's own lines.
  const std::string pad = "A: 35 0 100 0 0\nA: 36 0 100 0 0\n";
  const Case cases[] = {
      {false, "N: x\nA: 35 0\n", 2, "A: needs"},
      {false, "A: zz 0 100 0 0\n", 1, "A: needs"},
      {false, "I: 0011 0002\n", 1, "I: needs"},
      {false, "P: 05 1ff\n", 1, "P: expects hexadecimal bytes"},
      {false, "E: 1.0 0003 0035\n", 1, "E: needs"},
      {false, "E: 1.0 0003 0035 12x\n", 1, "E: needs"},
      {false, "E: 1.0 0003 10000 1\n", 1, "E: needs"},
      {false, "E: -1.0 0003 0035 1\n", 1, "E: needs"},
      // A gap no session has would keep the playback waiting for ever; times from 1970 are fine.
      {false, "E: 1700000000.0 0000 0000 0\nE: 1e300 0000 0000 0\n", 2, "within 10000000 s"},
      {false, "E: 1e300 0000 0000 0\nE: 0.5 0000 0000 0\n", 2, "within 10000000 s"},
      {true,
       "Event: time 5.0, type 3 (EV_ABS), code 53 (X), value 4\n"
       "Event: time 10000006.0, -------------- SYN_REPORT ------------\n",
       2, "within 10000000 s"},
      {true,
       "Event: time 5.0, -------------- SYN_REPORT ------------\n"
       "Event: time 1e300, type 3 (EV_ABS), code 53 (X), value 4\n",
       2, "within 10000000 s"},
      {false, "# absinfo: 53 0\n", 1, "# absinfo: needs"},
      {false, "\n\nhello\n", 3, "unknown line"},
      {false, "Q: 1\n", 1, "unknown line kind"},
      {true, "Event: time 1.0, type 3 (EV_ABS), code 53 (X), value\n", 1, "expected \"Event:"},
      {true, "Event: time x, type 3 (EV_ABS), code 53 (X), value 4\n", 1, "expected \"Event:"},
      {true, "Event: time 1.0, -------------- SYN_WHAT ------------\n", 1, "expected \"Event:"},
      {true, "Event: time 1.0, type 0 (EV_SYN), code 0 (SYN_REPORT), value 0\nnoise\n", 2,
       "expected an \"Event:\" line"},
      {true, "Supported events:\n  Event type 3 (EV_ABS)\n    Event code 53 (X)\n      Min x\n", 4,
       "\"Min\" needs one number"},
  };
  for (const Case& c : cases) {
    // Copied so that the failure output and the parsers get a std::string.
    std::string text = c.text;
    auto result = c.evtest ? parseEvtest(text, std::string_view(pad))
                           : parseEvemu(text, std::string_view(pad));
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(result.error().line, c.line) << text;
    EXPECT_NE(result.error().message.find(c.message), std::string::npos)
        << text << " gave: " << result.error().message;
  }

  // A device text may not contain events; its error counts lines within that text, here 2.
  auto badDevice = parseEvemu(kEvemuEvents, std::string_view("N: pad\nE: 1.0 0000 0000 0\n"));
  ASSERT_FALSE(badDevice.ok());
  EXPECT_EQ(badDevice.error().line, 2U);
  EXPECT_NE(badDevice.error().message.find("device file: an event line"), std::string::npos);

  auto noPosition = parseEvemu("A: 00 0 100 0 0\nE: 1.0 0000 0000 0\n");
  ASSERT_FALSE(noPosition.ok());
  EXPECT_EQ(noPosition.error().line, 0U);
  EXPECT_NE(noPosition.error().message.find("ABS_MT_POSITION_X"), std::string::npos);
}

// ---- The real recordings ----

// Kept in the repository (with their sources and licences in MANIFEST.txt) so that every clone
// replays the same captures.
const fs::path kRecordings = fs::path(VELKIN_SOURCE_DIR) / "tests/data/touchpad";
// The ChromiumOS test suite's device descriptions, used by captures that have no header.
const fs::path kDevices =
    kRecordings / "chromiumos_autotest/client/site_tests/firmware_TouchMTB/tests/device";

// Reads the whole file unchanged. An unreadable file yields an empty string, and parsing then
// fails.
std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool isRecording(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".events" || ext == ".event" || ext == ".log" || ext == ".dat";
}

// Where a recording without a header of its own finds its device: an evemu ".events" file takes
// the ".desc" file with the longest shared name stem; the ChromiumOS captures of the Link pad and
// the one evemu capture of the Lumpy pad take those pads' ".touchpad" files.
std::optional<std::string> separateDevice(const fs::path& path) {
  const std::string name = path.filename().string();
  if (path.extension() == ".events") {
    // A file "a.b.events" tries "a.b.desc", then "a.desc", and gives up once no dot remains.
    std::string stem = path.stem().string();
    while (true) {
      const fs::path desc = path.parent_path() / (stem + ".desc");
      if (fs::exists(desc)) return slurp(desc);
      const std::size_t dot = stem.rfind('.');
      if (dot == std::string::npos) return std::nullopt;
      stem.resize(dot);
    }
  }
  if (name == "one_finger_swipe.evemu.dat") return slurp(kDevices / "lumpy.touchpad");
  if (name == "pinch_to_zoom.zoom_in.dat" ||
      path.parent_path().string().find("/logs/link/") != std::string::npos) {
    return slurp(kDevices / "link.touchpad");
  }
  return std::nullopt;
}

// std::get throws if any decoded entry is not a PadFrame.
std::vector<PadFrame> framesOf(const std::vector<RecordedEvent>& events) {
  std::vector<PadFrame> frames;
  for (const RecordedEvent& e : events) frames.push_back(std::get<PadFrame>(e));
  return frames;
}

// The frames of the recording whose file name contains `part`.
std::vector<PadFrame> recording(const std::string& part) {
  for (const auto& entry : fs::recursive_directory_iterator(kRecordings)) {
    const fs::path& path = entry.path();
    if (!isRecording(path) || path.filename().string().find(part) == std::string::npos) continue;
    const std::optional<std::string> device = separateDevice(path);
    auto read = readTouchpadRecording(
        slurp(path), device ? std::optional<std::string_view>(*device) : std::nullopt);
    if (!read) ADD_FAILURE() << path << ": " << read.error().message;
    return read ? framesOf(read.value()) : std::vector<PadFrame>{};
  }
  ADD_FAILURE() << "no recording named like " << part;
  return {};
}

// Keeps only contacts isTouching accepts; a frame's touches may also hold ones that are ending.
std::vector<TouchPoint> touching(const PadFrame& frame) {
  std::vector<TouchPoint> result;
  for (const TouchPoint& t : frame.touches) {
    if (isTouching(t)) result.push_back(t);
  }
  return result;
}

class RecordingsTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test before its body runs.
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(kRecordings)) << "no recordings at " << kRecordings;
  }
};

// Every recording decodes, and every contact follows 3, 4..., 5 with its position on the pad.
TEST_F(RecordingsTest, EveryRecordingDecodesIntoWellFormedContacts) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kRecordings)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || !isRecording(path)) continue;
    ++files;
    const std::optional<std::string> device = separateDevice(path);
    // The same lookup as recording(), but for every file, so no recording escapes the checks.
    auto read = readTouchpadRecording(
        slurp(path), device ? std::optional<std::string_view>(*device) : std::nullopt);
    ASSERT_TRUE(read.ok()) << path << " line " << read.error().line << ": " << read.error().message;
    const std::vector<PadFrame> frames = framesOf(read.value());
    EXPECT_FALSE(frames.empty()) << path;

    // An id absent from the map reads as 0 through operator[]. After a frame, each known id holds
    // its last state, or 0 once it has left the frames.
    std::map<std::int32_t, int> lastState;  // 0: not down
    double lastTime = 0;
    for (const PadFrame& frame : frames) {
      EXPECT_GE(frame.time, lastTime) << path;
      lastTime = frame.time;
      EXPECT_GT(frame.pad.width, 1) << path;
      EXPECT_GT(frame.pad.height, 1) << path;
      std::set<std::int32_t> ids;
      for (const TouchPoint& t : frame.touches) {
        EXPECT_TRUE(ids.insert(t.id).second) << path << " shows id " << t.id << " twice";
        EXPECT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1) << path;
        EXPECT_GE(t.major, 0) << path;
        const int before = lastState[t.id];
        // Rule: a contact down before must be 4 or 5 now; anything else must start at 3. An id
        // seen ending with 5 and coming back must therefore show 3 again.
        const bool wasDown = before == 3 || before == 4;
        EXPECT_EQ(t.state, wasDown ? (t.state == 5 ? 5 : 4) : 3)
            << path << " at " << frame.time << ": id " << t.id << " went " << before << " -> "
            << t.state;
      }
      // An id missing from a frame must have ended (5) or already been gone (0). Resetting it to 0
      // lets a reused id start afresh.
      for (auto& [id, state] : lastState) {
        if (ids.count(id) == 0) {
          EXPECT_TRUE(state == 0 || state == 5) << path << ": id " << id << " vanished unlifted";
          state = 0;
        } else {
          for (const TouchPoint& t : frame.touches) {
            if (t.id == id) state = t.state;
          }
        }
      }
    }
  }
  // Guards against the walk quietly finding few or no recordings.
  EXPECT_GE(files, 30);
}

// The first and last frame in which `count` fingers touch.
std::pair<std::vector<TouchPoint>, std::vector<TouchPoint>> span(
    const std::vector<PadFrame>& frames, std::size_t count) {
  // With count 0 and no fingers down, both stay empty, so callers check the size.
  std::vector<TouchPoint> first;
  std::vector<TouchPoint> last;
  for (const PadFrame& frame : frames) {
    auto fingers = touching(frame);
    if (fingers.size() != count) continue;
    if (first.empty()) first = fingers;
    last = fingers;
  }
  return {first, last};
}

TEST_F(RecordingsTest, TwoFingerSwipesMoveTheWayTheyWereMade) {
  struct Case {
    const char* recording;
    double dx;  // expected sign of the change in x and y of both fingers (0: no demand)
    double dy;
  };
  const Case cases[] = {
      {"two_finger_swipe.bottom_to_top", 0, +1},  // toward the far edge: y grows
      {"two_finger_swipe.top_to_bottom", 0, -1},
      {"two_finger_tracking.left_to_right", +1, 0},
      {"jagged_two_finger_scroll_horizontal", +1, 0},
  };
  // Fingers are paired by position in the touching list, so the first and last frames must list
  // the same ids in the same order.
  for (const Case& c : cases) {
    auto [first, last] = span(recording(c.recording), 2);
    ASSERT_EQ(first.size(), 2U) << c.recording;
    for (std::size_t i = 0; i < 2; ++i) {
      ASSERT_EQ(first[i].id, last[i].id) << c.recording;
      const double dx = last[i].x - first[i].x;
      const double dy = last[i].y - first[i].y;
      if (c.dx != 0) {
        // The movement is in normalised units: more than 0.3 of the pad in the expected direction.
        EXPECT_GT(dx * c.dx, 0.3) << c.recording;
      }
      if (c.dy != 0) {
        EXPECT_GT(dy * c.dy, 0.3) << c.recording;
      }
    }
  }
}

TEST_F(RecordingsTest, APinchSpreadsTheFingers) {
  const auto frames = recording("pinch_to_zoom.zoom_in");
  auto [first, last] = span(frames, 2);
  ASSERT_EQ(first.size(), 2U);
  const Size pad = frames.front().pad;
  // Normalised differences times the pad size give millimetres, so a wide pad does not inflate X.
  auto spread = [&](const std::vector<TouchPoint>& f) {
    return std::hypot((f[0].x - f[1].x) * pad.width, (f[0].y - f[1].y) * pad.height);
  };
  EXPECT_GT(spread(last), spread(first) + 20);  // millimetres
}

TEST_F(RecordingsTest, ThreeFingersAreThreeContactsEvenOnTwoSlots) {
  for (const char* name : {"3f-should-swipe-not-scroll", "Cypress Trackpad.three_finger_tap",
                           "bcm5974.three-finger-click"}) {
    // The most fingers touching in any single frame; these captures include pads with only two
    // slots, where placeholders make up the third.
    std::size_t most = 0;
    for (const PadFrame& frame : recording(name)) most = std::max(most, touching(frame).size());
    EXPECT_EQ(most, 3U) << name;
  }
}

// Sizes come from major(), so fingertips on pads with and without a size resolution fall into the
// same 2..10 range.
TEST_F(RecordingsTest, FingertipsAreSmallAndAFatThumbIsLarge) {
  auto largest = [](const std::vector<PadFrame>& frames) {
    double most = 0;
    for (const PadFrame& frame : frames) {
      for (const TouchPoint& t : touching(frame)) most = std::max(most, t.major);
    }
    return most;
  };
  // Fingertips on pads with and without a resolution for the contact size.
  for (const char* name : {"taps-1", "3f-should-swipe-not-scroll", "drumroll_link",
                           "two_finger_swipe.bottom_to_top", "Elantech Touchpad"}) {
    const double most = largest(recording(name));
    EXPECT_GT(most, 2) << name;
    EXPECT_LT(most, 10) << name;
  }
  EXPECT_GT(largest(recording("fat-thumb-fail")), 12);  // a thumb, heavy enough for a palm
}

TEST_F(RecordingsTest, FingersLiftedAndPlacedAgainGetNewIds) {
  const auto frames = recording("drumroll_link");
  // A state string like "3444445" squeezes to "345". Exactly "345" means each id begins, continues
  // and ends once, never coming back.
  std::map<std::int32_t, std::string> states;  // each id's state sequence, runs squeezed
  for (const PadFrame& frame : frames) {
    for (const TouchPoint& t : frame.touches) {
      std::string& s = states[t.id];
      const char c = static_cast<char>('0' + t.state);
      if (s.empty() || s.back() != c) s += c;
    }
  }
  EXPECT_GE(states.size(), 10U);  // a drumroll: many short touches
  for (const auto& [id, sequence] : states) EXPECT_EQ(sequence, "345") << "id " << id;
}

// The hovering frames produce no frames at all, so the first frame already comes after half a
// second, measured from the first event, with the contact just starting.
TEST_F(RecordingsTest, AHoveringContactStartsWhenItTouches) {
  // The Eve log's first contact hovers (ABS_MT_DISTANCE 1) for over half a second.
  const auto frames = recording("3f-should-swipe-not-scroll");
  ASSERT_FALSE(frames.empty());
  EXPECT_GT(frames.front().time, 0.5);
  EXPECT_EQ(frames.front().touches.size(), 1U);
  EXPECT_EQ(frames.front().touches[0].state, 3);
}

}  // namespace
}  // namespace vt
