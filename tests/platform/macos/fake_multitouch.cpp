// The stand-in framework; see fake_multitouch.h. Its state has internal linkage, so two builds of
// it loaded into one process never share devices.

#include "platform/macos/fake_multitouch.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using ContactCallback = int (*)(void* device, void* records, int count, double timestamp,
                                int frame);

// Size of both the device array and the list; configure ignores specs beyond it.
constexpr int kMaxDevices = 8;

// Per-device state read back by the test. callbacks can hold the same function twice, since
// registration does not check for repeats.
struct Device {
  int family = 0;
  int width = 0;
  int height = 0;
  bool running = false;
  std::vector<ContactCallback> callbacks;
};

// Laid out so the two array accessors below can read it. items holds device addresses, or null for
// an absent entry.
struct List {
  long count = 0;
  const void* items[kMaxDevices] = {};
};

// Guards the globals here, because the test may deliver frames from other threads.
std::mutex gMutex;
Device gDevices[kMaxDevices];
List gList;
bool gListAvailable = true;
// One frame counter shared by all devices, raised before each call, so the first frame number is
// 1.
int gFrame = 0;

// A bounds-checked lookup. An out-of-range index yields null, which the callers turn into 0 or do
// nothing with.
Device* deviceAt(int index) {
  return index >= 0 && index < kMaxDevices ? &gDevices[index] : nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void fakeMTConfigure(const FakeMTDeviceSpec* specs,
                                                            int count, int listAvailable) {
  std::lock_guard lock(gMutex);
  // Resets all state, which also drops every registered callback and running flag.
  gList = List{};
  gListAvailable = listAvailable != 0;
  for (int i = 0; i < kMaxDevices; ++i) gDevices[i] = Device{};
  for (int i = 0; i < count && i < kMaxDevices; ++i) {
    gDevices[i].family = specs[i].family;
    gDevices[i].width = specs[i].width;
    gDevices[i].height = specs[i].height;
    // A spec with present 0 still takes its slot, so later devices keep their index.
    gList.items[i] = specs[i].present ? &gDevices[i] : nullptr;
  }
  gList.count = std::min(count, kMaxDevices);
}

__attribute__((visibility("default"))) int fakeMTRegistrations(int index) {
  std::lock_guard lock(gMutex);
  Device* device = deviceAt(index);
  return device ? static_cast<int>(device->callbacks.size()) : 0;
}

__attribute__((visibility("default"))) int fakeMTRunning(int index) {
  std::lock_guard lock(gMutex);
  Device* device = deviceAt(index);
  return device && device->running ? 1 : 0;
}

__attribute__((visibility("default"))) void fakeMTDeliver(int index, const void* records,
                                                          int count) {
  // Held while the callbacks run, so a device that has unregistered is never called after.
  std::lock_guard lock(gMutex);
  Device* device = deviceAt(index);
  if (device == nullptr) return;
  for (ContactCallback callback : device->callbacks) {
    // Each callback gets its own frame number, and the timestamp is always 0.
    callback(device, const_cast<void*>(records), count, 0.0, ++gFrame);
  }
}

// The framework's functions.

__attribute__((visibility("default"))) const void* MTDeviceCreateList() {
  std::lock_guard lock(gMutex);
  // Returns the shared list itself, so a later configure changes what a list already obtained
  // shows.
  return gListAvailable ? &gList : nullptr;
}

__attribute__((visibility("default"))) long CFArrayGetCount(const void* array) {
  return static_cast<const List*>(array)->count;
}

__attribute__((visibility("default"))) const void* CFArrayGetValueAtIndex(const void* array,
                                                                          long index) {
  const List* list = static_cast<const List*>(array);
  // An out-of-range index gives null, the same as an absent entry.
  return index >= 0 && index < list->count ? list->items[index] : nullptr;
}

__attribute__((visibility("default"))) void MTRegisterContactFrameCallback(
    void* device, ContactCallback callback) {
  std::lock_guard lock(gMutex);
  static_cast<Device*>(device)->callbacks.push_back(callback);
}

__attribute__((visibility("default"))) void MTUnregisterContactFrameCallback(
    void* device, ContactCallback callback) {
  std::lock_guard lock(gMutex);
  auto& callbacks = static_cast<Device*>(device)->callbacks;
  auto found = std::find(callbacks.begin(), callbacks.end(), callback);
  // Removes only the first matching registration.
  if (found != callbacks.end()) callbacks.erase(found);
}

// The second argument is ignored, and the call always reports success.
__attribute__((visibility("default"))) int MTDeviceStart(void* device, int) {
  std::lock_guard lock(gMutex);
  static_cast<Device*>(device)->running = true;
  return 0;
}

__attribute__((visibility("default"))) int MTDeviceStop(void* device) {
  std::lock_guard lock(gMutex);
  static_cast<Device*>(device)->running = false;
  return 0;
}

#ifndef FAKE_MULTITOUCH_WITHOUT_DEVICE_INFO
// Compiled out when FAKE_MULTITOUCH_WITHOUT_DEVICE_INFO is defined, so a build without the two
// device-info functions can be made.
__attribute__((visibility("default"))) int MTDeviceGetFamilyID(void* device, int* family) {
  std::lock_guard lock(gMutex);
  *family = static_cast<Device*>(device)->family;
  return 0;
}

__attribute__((visibility("default"))) int MTDeviceGetSensorSurfaceDimensions(void* device,
                                                                              int* width,
                                                                              int* height) {
  std::lock_guard lock(gMutex);
  *width = static_cast<Device*>(device)->width;
  *height = static_cast<Device*>(device)->height;
  return 0;
}
#endif
}
