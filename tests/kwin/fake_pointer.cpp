#include "kwin/fake_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

namespace vt::test {
namespace {

// The first version with absolute pointer motion.
constexpr std::uint32_t kAbsoluteVersion = 3;

}  // namespace

static_assert(FakePointer::kLeftButton == BTN_LEFT && FakePointer::kRightButton == BTN_RIGHT);

FakePointer::FakePointer() : input_(kAbsoluteVersion, "move the pointer", "moves and clicks") {}

void FakePointer::moveTo(double x, double y) {
  if (!isAvailable()) return;
  org_kde_kwin_fake_input_pointer_motion_absolute(input_.fakeInput(), wl_fixed_from_double(x),
                                                  wl_fixed_from_double(y));
  // A round trip: KWin has taken the motion before the test goes on.
  wl_display_roundtrip(input_.display());
}

void FakePointer::click(std::uint32_t button) {
  press(button, true);
  press(button, false);
}

void FakePointer::press(std::uint32_t button, bool down) {
  if (!isAvailable()) return;
  org_kde_kwin_fake_input_button(
      input_.fakeInput(), button,
      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  wl_display_roundtrip(input_.display());
}

}  // namespace vt::test
