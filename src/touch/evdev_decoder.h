#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "touch/touch_point.h"

namespace vt {

// The kernel input event codes the touchpad decoder understands. The values are the kernel's
// (linux/input-event-codes.h), which the logic cannot include; the Linux reader checks that they
// agree.
namespace evdev {
inline constexpr std::uint16_t kEvSyn = 0x00;
inline constexpr std::uint16_t kEvKey = 0x01;
inline constexpr std::uint16_t kEvAbs = 0x03;

inline constexpr std::uint16_t kSynReport = 0;
inline constexpr std::uint16_t kSynMtReport = 2;
inline constexpr std::uint16_t kSynDropped = 3;

inline constexpr std::uint16_t kAbsX = 0x00;
inline constexpr std::uint16_t kAbsY = 0x01;
inline constexpr std::uint16_t kAbsMtSlot = 0x2f;
inline constexpr std::uint16_t kAbsMtTouchMajor = 0x30;
inline constexpr std::uint16_t kAbsMtPositionX = 0x35;
inline constexpr std::uint16_t kAbsMtPositionY = 0x36;
inline constexpr std::uint16_t kAbsMtTrackingId = 0x39;
inline constexpr std::uint16_t kAbsMtPressure = 0x3a;
inline constexpr std::uint16_t kAbsMtDistance = 0x3b;

inline constexpr std::uint16_t kBtnTouch = 0x14a;
inline constexpr std::uint16_t kBtnToolFinger = 0x145;
inline constexpr std::uint16_t kBtnToolQuinttap = 0x148;
inline constexpr std::uint16_t kBtnToolDoubletap = 0x14d;
inline constexpr std::uint16_t kBtnToolTripletap = 0x14e;
inline constexpr std::uint16_t kBtnToolQuadtap = 0x14f;

// Device property bits (INPUT_PROP_*).
inline constexpr unsigned kPropPointer = 0;
inline constexpr unsigned kPropDirect = 1;
inline constexpr unsigned kPropSemiMt = 3;
}  // namespace evdev

// One kernel input event with its time in seconds.
struct InputEvent {
  double time = 0;
  std::uint16_t type = 0;
  std::uint16_t code = 0;
  std::int32_t value = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The range of one absolute axis; resolution is in units per millimetre, 0 when not reported.
struct AxisInfo {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t resolution = 0;
  friend bool operator==(const AxisInfo&, const AxisInfo&) = default;
};

// What the decoder needs to know of a touchpad: its absolute axes by code, and its properties.
struct DeviceDescription {
  std::string name;
  std::map<std::uint16_t, AxisInfo> axes;
  std::uint64_t properties = 0;  // bit n set: INPUT_PROP n

