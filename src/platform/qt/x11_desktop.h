#pragma once

#include <QWindow>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vt::x11 {

// Small X11 requests Qt has no call for. Each does nothing (or answers nothing) when the program
// does not run on an X server, such as on Qt's offscreen platform in tests.

// The mouse buttons held down anywhere on the desktop: bit 0 left, bit 1 right, bit 2 middle.
std::optional<std::uint32_t> pressedMouseButtons();

// Asks the window manager to show the window on every workspace and to leave it out of task
// bars and pagers. Must be called while the window is not mapped (before it is shown); Qt keeps
// these states when it adds its own on mapping.
void keepOnEveryWorkspace(WId window);

// Fills the root window with one colour (0xRRGGBB on a true-colour screen); for desktop tests on
// a bare X server.
void setRootBackground(std::uint32_t rgb);

// The window's _NET_WM_STATE atoms by name, and its _NET_WM_DESKTOP (for checking the above on a
// real window manager).
std::vector<std::string> windowStates(WId window);
std::optional<std::uint32_t> windowDesktop(WId window);

}  // namespace vt::x11
