#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vt {

// Everything a letter binding can do. The declaration order is the order of `allActionKinds()`
// and of the kind picker; each kind's identity and stored form is its raw value, the case name.
enum class ActionKind {
  newTab,
  closeTab,
  reopenTab,
  refresh,
  quit,
  hide,
  fullScreen,
  minimize,
  zoom,
  maximize,
  maximizeLeft,
  maximizeRight,
  unmaximize,
  showDesktop,
  missionControl,
  launchpad,
  appWindows,
  appSwitcher,
  captureClipboard,
  captureFile,
  onePasswordFill,
  onePasswordQuick,
  newDoc,
  openDoc,
  save,
  copy,
  paste,
  playPause,
  nextTrack,
  previousTrack,
  volumeUp,
  volumeDown,
  browser,
  finder,
  openApp,
  openFile,
  openWebsite,
  shortcut,
};

// The case name, e.g. "openApp"; also the kind's identity in lists and pickers.
std::string_view rawValue(ActionKind kind);
// The kind whose raw value is exactly `raw` (case-sensitive); none otherwise.
std::optional<ActionKind> actionKindFromRaw(std::string_view raw);

// The Korean name shown in the settings window.
std::string_view title(ActionKind kind);
// Whether the settings row offers a value field (app, file, address or combination).
bool needsValue(ActionKind kind);
// Whether the value is a key combination the settings row can record from the keyboard.
bool recordsKey(ActionKind kind);
// The combination posted when such a binding's value is empty; none for most kinds.
std::optional<std::string_view> defaultKey(ActionKind kind);

// All kinds in declaration order.
const std::vector<ActionKind>& allActionKinds();
// The kind picker's eight groups, each in declaration order; together they hold every kind once.
const std::vector<std::vector<ActionKind>>& actionKindGroups();

}  // namespace vt
