/*
 * Tests the multitouch source against a fake framework library loaded at run time. Contact records
 * are built byte by byte at the offsets Multitouch reads, and the library's exported controls
 * configure devices, count registrations and deliver frames from another thread. Each fixture test
 * configures five device entries and collects frames through onFrame. It then checks that only
 * trackpad frames reach the consumer, and only once SimTime's queue runs. Other tests cover
 * restart, stop, dropped frames, a missing library and a library without the family and size
 * queries.
 */
#include "platform/macos/multitouch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/macos/fake_multitouch.h"
#include "platform/posix/posix_dynamic_library.h"
#include "platform/sim/sim_time.h"

namespace vt {
namespace {

// Contact records as the framework lays them out; every byte not read is filled with noise.
std::vector<unsigned char> records(const TouchFrame& contacts) {
  // Every byte starts as a fixed non-zero filler, so a reader that strays outside the five written
  // fields sees noise, not zeros that might still compare equal.
  std::vector<unsigned char> bytes(contacts.size() * Multitouch::kRecordSize, 0xAB);
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    unsigned char* record = bytes.data() + i * Multitouch::kRecordSize;
    const TouchPoint& t = contacts[i];
    // Each field is 4 bytes wide, so the doubles are narrowed to float before copying; id and
    // state are copied as their raw 4 bytes.
    const auto x = static_cast<float>(t.x);
    const auto y = static_cast<float>(t.y);
    const auto major = static_cast<float>(t.major);
    std::memcpy(record + Multitouch::kIdOffset, &t.id, 4);
    std::memcpy(record + Multitouch::kStateOffset, &t.state, 4);
    std::memcpy(record + Multitouch::kXOffset, &x, 4);
    std::memcpy(record + Multitouch::kYOffset, &y, 4);
    std::memcpy(record + Multitouch::kMajorOffset, &major, 4);
  }
  return bytes;
}

// Values a float carries exactly, so the widened doubles compare equal.
const TouchFrame kTwoFingers{{7, 3, 0.25, 0.5, 8.5}, {-2, 4, 0.75, 0.125, 12.25}};

TEST(MultitouchRecords, ContactsAreReadAtTheirOffsets) {
  const auto bytes = records(kTwoFingers);
  // Reading two records returns both and reading one returns only the first. A count of zero or
  // below, or a null pointer, gives an empty frame.
  EXPECT_EQ(Multitouch::readContacts(bytes.data(), 2), kTwoFingers);
  EXPECT_EQ(Multitouch::readContacts(bytes.data(), 1), TouchFrame{kTwoFingers[0]});
  EXPECT_TRUE(Multitouch::readContacts(bytes.data(), 0).empty());
  EXPECT_TRUE(Multitouch::readContacts(bytes.data(), -1).empty());
  EXPECT_TRUE(Multitouch::readContacts(nullptr, 2).empty());
}

TEST(MultitouchRecords, SurfaceSizeInMillimetres) {
  // Reported dimensions are hundredths of a millimetre: 16000 by 11500 becomes 160 by 115, and 1
  // by 1 becomes 0.01. If either dimension is zero or negative, the default pad size replaces
  // both.
  EXPECT_EQ(Multitouch::surfaceSize(16000, 11500), (Size{160, 115}));
  EXPECT_EQ(Multitouch::surfaceSize(1, 1), (Size{0.01, 0.01}));
  EXPECT_EQ(Multitouch::surfaceSize(0, 0), kDefaultPadSize);
  EXPECT_EQ(Multitouch::surfaceSize(16000, 0), kDefaultPadSize);
  EXPECT_EQ(Multitouch::surfaceSize(-5, 11500), kDefaultPadSize);
}

// The stand-in framework's controls, looked up in the loaded stand-in.
struct FakeFramework {
  // If loading fails, every control stays null and ready() is false, which SetUp asserts before
  // using any of them.
  explicit FakeFramework(const char* path) : library(PosixDynamicLibraries().open(path)) {
    if (!library) return;
    configure = reinterpret_cast<FakeMTConfigure>(library->symbol("fakeMTConfigure"));
    registrations = reinterpret_cast<FakeMTRegistrations>(library->symbol("fakeMTRegistrations"));
    running = reinterpret_cast<FakeMTRunning>(library->symbol("fakeMTRunning"));
    deliverFn = reinterpret_cast<FakeMTDeliver>(library->symbol("fakeMTDeliver"));
  }
  bool ready() const { return configure && registrations && running && deliverFn; }

