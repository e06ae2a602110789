/*
 * Turns an opened evdev device into what the touch decoder consumes. describeDevice copies
 * libevdev's axis ranges and properties into a DeviceDescription, isTouchpad filters devices, and
 * stateEvents replays the current slot and tool state as a batch of events. LibevdevSource and
 * RawEventSource share one read contract: drain everything available now, append InputEvents
 * stamped in seconds, and report idle when the descriptor would block or gone when it fails or
 * ends. LibevdevSource keeps its syncing flag across calls, so a SYN_DROPPED recovery can span
 * several reads. RawEventSource keeps leftover bytes across calls, so a record split between reads
 * is put back together.
 */
#include "platform/linux/evdev_device.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vt {

// The decoder spells out the kernel's codes itself; they must be the kernel's.
static_assert(evdev::kEvSyn == EV_SYN && evdev::kEvKey == EV_KEY && evdev::kEvAbs == EV_ABS);
static_assert(evdev::kSynReport == SYN_REPORT && evdev::kSynMtReport == SYN_MT_REPORT &&
              evdev::kSynDropped == SYN_DROPPED);
static_assert(evdev::kAbsX == ABS_X && evdev::kAbsY == ABS_Y && evdev::kAbsMtSlot == ABS_MT_SLOT);
static_assert(evdev::kAbsMtTouchMajor == ABS_MT_TOUCH_MAJOR &&
              evdev::kAbsMtPositionX == ABS_MT_POSITION_X &&
              evdev::kAbsMtPositionY == ABS_MT_POSITION_Y &&
              evdev::kAbsMtTrackingId == ABS_MT_TRACKING_ID &&
              evdev::kAbsMtPressure == ABS_MT_PRESSURE && evdev::kAbsMtDistance == ABS_MT_DISTANCE);
static_assert(evdev::kBtnTouch == BTN_TOUCH && evdev::kBtnToolFinger == BTN_TOOL_FINGER &&
              evdev::kBtnToolDoubletap == BTN_TOOL_DOUBLETAP &&
              evdev::kBtnToolTripletap == BTN_TOOL_TRIPLETAP &&
              evdev::kBtnToolQuadtap == BTN_TOOL_QUADTAP &&
              evdev::kBtnToolQuinttap == BTN_TOOL_QUINTTAP);
static_assert(evdev::kPropPointer == INPUT_PROP_POINTER &&
              evdev::kPropDirect == INPUT_PROP_DIRECT && evdev::kPropSemiMt == INPUT_PROP_SEMI_MT);

namespace {

// Folds the kernel's seconds and microseconds into one double of seconds; 12 s and 250000 µs give
// 12.25.
InputEvent converted(const input_event& event) {
  return {static_cast<double>(event.input_event_sec) +
              static_cast<double>(event.input_event_usec) / 1e6,
          event.type, event.code, event.value};
}

}  // namespace

// Probes every absolute axis code up to ABS_MAX. libevdev returns null for axes the device lacks,
// so only present axes get an entry, each with its minimum, maximum and resolution.
DeviceDescription describeDevice(const libevdev* device) {
  DeviceDescription description;
  if (const char* name = libevdev_get_name(device)) description.name = name;
  for (unsigned code = 0; code <= ABS_MAX; ++code) {
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    if (info == nullptr) continue;
    description.axes[static_cast<std::uint16_t>(code)] = {info->minimum, info->maximum,
                                                          info->resolution};
  }
  // Each property becomes one bit of a 64-bit mask; the property < 64 bound keeps the shift
  // defined however large INPUT_PROP_MAX is.
  for (unsigned property = 0; property <= INPUT_PROP_MAX && property < 64; ++property) {
    if (libevdev_has_property(device, property)) {
      description.properties |= std::uint64_t{1} << property;
    }
  }
  return description;
}

bool isTouchpad(const libevdev* device) {
  return libevdev_has_event_code(device, EV_ABS, ABS_MT_POSITION_X) &&
         libevdev_has_event_code(device, EV_ABS, ABS_MT_POSITION_Y) &&
         libevdev_has_property(device, INPUT_PROP_POINTER) &&
         !libevdev_has_property(device, INPUT_PROP_DIRECT) &&
         !libevdev_has_event_code(device, EV_REL, REL_X);
}

