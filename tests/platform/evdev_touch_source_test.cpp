/*
 * Exercises the Linux touchpad path: recognizing a touchpad from its libevdev capabilities,
 * describing it, scanning a folder of device nodes, and reading kernel records on a reader thread.
 * The threaded tests replace device nodes with socket pairs and the main queue with TestQueue. A
 * test writes input_event records, waits until the reader has posted tasks, and only then runs
 * them on its own thread, where onFrame fires. The fixture's scanner hands out one fake device per
 * start, which drives the restart and failure cases. The last test holds the simulated source to
 * the same start and stop delivery rules.
 */
#include "platform/linux/evdev_touch_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/posix/posix_files.h"
#include "platform/sim/sim_time.h"
#include "platform/sim/sim_touch_source.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// ---- libevdev's view of a device, built in memory ----

struct Evdev {
  // Owns one in-memory libevdev device with no file behind it; copying is deleted so the device is
  // freed exactly once.
  Evdev() : device(libevdev_new()) {}
  ~Evdev() { libevdev_free(device); }
  Evdev(const Evdev&) = delete;
  Evdev& operator=(const Evdev&) = delete;

  // Resolution is units per millimetre, so an axis of 0..1000 at resolution 10 spans 100 mm.
  Evdev& axis(unsigned code, int minimum, int maximum, int resolution = 0) {
    input_absinfo info{};
    info.minimum = minimum;
    info.maximum = maximum;
    info.resolution = resolution;
    libevdev_enable_event_code(device, EV_ABS, code, &info);
    return *this;
  }
  Evdev& key(unsigned code) {
    libevdev_enable_event_code(device, EV_KEY, code, nullptr);
    return *this;
  }
  Evdev& rel(unsigned code) {
    libevdev_enable_event_code(device, EV_REL, code, nullptr);
    return *this;
  }
  Evdev& property(unsigned property) {
    libevdev_enable_property(device, property);
    return *this;
  }
  // A 100 x 50 mm two-slot touchpad.
  Evdev& touchpad() {
    libevdev_set_name(device, "Test Touchpad");
    // Slot range 0..1 gives two slots. X 0..1000 and Y 0..500 at resolution 10 make the 100 x 50
    // mm pad that later appears as Size{100, 50}.
    return axis(ABS_MT_SLOT, 0, 1)
        .axis(ABS_MT_TRACKING_ID, 0, 65535)
        .axis(ABS_MT_POSITION_X, 0, 1000, 10)
        .axis(ABS_MT_POSITION_Y, 0, 500, 10)
        .key(BTN_TOUCH)
        .key(BTN_TOOL_FINGER)
        .property(INPUT_PROP_POINTER);
  }

  libevdev* device;
};

// The plain touchpad qualifies. Adding the direct property, adding a relative axis, having only
// single-touch ABS_X, or lacking the pointer property each disqualify it.
TEST(EvdevDeviceTest, TouchpadsAreMultiTouchPointersThatAreNeitherScreensNorMice) {
  EXPECT_TRUE(isTouchpad(Evdev().touchpad().device));
  EXPECT_FALSE(isTouchpad(Evdev().touchpad().property(INPUT_PROP_DIRECT).device));
  EXPECT_FALSE(isTouchpad(Evdev().touchpad().rel(REL_X).device));
  EXPECT_FALSE(isTouchpad(Evdev().axis(ABS_X, 0, 10).property(INPUT_PROP_POINTER).device));
  Evdev noPointer;
  noPointer.axis(ABS_MT_POSITION_X, 0, 10).axis(ABS_MT_POSITION_Y, 0, 10);
  EXPECT_FALSE(isTouchpad(noPointer.device));
}

TEST(EvdevDeviceTest, DescriptionAndPresentStateFeedTheDecoder) {
  Evdev pad;
  pad.touchpad().key(BTN_TOOL_DOUBLETAP);
  const DeviceDescription description = describeDevice(pad.device);
  EXPECT_EQ(description.name, "Test Touchpad");
  EXPECT_EQ(description.axes.at(evdev::kAbsMtPositionX), (AxisInfo{0, 1000, 10}));
  EXPECT_TRUE(description.hasProperty(evdev::kPropPointer));
  EXPECT_FALSE(description.hasProperty(evdev::kPropDirect));

  // A finger already down in slot 1 when the program starts.
  ASSERT_EQ(libevdev_get_num_slots(pad.device), 2);
  // Fills libevdev's cached slot state as if the kernel had reported a finger before the program
  // opened the device. stateEvents turns that cache into records the decoder reads like live ones.
  libevdev_set_slot_value(pad.device, 1, ABS_MT_TRACKING_ID, 31);
  libevdev_set_slot_value(pad.device, 1, ABS_MT_POSITION_X, 500);
  libevdev_set_slot_value(pad.device, 1, ABS_MT_POSITION_Y, 100);
  auto frames = decodeEvents(description, stateEvents(pad.device, 0));
  ASSERT_EQ(frames.size(), 1U);
  ASSERT_EQ(frames[0].touches.size(), 1U);
  EXPECT_EQ(frames[0].touches[0].id, 31);
  EXPECT_EQ(frames[0].touches[0].state, 3);
  // X is 500 of 0..1000, giving 0.5. Y is 100 of 0..500, which is 0.2 from the top, so the
  // expected 0.8 shows that y is flipped.
  EXPECT_DOUBLE_EQ(frames[0].touches[0].x, 0.5);
  EXPECT_DOUBLE_EQ(frames[0].touches[0].y, 0.8);
  EXPECT_EQ(frames[0].pad, (Size{100, 50}));
}

