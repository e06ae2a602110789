#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vt {

class Files;

// Runs `saveForever` in a child process on real files whose application-support folder is
// `folder`, and kills the child with SIGKILL once it has reported `savesBeforeKill` finished
// saves through `saved`; the kill lands wherever the child then is, most likely inside the next
// save when saves are long. Returns whether the child died by that signal.
using SaveLoop = std::function<void(Files& files, const std::function<void()>& saved)>;
bool killDuringSaves(const std::string& folder, std::uint32_t savesBeforeKill,
                     const SaveLoop& saveForever);

}  // namespace vt
