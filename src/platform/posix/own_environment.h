#pragma once

#include <vector>

namespace vt {

// Settings the program makes in its own environment because its toolkit reads them from there
// (which platform to run on, which decorations to draw). They are the program's choices for
// itself, not the user's, so the programs it starts do not inherit them.
//
// Sets `name` to `value` unless the user set it already (the user's choice stays, and is passed
// on as before). Call before other threads start.
void setForThisProgramOnly(const char* name, const char* value);

// The environment for a program started now: this program's, without what
// `setForThisProgramOnly` set. The pointers are into the environment itself; use them before it
// changes.
std::vector<char*> environmentForChildren();

}  // namespace vt
