/*
 * Receives touch frames from a multitouch library loaded at run time and hands them, with each
 * device's surface size, to onFrame on the main queue. start opens the library, registers
 * touchCallback on every listed device and records sizes and mouse-family devices, while stop
 * undoes the registration. Because the callback has no context, the global gReceiver points at the
 * source that started last. deliver posts each frame in a task that first checks, through a weak
 * pointer, that the source still exists.
 */
#include "platform/macos/multitouch.h"

#include <atomic>
#include <cstring>

#include "platform/dynamic_library.h"
#include "platform/main_queue.h"

namespace vt {
namespace {

// The framework's functions and the two array accessors its device list is read with (they
// come with the framework's own dependencies).
using ContactCallback = int (*)(void* device, void* records, std::int32_t count, double timestamp,
                                std::int32_t frame);
using CreateList = const void* (*)();
using RegisterCallback = void (*)(void* device, ContactCallback callback);
using StartDevice = std::int32_t (*)(void* device, std::int32_t mode);
using StopDevice = std::int32_t (*)(void* device);
using GetFamily = std::int32_t (*)(void* device, std::int32_t* family);
using GetDimensions = std::int32_t (*)(void* device, std::int32_t* width, std::int32_t* height);
using ArrayCount = long (*)(const void* array);
using ArrayValue = const void* (*)(const void* array, long index);

template <typename Function>
Function find(const DynamicLibrary& library, const char* name) {
  // Callers test the result for null before calling it.
  return reinterpret_cast<Function>(library.symbol(name));
}

void* deviceRef(Multitouch::Device device) {
  // The framework takes its devices as mutable references; the source never changes them.
  return const_cast<void*>(device);
}

// The source the framework's callback reports to. The callback has no context of its own; the
// source that registered it last is the one told.
std::atomic<Multitouch*> gReceiver{nullptr};

template <typename T>
T readField(const unsigned char* record, std::size_t offset) {
  // Copying the bytes avoids unaligned reads and type punning on the raw record buffer.
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

}  // namespace

Multitouch::Multitouch(MainQueue& mainQueue, DynamicLibraries& libraries, std::string libraryPath)
    : mainQueue_(mainQueue),
      libraries_(libraries),
      libraryPath_(std::move(libraryPath)),
      self_(std::make_shared<Multitouch*>(this)) {}

Multitouch::~Multitouch() {
  stop();
  Multitouch* self = this;
  // gReceiver is cleared only when it still points here, so a source started later keeps
  // receiving.
  gReceiver.compare_exchange_strong(self, nullptr);
}

Size Multitouch::surfaceSize(std::int32_t width, std::int32_t height) {
  // Non-positive dimensions fall back to kDefaultPadSize; otherwise both are divided by 100, so
  // 1500 by 1000 gives 15 by 10.
  if (width < 1 || height < 1) return kDefaultPadSize;
  return {width / 100.0, height / 100.0};
}

TouchFrame Multitouch::readContacts(const void* records, std::int32_t count) {
  TouchFrame points;
  if (records == nullptr || count <= 0) return points;
  points.reserve(static_cast<std::size_t>(count));
  const auto* bytes = static_cast<const unsigned char*>(records);
  for (std::int32_t i = 0; i < count; ++i) {
    // Records lie back to back, kRecordSize bytes apart, and each field is read at its fixed
    // offset within the record.
    const unsigned char* record = bytes + static_cast<std::size_t>(i) * kRecordSize;
    points.push_back({readField<std::int32_t>(record, kIdOffset),
                      readField<std::int32_t>(record, kStateOffset),
                      readField<float>(record, kXOffset), readField<float>(record, kYOffset),
                      readField<float>(record, kMajorOffset)});
  }
  return points;
}

bool Multitouch::start() {
  // Stopping first unregisters the devices of an earlier start, so a repeated start does not
  // register the callback twice.
  stop();
  // The library is opened once and kept across stop and start.
  if (!library_) {
    library_ = libraries_.open(libraryPath_);
    if (!library_) return false;
  }
  auto createList = find<CreateList>(*library_, "MTDeviceCreateList");
  auto registerCallback = find<RegisterCallback>(*library_, "MTRegisterContactFrameCallback");
  auto startDevice = find<StartDevice>(*library_, "MTDeviceStart");
  auto count = find<ArrayCount>(*library_, "CFArrayGetCount");
  auto valueAt = find<ArrayValue>(*library_, "CFArrayGetValueAtIndex");
  if (!createList || !registerCallback || !startDevice || !count || !valueAt) return false;

  const void* list = createList();
  if (list == nullptr) return false;
  // These two lookups are optional: without them no device counts as a mouse, and every pad gets
  // the default size.
  auto getFamily = find<GetFamily>(*library_, "MTDeviceGetFamilyID");
  auto getDimensions = find<GetDimensions>(*library_, "MTDeviceGetSensorSurfaceDimensions");
  deviceList_ = list;
  // gReceiver is set before any callback is registered, so the first frames already reach this
  // source.
  gReceiver.store(this);

  const long entries = count(list);
  for (long i = 0; i < entries; ++i) {
    Device device = valueAt(list, i);
    if (device == nullptr) continue;
    if (getFamily) {
      std::int32_t family = 0;
      getFamily(deviceRef(device), &family);
      // Mouse-family devices are still registered and started; their frames are dropped later, in
      // deliver.
      if (isMouseFamily(family)) mouseDevices_.insert(device);
    }
    Size size = kDefaultPadSize;
    if (getDimensions) {
      std::int32_t width = 0;
      std::int32_t height = 0;
      getDimensions(deviceRef(device), &width, &height);
      size = surfaceSize(width, height);
    }
    sizes_[device] = size;
    registerCallback(deviceRef(device), touchCallback);
    startDevice(deviceRef(device), 0);
    devices_.push_back(device);
  }
  // Returns true only when at least one device was registered, so an empty device list gives
  // false.
  return !devices_.empty();
}

void Multitouch::stop() {
  if (library_) {
    auto unregisterCallback = find<RegisterCallback>(*library_, "MTUnregisterContactFrameCallback");
    auto stopDevice = find<StopDevice>(*library_, "MTDeviceStop");
    // When either function is missing, the devices stay registered, but the bookkeeping below is
    // still cleared.
    if (unregisterCallback && stopDevice) {
      for (Device device : devices_) {
        unregisterCallback(deviceRef(device), touchCallback);
        stopDevice(deviceRef(device));
      }
    }
  }
  devices_.clear();
  sizes_.clear();
  mouseDevices_.clear();
  deviceList_ = nullptr;
}

int Multitouch::touchCallback(void* device, void* records, std::int32_t count, double,
                              std::int32_t) {
  // An empty frame still goes on: it tells the consumer that every finger has lifted.
  if (Multitouch* receiver = gReceiver.load())
    receiver->deliver(device, readContacts(records, count));
  return 0;
}

void Multitouch::deliver(Device device, TouchFrame points) {
  std::weak_ptr<Multitouch*> weak = self_;
  mainQueue_.post([weak, device, points = std::move(points)] {
    auto self = weak.lock();
    if (!self) return;
    Multitouch& source = **self;
    // Frames with no device or from a mouse-family device are dropped, as are all frames while
    // onFrame is unset.
    if (device == nullptr || source.mouseDevices_.contains(device)) return;
    if (!source.onFrame) return;
    auto size = source.sizes_.find(device);
    // A device missing from sizes_ gets kDefaultPadSize.
    source.onFrame(points, size != source.sizes_.end() ? size->second : kDefaultPadSize);
  });
}

}  // namespace vt