// ---- Scanning a folder ----

TEST(EvdevScanTest, TheFailureReasonTellsWhatToDo) {
  // Each reason is checked by a fragment of the message the user sees: the missing folder, missing
  // permission with the advice about the input group and logging in again, and no multitouch
  // trackpad.
  EXPECT_EQ(touchpadScanReason("/dev/input", {true, 3, 1}), "");
  EXPECT_NE(touchpadScanReason("/nowhere", {false, 0, 0}).find("/nowhere 폴더가 없습니다"),
            std::string::npos);
  const std::string denied = touchpadScanReason("/dev/input", {true, 12, 0});
  EXPECT_NE(denied.find("권한이 없습니다"), std::string::npos) << denied;
  EXPECT_NE(denied.find("input 그룹"), std::string::npos) << denied;
  EXPECT_NE(denied.find("다시 로그인"), std::string::npos) << denied;
  EXPECT_NE(touchpadScanReason("/dev/input", {true, 0, 0}).find("멀티터치 트랙패드가 없습니다"),
            std::string::npos);
}

// Plain files, including names shaped like event nodes and one whose number overflows, yield no
// devices; the reason is the no-trackpad one.
TEST(EvdevScanTest, FilesThatAreNoInputDevicesAreSkipped) {
  const std::string folder = makeTemporaryFolder("velkin-input-");
  for (const char* name :
       {"event0", "event12", "mouse0", "eventual", "event99999999999999999999"}) {
    std::ofstream(fs::path(folder) / name) << "not a device";
  }
  TouchpadScan scan = scanTouchpads(folder);
  EXPECT_TRUE(scan.devices.empty());
  EXPECT_NE(scan.failureReason.find("멀티터치 트랙패드가 없습니다"), std::string::npos);

  scan = scanTouchpads(folder + "/missing");
  EXPECT_NE(scan.failureReason.find("폴더가 없습니다"), std::string::npos);
  fs::remove_all(folder);
}

// ---- Reading on threads ----

// The main queue of these tests: reader threads post into it, the test thread runs the tasks.
class TestQueue : public MainQueue {
 public:
  // Called from reader threads. The lock guards tasks_, and the notify happens after the lock is
  // released so a woken waiter can take it at once.
  void post(Task task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  }
  // These tests need no timers, so schedule and repeat return an empty Timer and drop the task.
  Timer schedule(double, Task) override { return {}; }
  Timer repeat(double, Task) override { return {}; }

  // Waits (for a reader thread, never longer than 10 s) until `count` tasks are waiting.
  bool waitForPending(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting and on every wakeup, so tasks posted earlier and
    // spurious wakeups are both handled; false means the 10 seconds ran out.
    return posted_.wait_for(lock, std::chrono::seconds(10), [&] { return tasks_.size() >= count; });
  }
  std::size_t pending() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }
  // Swaps the queue out under the lock and runs the tasks without it, so a task that posts again
  // cannot deadlock and waits for the next call.
  void runPending() {
    std::deque<Task> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (Task& task : tasks) task();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> tasks_;
};

// The description handed out with each fake device: the same 100 x 50 mm geometry as
// Evdev::touchpad, with no name or properties.
DeviceDescription pipePad() {
  DeviceDescription pad;
  pad.axes[evdev::kAbsMtSlot] = {0, 1, 0};
  pad.axes[evdev::kAbsMtPositionX] = {0, 1000, 10};
  pad.axes[evdev::kAbsMtPositionY] = {0, 500, 10};
  return pad;
}

