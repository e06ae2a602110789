#pragma once

#include <cstdint>

namespace vt {

// The device-independent modifier masks of the event flags.
struct EventFlags {
  static constexpr std::uint64_t shift = 0x20000;
  static constexpr std::uint64_t control = 0x40000;
  static constexpr std::uint64_t option = 0x80000;
  static constexpr std::uint64_t command = 0x100000;
  // Caps Lock is on.
  static constexpr std::uint64_t capsLock = 0x10000;
  // The device bits telling the left key from the right one.
  static constexpr std::uint64_t leftControl = 0x1;
  static constexpr std::uint64_t leftShift = 0x2;
  static constexpr std::uint64_t rightShift = 0x4;
  static constexpr std::uint64_t leftCommand = 0x8;
  static constexpr std::uint64_t rightCommand = 0x10;
  static constexpr std::uint64_t leftOption = 0x20;
  static constexpr std::uint64_t rightOption = 0x40;
  static constexpr std::uint64_t rightControl = 0x2000;
};

// Synthetic keyboard input through the window server. Key codes are the desktop's virtual key
// codes (ANSI layout) and flags its 64-bit event flags: a device-independent mask per modifier
// (0x20000 shift, 0x40000 control, 0x80000 option, 0x100000 command) plus device bits telling the
// left key from the right one. Each event carries exactly the flags given. An event the system
// cannot create is dropped without a report.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // One key going down or up, entering the input stream as if typed; posting order is kept.
  virtual void postKey(int code, bool down, std::uint64_t flags) = 0;
  // The same event delivered to the one process `pid` only.
  virtual void postKeyToPid(int pid, int code, bool down, std::uint64_t flags) = 0;
  // A system-defined event (subtype 8, data2 -1) the system treats as a media or volume key:
  // `data1` is the key type times 65536 plus 0xA00 for the press or 0xB00 for the release, and
  // `flags` is 0xA00 or 0xB00 to match.
  virtual void postMediaKey(std::int64_t data1, std::uint64_t flags) = 0;
};

}  // namespace vt
