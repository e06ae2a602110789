#pragma once

#include <map>
#include <optional>
#include <string>

#include "actions/action_kind.h"

namespace vt {

// The key combinations the built-in kinds post on one desktop. Bindings are stored and read in
// the same notation everywhere ("cmd" is the Command key on macOS and the Super key on Linux);
// only the combinations the program itself chooses differ, because each desktop has its own
// conventions (command-T for a new tab on macOS, control-T on Linux).
struct KeyProfile {
  // "macOS" or "Linux", for the README table and messages.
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

  std::optional<std::string> combination(ActionKind kind) const;
  std::string newWindowKey(const std::string& identifier) const;

  static const KeyProfile& macOS();
  static const KeyProfile& linuxDesktop();
};

}  // namespace vt