  const AxisInfo* axis(std::uint16_t code) const;
  bool hasProperty(unsigned property) const {
    return property < 64 && (properties >> property & 1U) != 0;
  }
  // Both multi-touch position axes are present and span a range.
  bool hasPositionAxes() const;
};

// Turns the event stream of one multi-touch touchpad into touch frames, one per SYN_REPORT that
// has something to say: a contact is down, or one has just lifted.
//
// A contact's id is its tracking id; its state is 3 on its first frame, 4 while it stays down and
// 5 on the frame it lifts, after which it is gone. When the last finger lifts, the frame that
// shows it lifting is followed by an empty one: every finger is up. x runs 0..1 from left to right
// and y 0..1 from the near edge to the far one (the kernel's y grows toward the user, so it is
// flipped); both are clamped, as pads report a little beyond their ranges. The pad size comes from
// the position axes' resolution, or is 130 x 82 mm when either has none.
//
// Contact size (`major`) is brought to the scale of the gesture thresholds, where a fingertip is
// about 5 and a thumb above 10: pads that give the size axis a resolution report a narrow blob
// width, counted at kMajorPerResolvedMM per millimetre; pads without one report it in position
// units (the kernel's convention), about the finger's real footprint, counted at
// kMajorPerSurfaceMM per millimetre of the pad. Without a size axis `major` is 0.
//
// Both kernel protocols are read. With slots (protocol B) each slot keeps its values until they
// change, because the kernel resends only changes, even across a new tracking id; a slot is a
// contact once it has a tracking id and both coordinates, and is not touching while
// ABS_MT_DISTANCE is above 0 (hovering). When the BTN_TOOL_* finger count is larger than the
// device's slot count, placeholder contacts (ids -2, -3, ...) at the real contacts' centroid
// make up the difference, so a frame always shows as many fingers as are on the pad. Without
// slots (the anonymous protocol A) each SYN_MT_REPORT closes one contact; a contact of size 0 is
// a finger leaving and is skipped, and contacts without a tracking id are matched to the
// previous frame's nearest ones (within kAnonymousMatchMM) to keep their ids.
//
// After SYN_DROPPED everything up to and including the next SYN_REPORT is discarded; the slots
// keep what they knew (the best guess when the device cannot be asked) and decoding resumes.
class EvdevDecoder {
 public:
  static constexpr double kMajorPerResolvedMM = 2.0;
  static constexpr double kMajorPerSurfaceMM = 0.5;
  static constexpr double kAnonymousMatchMM = 30.0;
  static constexpr std::int32_t kFirstPlaceholderId = -2;
  static constexpr int kMaxSlots = 64;

  explicit EvdevDecoder(const DeviceDescription& device);

  // Takes one event; returns the frames it completes: none, one, or a lifting frame and the
  // empty one after it.
  std::vector<PadFrame> feed(const InputEvent& event);
  // Ends every contact at once (the device went away): the frames of every finger lifting, or
  // none when nothing was down. Slots and ids are forgotten.
  std::vector<PadFrame> liftAll(double time);

  Size padSize() const { return pad_; }
  // Conversions of raw axis values, exposed for the tests of the scale.
  double normalisedX(std::int32_t raw) const;
  double normalisedY(std::int32_t raw) const;
  double major(std::int32_t raw) const { return raw * majorScale_; }

 private:
  // The last value of each per-contact axis; the kernel resends a value only when it changes.
  struct Values {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t major = 0;
    std::int32_t distance = 0;
    bool hasX = false;
    bool hasY = false;
    bool hasMajor = false;
    // Takes the value when `code` is one of these axes.
    void set(std::uint16_t code, std::int32_t value);
  };
  struct Slot {
    std::int32_t trackingId = -1;
    Values values;
  };
  struct Anonymous {
    std::optional<std::int32_t> trackingId;
    Values values;
  };
  struct Contact {
    std::int32_t id = 0;
    double x = 0;
    double y = 0;
    double major = 0;
  };

  void setAbs(std::uint16_t code, std::int32_t value);
  void closeAnonymous();
  std::vector<Contact> slotContacts() const;
  std::vector<Contact> anonymousContacts();
  void addPlaceholders(std::vector<Contact>& contacts) const;
  int toolCount() const;
  std::vector<PadFrame> finishFrame(double time, const std::vector<Contact>& current);

  AxisInfo xAxis_;
  AxisInfo yAxis_;
  Size pad_ = kDefaultPadSize;
  double majorScale_ = 0;
  bool slotted_ = true;
  int slotLimit_ = 0;  // the device's slot count, 0 when it does not say

  std::vector<Slot> slots_;
  int currentSlot_ = 0;
  Anonymous pending_;
  std::vector<Anonymous> reported_;
  std::vector<Contact> lastAnonymous_;
  std::int32_t nextAnonymousId_ = 1;
  std::uint32_t tools_ = 0;  // bit n: the tool key for n + 1 fingers is held
  bool dropping_ = false;
  std::vector<Contact> previous_;
};

// Decodes a whole recording.
std::vector<PadFrame> decodeEvents(const DeviceDescription& device,
                                   const std::vector<InputEvent>& events);

}  // namespace vt