  // The framework's own thread sends a frame of the device at `index`.
  void deliver(int index, const TouchFrame& contacts) {
    const auto bytes = records(contacts);
    // The call runs on its own thread, as the framework's frames do. Joining before returning
    // keeps index, bytes and contacts, all captured by reference, alive for the whole call.
    std::thread framework(
        [&] { deliverFn(index, bytes.data(), static_cast<int>(contacts.size())); });
    framework.join();
  }

  std::unique_ptr<DynamicLibrary> library;
  FakeMTConfigure configure = nullptr;
  FakeMTRegistrations registrations = nullptr;
  FakeMTRunning running = nullptr;
  FakeMTDeliver deliverFn = nullptr;
};

// A trackpad, a mouse of each family, an empty entry and a trackpad that reports no size.
constexpr std::array<FakeMTDeviceSpec, 5> kDevices{{
    {1, 98, 16000, 11500},
    {1, 112, 9000, 5000},
    {0, 0, 0, 0},
    {1, 113, 9000, 5000},
    {1, 99, 0, 0},
}};
constexpr int kTrackpad = 0;
constexpr int kMouse = 1;
constexpr int kOtherMouse = 3;
constexpr int kUnsizedTrackpad = 4;

struct Delivered {
  TouchFrame points;
  Size pad;
  // Defaulted equality lets the whole list of received frames be checked in one expectation.
  bool operator==(const Delivered&) const = default;
};

class MultitouchTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so time and libraries exist before source is given
  // them; framework and source each load the same path.
  explicit MultitouchTest(const char* path = VELKIN_FAKE_MULTITOUCH)
      : framework(path), source(time, libraries, path) {}

  void SetUp() override {
    ASSERT_TRUE(framework.ready());
    // start() uses whatever list was configured last, as the no-list test shows by reconfiguring
    // before it starts.
    framework.configure(kDevices.data(), static_cast<int>(kDevices.size()), 1);
    source.onFrame = [this](const TouchFrame& points, Size pad) {
      delivered.push_back({points, pad});
    };
  }

  SimTime time;
  PosixDynamicLibraries libraries;
  FakeFramework framework;
  Multitouch source;
  std::vector<Delivered> delivered;
};

TEST_F(MultitouchTest, StartsEveryDeviceAndDeliversTrackpadFramesOnTheMainQueue) {
  ASSERT_TRUE(source.start());
  EXPECT_TRUE(source.isLoaded());
  EXPECT_EQ(source.devices().size(), 4u);  // the empty entry is skipped
  EXPECT_EQ(source.mouseDevices().size(), 2u);
  for (int index : {kTrackpad, kMouse, kOtherMouse, kUnsizedTrackpad}) {
    EXPECT_EQ(framework.registrations(index), 1) << index;
    EXPECT_EQ(framework.running(index), 1) << index;
  }

  framework.deliver(kTrackpad, kTwoFingers);
  framework.deliver(kMouse, {kTwoFingers[0]});
  framework.deliver(kOtherMouse, kTwoFingers);
  framework.deliver(kUnsizedTrackpad, {});  // every finger lifted
  EXPECT_TRUE(delivered.empty());           // nothing reaches the consumer off the main thread
  time.runUntilIdle();
  // The two mouse frames are dropped. The sized trackpad gets 160 by 115 from its reported
  // dimensions, the unsized one gets the default, and its empty frame is still delivered.
  EXPECT_EQ(delivered, (std::vector<Delivered>{{kTwoFingers, {160, 115}}, {{}, kDefaultPadSize}}));
}

