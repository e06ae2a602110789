#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_kind.h"
#include "actions/char_action.h"

namespace vt {

// How key combinations are shown to the user: with the Mac's key glyphs ("⌃⇧K") or with the
// key names PC keyboards carry ("Ctrl+Shift+K").
enum class KeyLabels { glyphs, names };

// What the built-in kinds do on one desktop: the key combinations they post, the letter bindings
// a first run starts with, and how combinations are shown. Bindings are stored and read in the
// same notation everywhere ("cmd" is the Command key on macOS and the Super key on Linux); only
// the combinations the program itself chooses differ, because each desktop has its own
// conventions (command-T for a new tab on macOS, control-T on Linux).
struct KeyProfile {
  // "macOS", "Linux" or "KDE Plasma", for the README table and messages.
  std::string name;
  // The combination each kind posts. For the desktop commands (show desktop, window overview,
  // application library, application windows) it is the one posted when the desktop offers no
  // direct call; for `quit` the one that asks the front application to quit; for the password
  // manager kinds the one posted when the binding has no value. Kinds without an entry post
  // nothing of their own.
  std::map<ActionKind, std::string> combinations;
  // The combination that opens a new window in most applications, and the applications (by
  // identifier) that use another one.
  std::string newWindow;
  std::map<std::string, std::string> newWindowExceptions;
  // The bindings a first run starts with, each enabled; the same identifiers for the whole run.
  std::vector<CharAction> defaults;
  KeyLabels labels = KeyLabels::glyphs;
  // The settings window's names for the kinds that do something else here than on macOS (the
  // file manager for the Finder, the window overview for Mission Control); the others keep
  // their shared title.
  std::map<ActionKind, std::string> titles;

  std::optional<std::string> combination(ActionKind kind) const;
  std::string newWindowKey(const std::string& identifier) const;
  // The kind's name in the settings window on this desktop.
  std::string title(ActionKind kind) const;
  // A stored combination as the user sees it on this desktop.
  std::string shown(std::string_view combination) const;

  static const KeyProfile& macOS();
  // The Linux desktops: GNOME's keys (shared by most others), and KDE Plasma's where the two
  // differ. Both start with the same bindings.
  static const KeyProfile& linuxDesktop();
  static const KeyProfile& kdePlasma();
  // The Linux profile for the desktops $XDG_CURRENT_DESKTOP names (lower case, "kde", "gnome").
  static const KeyProfile& forLinuxDesktops(const std::vector<std::string>& desktops);
};

}  // namespace vt
