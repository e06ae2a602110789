#pragma once

#include <QWindow>
#include <cstdint>
#include <optional>

namespace vt::x11 {

// Small X11 requests Qt has no call for. Each does nothing (or answers nothing) when the program
// does not run on an X server, such as on Qt's offscreen platform in tests.

// The mouse buttons held down anywhere on the desktop: bit 0 left, bit 1 right, bit 2 middle.
std::optional<std::uint32_t> pressedMouseButtons();

// Whether a compositing manager draws the screen (so see-through window parts really are). True
// off X11, where the platform composites.
bool compositingManagerRunning();

// Fills the root window with one colour (0xRRGGBB on a true-colour screen); for desktop tests on
// a bare X server.
void setRootBackground(std::uint32_t rgb);

// Whether the window is one the window manager leaves alone (override-redirect).
bool isOverrideRedirect(WId window);

// Waits until the X server has handled every request sent so far (a picture put on screen
// included).
void roundTrip();

// Whether a system tray (the XEmbed tray's selection of the first screen) has an owner; nothing
// off X11.
std::optional<bool> systemTrayOwned();
// Has the X server send the program the MANAGER message a system tray broadcasts on the root
// window when it takes the selection (the program's other root-window events are kept); false
// off X11. `isSystemTrayManagerMessage` tells whether an xcb event is that message.
bool watchSystemTrayManager();
bool isSystemTrayManagerMessage(const void* xcbEvent);

}  // namespace vt::x11