std::vector<InputEvent> stateEvents(const libevdev* device, double time) {
  std::vector<InputEvent> events;
  auto add = [&](std::uint16_t type, std::uint16_t code, int value) {
    events.push_back({time, type, code, value});
  };
  // libevdev_get_num_slots gives -1 for a device without multi-touch slots, so the whole slot
  // block is skipped then.
  const int slots = libevdev_get_num_slots(device);
  if (slots > 0) {
    for (int slot = 0; slot < slots; ++slot) {
      // Each slot is selected first so the values after it belong to that slot, with the tracking
      // ID last; an empty slot reports tracking ID -1, as the kernel does for no contact.
      add(EV_ABS, ABS_MT_SLOT, slot);
      const auto index = static_cast<unsigned>(slot);
      // Optional per-slot axes are sent only when the device has them, so no code appears that the
      // description lacks.
      for (std::uint16_t code : {evdev::kAbsMtPositionX, evdev::kAbsMtPositionY,
                                 evdev::kAbsMtTouchMajor, evdev::kAbsMtDistance}) {
        if (libevdev_has_event_code(device, EV_ABS, code)) {
          add(EV_ABS, code, libevdev_get_slot_value(device, index, code));
        }
      }
      add(EV_ABS, ABS_MT_TRACKING_ID, libevdev_get_slot_value(device, index, ABS_MT_TRACKING_ID));
    }
    // Switches back to the device's current slot, so later events that omit ABS_MT_SLOT land where
    // the kernel means. With 5 slots and current slot 1, the replay ends at slot 4 and this
    // returns to 1.
    add(EV_ABS, ABS_MT_SLOT, libevdev_get_current_slot(device));
  }
  // Each finger-count key the device has follows the contacts, with its present up or down value.
  for (std::uint16_t tool :
       {evdev::kBtnToolFinger, evdev::kBtnToolDoubletap, evdev::kBtnToolTripletap,
        evdev::kBtnToolQuadtap, evdev::kBtnToolQuinttap}) {
    if (libevdev_has_event_code(device, EV_KEY, tool)) {
      add(EV_KEY, tool, libevdev_get_event_value(device, EV_KEY, tool));
    }
  }
  // The closing SYN_REPORT makes the whole batch one complete frame.
  add(EV_SYN, SYN_REPORT, 0);
  return events;
}

LibevdevSource::LibevdevSource(int descriptor, libevdev* device)
    : descriptor_(descriptor), device_(device) {}

// Frees the libevdev handle before closing the descriptor it reads from.
LibevdevSource::~LibevdevSource() {
  libevdev_free(device_);
  close(descriptor_);
}

InputEventSource::Status LibevdevSource::read(std::vector<InputEvent>& events) {
  for (;;) {
    input_event event{};
    // While syncing, libevdev is asked for its replay of state differences instead of the normal
    // queue.
    const unsigned flags = syncing_ ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL;
    const int status = libevdev_next_event(device_, flags, &event);
    if (status == LIBEVDEV_READ_STATUS_SUCCESS) {
      events.push_back(converted(event));
    } else if (status == LIBEVDEV_READ_STATUS_SYNC) {
      // The first is the SYN_DROPPED itself, which the replay that follows makes good.
      if (syncing_) events.push_back(converted(event));
      // From here, reads use the sync flag; libevdev returns the SYNC status for each replayed
      // event, which the line above now passes on.
      syncing_ = true;
    } else if (status == -EAGAIN) {
      // In normal mode -EAGAIN means the queue is drained. In sync mode it means the replay is
      // done, so the loop goes back to normal reads to collect events that arrived since.
      if (!syncing_) return Status::idle;
      syncing_ = false;  // the replay is complete
    } else if (status != -EINTR) {
      return Status::gone;  // -ENODEV: unplugged
    }
  }
}

// O_NONBLOCK makes read fail with EAGAIN instead of waiting; if the flags cannot be read, the
// descriptor is left as it is.
RawEventSource::RawEventSource(int descriptor) : descriptor_(descriptor) {
  const int flags = fcntl(descriptor_, F_GETFL);
  if (flags >= 0) fcntl(descriptor_, F_SETFL, flags | O_NONBLOCK);
}

RawEventSource::~RawEventSource() {
  close(descriptor_);
}

InputEventSource::Status RawEventSource::read(std::vector<InputEvent>& events) {
  // Room for 64 whole records per read call.
  unsigned char buffer[64 * sizeof(input_event)];
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
    // A zero-byte read is end of file, as when the writer of a test pipe closes it.
    if (count == 0) return Status::gone;
    if (count < 0) {
      if (errno == EINTR) continue;
      // EAGAIN means drained; any other error counts as the device gone.
      return errno == EAGAIN ? Status::idle : Status::gone;
    }
    // New bytes join the leftover from the previous read before being cut into records. With
    // 24-byte records (64-bit Linux), 50 buffered bytes give two events and keep 2 bytes for the
    // next read.
    partial_.insert(partial_.end(), buffer, buffer + count);
    std::size_t used = 0;
    for (; used + sizeof(input_event) <= partial_.size(); used += sizeof(input_event)) {
      input_event event{};
      std::memcpy(&event, partial_.data() + used, sizeof event);
      events.push_back(converted(event));
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(used));
  }
}

}  // namespace vt
