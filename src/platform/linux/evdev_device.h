#pragma once

#include <memory>
#include <vector>

#include "touch/evdev_decoder.h"

struct libevdev;

namespace vt {

// What libevdev knows of an opened device, in the decoder's terms.
DeviceDescription describeDevice(const libevdev* device);

// A touchpad: multi-touch positions, a pointer (not a touch screen: INPUT_PROP_DIRECT) and no
// relative motion of its own (the touch surface of a mouse is multi-touch too).
bool isTouchpad(const libevdev* device);

// The device's present contacts and finger count as events, ending in SYN_REPORT, so a decoder
// started while fingers are down knows about them.
std::vector<InputEvent> stateEvents(const libevdev* device, double time);

// Kernel input events of one open device, read without blocking.
class InputEventSource {
 public:
  enum class Status {
    idle,  // nothing more to read now: wait for the descriptor
    gone,  // the device went away (or the stream ended)
  };
  virtual ~InputEventSource() = default;
  // The descriptor to wait on for input.
  virtual int descriptor() const = 0;
  // Appends every event that can be read now.
  virtual Status read(std::vector<InputEvent>& events) = 0;
};

// A device read through libevdev, which owns it and its descriptor. After a buffer overrun
// (SYN_DROPPED) libevdev replays the difference between what was read and the device's real
// state, and that replay is passed on in place of the lost events.
class LibevdevSource : public InputEventSource {
 public:
  // Takes ownership of both.
  LibevdevSource(int descriptor, libevdev* device);
  ~LibevdevSource() override;
  LibevdevSource(const LibevdevSource&) = delete;
  LibevdevSource& operator=(const LibevdevSource&) = delete;

  int descriptor() const override { return descriptor_; }
  Status read(std::vector<InputEvent>& events) override;

 private:
  int descriptor_;
  libevdev* device_;
  bool syncing_ = false;
};

// The kernel's `struct input_event` records read straight from a descriptor, which it owns and
// makes non-blocking: a pipe in tests, or a device node without libevdev. End of file means gone.
class RawEventSource : public InputEventSource {
 public:
  explicit RawEventSource(int descriptor);
  ~RawEventSource() override;
  RawEventSource(const RawEventSource&) = delete;
  RawEventSource& operator=(const RawEventSource&) = delete;

  int descriptor() const override { return descriptor_; }
  Status read(std::vector<InputEvent>& events) override;

 private:
  int descriptor_;
  std::vector<unsigned char> partial_;  // the start of a record cut by a short read
};

}  // namespace vt
