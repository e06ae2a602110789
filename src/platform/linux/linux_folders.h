#pragma once

#include <string>

namespace vt {

// The user's home folder: $HOME, or the password database's entry when it is unset.
std::string linuxHomeFolder();
// The per-user configuration folder: $XDG_CONFIG_HOME, or ~/.config when it is unset or not an
// absolute path (as the XDG base directory rules say).
std::string linuxConfigHome();
// $TMPDIR or /tmp.
std::string linuxTemporaryFolder();

}  // namespace vt
