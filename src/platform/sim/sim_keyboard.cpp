/*
 * Collects simulated key and media-key posts in order and records only presses, in shortcut
 * notation where one exists.
 */
#include "platform/sim/sim_keyboard.h"

#include <string>

#include "actions/shortcut.h"
#include "platform/format.h"

namespace vt {
namespace {

std::string notation(int code, std::uint64_t flags) {
  // Codes outside 16 bits, or codes with no shortcut spelling, fall back to the raw form. For
  // example, code 300000 with flags 0x100 gives "#300000 flags 0x100".
  if (code >= 0 && code <= 0xFFFF) {
    if (auto text = Shortcut::string(static_cast<std::uint16_t>(code), flags)) return *text;
  }
  return formatted("#%d flags 0x%llx", code, static_cast<unsigned long long>(flags));
}

constexpr std::int64_t kPressState = 0xA;

}  // namespace

void SimKeyboard::postKey(int code, bool down, std::uint64_t flags) {
  add({code, down, flags, std::nullopt});
}

void SimKeyboard::postKeyToPid(int pid, int code, bool down, std::uint64_t flags) {
  add({code, down, flags, pid});
}

void SimKeyboard::add(SimKeyEvent event) {
  // Releases and modifier keys are still stored but not recorded.
  if (event.down && !Shortcut::isModifierKey(event.code)) {
    if (event.pid)
      record_.add(formatted("key-pid %d ", *event.pid) + notation(event.code, event.flags));
    else
      record_.add("key " + notation(event.code, event.flags));
  }
  events_.push_back(event);
}

void SimKeyboard::postMediaKey(std::int64_t data1, std::uint64_t flags) {
  // Bits 8 to 15 of data1 hold the key state, and only kPressState is recorded, with the key taken
  // from bits 16 up; every media event is stored either way.
  if (((data1 >> 8) & 0xFF) == kPressState)
    record_.add(formatted("media %lld", static_cast<long long>(data1 >> 16)));
  mediaEvents_.push_back({data1, flags});
}

}  // namespace vt