TEST_F(MultitouchTest, RestartDeliversEachFrameOnceAndStopUnregisters) {
  ASSERT_TRUE(source.start());
  // A second start while running registers nothing more, so the frame below arrives once.
  ASSERT_TRUE(source.start());
  EXPECT_EQ(framework.registrations(kTrackpad), 1);
  EXPECT_EQ(source.devices().size(), 4u);
  framework.deliver(kTrackpad, kTwoFingers);
  time.runUntilIdle();
  EXPECT_EQ(delivered.size(), 1u);

  // stop() unregisters and stops each device and clears the device, size and mouse lists, but
  // keeps the library loaded; a frame after stop reaches nobody.
  source.stop();
  EXPECT_EQ(framework.registrations(kTrackpad), 0);
  EXPECT_EQ(framework.running(kTrackpad), 0);
  EXPECT_TRUE(source.devices().empty());
  EXPECT_TRUE(source.sizes().empty());
  EXPECT_TRUE(source.mouseDevices().empty());
  EXPECT_TRUE(source.isLoaded());  // kept for the next start
  framework.deliver(kTrackpad, kTwoFingers);
  time.runUntilIdle();
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(MultitouchTest, StartsNothingWithoutADeviceList) {
  framework.configure(nullptr, 0, 0);
  EXPECT_FALSE(source.start());
  EXPECT_TRUE(source.devices().empty());
  framework.configure(nullptr, 0, 1);  // a list with no devices
  EXPECT_FALSE(source.start());
}

TEST_F(MultitouchTest, FramesWithNobodyToTakeThemAreDropped) {
  ASSERT_TRUE(source.start());
  // With onFrame unset, the queued frame is dropped instead of called.
  source.onFrame = nullptr;
  framework.deliver(kTrackpad, kTwoFingers);
  time.runUntilIdle();
  // A frame of a source that is gone by the time the main queue runs.
  source.stop();
  {
    Multitouch gone(time, libraries, VELKIN_FAKE_MULTITOUCH);
    gone.onFrame = [this](const TouchFrame& points, Size pad) {
      delivered.push_back({points, pad});
    };
    // gone queues a frame and is destroyed before the queue runs, so that frame must not reach
    // gone's consumer.
    ASSERT_TRUE(gone.start());
    framework.deliver(kTrackpad, kTwoFingers);
  }
  time.runUntilIdle();
  EXPECT_TRUE(delivered.empty());
}

TEST(MultitouchLibrary, MissingFrameworkStartsNothing) {
  SimTime time;
  PosixDynamicLibraries libraries;
  Multitouch source(time, libraries, "/nonexistent/MultitouchSupport");
  EXPECT_FALSE(source.start());
  EXPECT_FALSE(source.isLoaded());
  EXPECT_TRUE(source.devices().empty());
  source.stop();
}

// A framework without the family and size queries: no device is taken for a mouse and every
// pad has the default size.
class MultitouchWithoutDeviceInfoTest : public MultitouchTest {
 protected:
  MultitouchWithoutDeviceInfoTest() : MultitouchTest(VELKIN_FAKE_MULTITOUCH_WITHOUT_INFO) {}
};

TEST_F(MultitouchWithoutDeviceInfoTest, EveryDeviceIsATrackpadOfTheDefaultSize) {
  ASSERT_TRUE(source.start());
  EXPECT_TRUE(source.mouseDevices().empty());
  framework.deliver(kTrackpad, kTwoFingers);
  framework.deliver(kMouse, kTwoFingers);
  time.runUntilIdle();
  // Both frames arrive, even the one from index 1, which is a mouse in the full library, and each
  // carries the default size.
  EXPECT_EQ(delivered, (std::vector<Delivered>{{kTwoFingers, kDefaultPadSize},
                                               {kTwoFingers, kDefaultPadSize}}));
}

}  // namespace
}  // namespace vt