// A socket pair standing in for a device node: the test writes kernel records into one end.
// (A socket, not a pipe, so that writing after the reader has closed its end fails instead of
// raising SIGPIPE.)
class FakeDevice {
 public:
  // ends[0] plays the device node the reader reads; ends[1] is where the test writes.
  FakeDevice() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
  }
  ~FakeDevice() { unplug(); }
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  // The device as a scan finds it; the source takes over the read end.
  TouchpadDevice open(std::vector<InputEvent> initialState = {}) {
    // The path is built from the descriptor number so each fake device gets a different one.
    // RawEventSource receives the read end, and FakeDevice itself never closes it.
    return {"/dev/input/event" + std::to_string(readEnd_), pipePad(),
            std::make_unique<RawEventSource>(readEnd_), std::move(initialState)};
  }
  // Writes one record; once the reader has let go of the device it is lost.
  FakeDevice& send(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    // A zeroed record with no timestamp. MSG_NOSIGNAL turns a write after the reader has gone into
    // a failed send, whose result is ignored.
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    ::send(writeEnd_, &event, sizeof event, MSG_NOSIGNAL);
    return *this;
  }
  // One finger in the order the kernel reports a multitouch slot: select the slot, give it a
  // tracking id, then the position. report() closes the frame.
  FakeDevice& down(int slot, int id, int x, int y) {
    return send(EV_ABS, ABS_MT_SLOT, slot)
        .send(EV_ABS, ABS_MT_TRACKING_ID, id)
        .send(EV_ABS, ABS_MT_POSITION_X, x)
        .send(EV_ABS, ABS_MT_POSITION_Y, y);
  }
  FakeDevice& report() { return send(EV_SYN, SYN_REPORT, 0); }
  // Closing the write end makes the reader see end of file. Resetting to -1 lets the destructor
  // call this again after a test already has.
  void unplug() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
  }

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

struct Delivered {
  TouchFrame touches;
  Size pad;
};

class EvdevTouchSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // onFrame only appends, so frames staying empty until runPending shows that delivery happens
    // on the test thread.
    source.onFrame = [this](const TouchFrame& touches, Size pad) {
      frames.push_back({touches, pad});
    };
  }

  // Each start finds the next fake device.
  EvdevTouchSource::Scanner scanner() {
    // Each call takes the next unused FakeDevice. When none is left, it returns no devices and the
    // reason "none left", which start reports.
    return [this] {
      TouchpadScan scan;
      if (nextDevice < devices.size()) scan.devices.push_back(devices[nextDevice++]->open());
      if (scan.devices.empty()) scan.failureReason = "none left";
      return scan;
    };
  }

  TestQueue queue;
  std::vector<std::unique_ptr<FakeDevice>> devices;
  std::size_t nextDevice = 0;
  // Declared after queue, devices and nextDevice, which the scanner refers to, so those are built
  // before the source and destroyed after it.
  EvdevTouchSource source{queue, scanner()};
  std::vector<Delivered> frames;
};

TEST_F(EvdevTouchSourceTest, FramesArriveOnTheMainQueueInOrder) {
  devices.push_back(std::make_unique<FakeDevice>());
  ASSERT_TRUE(source.start());
  EXPECT_EQ(source.failureReason(), "");
  ASSERT_EQ(source.devicePaths().size(), 1U);

  devices[0]->down(0, 5, 250, 100).report();
  devices[0]->down(1, 6, 750, 100).report();
  // Tracking id -1 lifts slot 0, yet the third frame still holds two touches: id 6 first, then id
  // 5 with a different state.
  devices[0]->send(EV_ABS, ABS_MT_SLOT, 0).send(EV_ABS, ABS_MT_TRACKING_ID, -1).report();
  // Three SYN_REPORTs mean three posted tasks; waiting for all three keeps the check from racing
  // the reader thread.
  ASSERT_TRUE(queue.waitForPending(3));
  EXPECT_TRUE(frames.empty());  // nothing runs off the main thread
  queue.runPending();

  ASSERT_EQ(frames.size(), 3U);
  EXPECT_EQ(frames[0].pad, (Size{100, 50}));
  // X 250 of 1000 is 0.25; y 100 of 500 is 0.2 from the top, reported as 0.8.
  EXPECT_EQ(frames[0].touches, (TouchFrame{{5, 3, 0.25, 0.8, 0}}));
  ASSERT_EQ(frames[1].touches.size(), 2U);
  EXPECT_EQ(frames[1].touches[1].state, 3);
  ASSERT_EQ(frames[2].touches.size(), 2U);
  EXPECT_EQ(frames[2].touches[0].id, 6);
  EXPECT_EQ(frames[2].touches[1].id, 5);
  EXPECT_EQ(frames[2].touches[1].state, 5);
}

