#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "touch/touch_point.h"

namespace vt {

class DynamicLibraries;
class DynamicLibrary;
class MainQueue;

// Reads the raw contacts of every multi-touch trackpad through the platform's private
// multi-touch framework, loaded at run time, and hands them frame by frame to one consumer on
// the main thread. Mouse-type multi-touch devices are started too, but their frames are
// dropped.
//
// The framework calls back on a thread of its own; there the contact records are only read and
// converted, and the frame is posted to the main queue, where everything else happens. Frames
// reach the consumer in the order the framework produced them.
class Multitouch {
 public:
  // A device, as the framework hands it out; compared by identity.
  using Device = const void*;
  using FrameCallback = std::function<void(const TouchFrame& points, Size padSize)>;

  static constexpr const char* kFrameworkPath =
      "/System/Library/PrivateFrameworks/MultitouchSupport.framework/MultitouchSupport";

  // The framework's contact record: one per contact, packed one after another.
  static constexpr std::size_t kRecordSize = 96;
  static constexpr std::size_t kIdOffset = 16;     // 32-bit signed
  static constexpr std::size_t kStateOffset = 20;  // 32-bit signed
  static constexpr std::size_t kXOffset = 32;      // 32-bit float, 0..1
  static constexpr std::size_t kYOffset = 36;      // 32-bit float, 0..1, away from the user
  static constexpr std::size_t kMajorOffset = 60;  // 32-bit float, contact size

  // `libraryPath` is where the framework lives on this system.
  Multitouch(MainQueue& mainQueue, DynamicLibraries& libraries, std::string libraryPath);
  ~Multitouch();
  Multitouch(const Multitouch&) = delete;
  Multitouch& operator=(const Multitouch&) = delete;

  // The consumer, called on the main thread with every frame of a trackpad.
  FrameCallback onFrame;

  // (Re)starts every device; true when at least one was started. A restart first stops what
  // the previous start started, so no frame arrives twice. False, with nothing started, when
  // the framework cannot be loaded, lacks a function it needs, or lists no devices.
  bool start();
  // Stops every started device and forgets them. The framework stays loaded.
  void stop();

  // Hands one converted frame of `device` to the main thread (any thread).
  void deliver(Device device, TouchFrame points);

  // The contacts of `count` records starting at `records`; no contacts when there are none.
  static TouchFrame readContacts(const void* records, std::int32_t count);
  // A sensing surface reported in hundredths of a millimetre, in millimetres; the default size
  // when either side is not reported.
  static Size surfaceSize(std::int32_t width, std::int32_t height);
  static bool isMouseFamily(std::int32_t family) { return family == 112 || family == 113; }

  bool isLoaded() const { return library_ != nullptr; }
  const std::vector<Device>& devices() const { return devices_; }
  const std::map<Device, Size>& sizes() const { return sizes_; }
  const std::set<Device>& mouseDevices() const { return mouseDevices_; }

 private:
  static int touchCallback(void* device, void* records, std::int32_t count, double timestamp,
                           std::int32_t frame);

  MainQueue& mainQueue_;
  DynamicLibraries& libraries_;
  const std::string libraryPath_;
  std::unique_ptr<DynamicLibrary> library_;
  const void* deviceList_ = nullptr;
  std::vector<Device> devices_;
  std::map<Device, Size> sizes_;
  std::set<Device> mouseDevices_;
  // Posted frames hold this weakly, so they are dropped once the source is gone.
  std::shared_ptr<Multitouch*> self_;
};

}  // namespace vt