TEST_F(EvdevTouchSourceTest, NoFrameIsDeliveredAfterStopAndARestartDeliversOnce) {
  devices.push_back(std::make_unique<FakeDevice>());
  devices.push_back(std::make_unique<FakeDevice>());
  ASSERT_TRUE(source.start());
  devices[0]->down(0, 1, 100, 100).report();
  ASSERT_TRUE(queue.waitForPending(1));
  // The task is already queued and still runs below, but after stop it must deliver nothing.
  source.stop();  // the frame is posted but has not run yet
  queue.runPending();
  EXPECT_TRUE(frames.empty());

  // The fixture's scanner now hands out devices[1], and devices[0] is no longer read.
  ASSERT_TRUE(source.start());  // the reconnect menu item: a new scan finds the second device
  devices[0]->down(0, 2, 100, 100).report();  // the first device is no longer read
  devices[1]->down(0, 3, 100, 100).report();
  // One task is expected, and the single frame must carry id 3 from the second device.
  ASSERT_TRUE(queue.waitForPending(1));
  queue.runPending();
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(frames[0].touches[0].id, 3);

  // A start that finds nothing stops the old device and says why.
  EXPECT_FALSE(source.start());
  EXPECT_EQ(source.failureReason(), "none left");
  EXPECT_TRUE(source.devicePaths().empty());
  devices[1]->report();
  EXPECT_EQ(queue.pending(), 0U);
}

// End of file yields three frames: the finger going down, the same finger at the same place with
// another state, and an empty frame. Y 250 of 500 flips to 0.5.
TEST_F(EvdevTouchSourceTest, ADeviceThatGoesAwayLiftsItsFingers) {
  devices.push_back(std::make_unique<FakeDevice>());
  ASSERT_TRUE(source.start());
  devices[0]->down(0, 8, 500, 250).report();
  devices[0]->unplug();
  ASSERT_TRUE(queue.waitForPending(3));
  queue.runPending();
  ASSERT_EQ(frames.size(), 3U);
  EXPECT_EQ(frames[1].touches, (TouchFrame{{8, 5, 0.5, 0.5, 0}}));
  EXPECT_TRUE(frames[2].touches.empty());
}

// Records passed as the device's initial state are decoded like live ones. A finger at (0, 0)
// comes out as x 0 and y 1 because y is flipped.
TEST(EvdevReaderStateTest, FingersAlreadyDownAtStartAreDelivered) {
  TestQueue queue;
  FakeDevice device;
  std::vector<InputEvent> state = {{0, evdev::kEvAbs, evdev::kAbsMtSlot, 0},
                                   {0, evdev::kEvAbs, evdev::kAbsMtTrackingId, 4},
                                   {0, evdev::kEvAbs, evdev::kAbsMtPositionX, 0},
                                   {0, evdev::kEvAbs, evdev::kAbsMtPositionY, 0},
                                   {0, evdev::kEvSyn, evdev::kSynReport, 0}};
  EvdevTouchSource source(queue, [&] {
    TouchpadScan scan;
    scan.devices.push_back(device.open(state));
    return scan;
  });
  std::vector<TouchFrame> frames;
  source.onFrame = [&](const TouchFrame& touches, Size) { frames.push_back(touches); };
  ASSERT_TRUE(source.start());
  ASSERT_TRUE(queue.waitForPending(1));
  queue.runPending();
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_EQ(frames[0], (TouchFrame{{4, 3, 0, 1, 0}}));
}

// ---- The simulated source behaves the same at the boundary ----

TEST(SimTouchSourceTest, DeliversWhileRunningAndDropsWhatAStopOvertakes) {
  // Delivery goes through SimTime, so runUntilIdle runs it. The frame sent before start and the
  // one overtaken by stop are dropped, leaving one.
  SimTime time;
  SimTouchSource source(time);
  std::vector<TouchFrame> frames;
  source.onFrame = [&](const TouchFrame& touches, Size) { frames.push_back(touches); };

  source.deliver({{1, 3, 0.5, 0.5, 5}});  // not started: dropped
  ASSERT_TRUE(source.start());
  source.deliver({{1, 3, 0.5, 0.5, 5}});
  time.runUntilIdle();
  source.deliver({{1, 4, 0.5, 0.5, 5}});
  source.stop();
  time.runUntilIdle();
  ASSERT_EQ(frames.size(), 1U);

  // setUnavailable makes the next start fail with the given reason; startCount counts both starts,
  // failed or not.
  source.setUnavailable("no pad");
  EXPECT_FALSE(source.start());
  EXPECT_EQ(source.failureReason(), "no pad");
  EXPECT_EQ(source.startCount(), 2);
}

}  // namespace
}  // namespace vt
