#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vt {

class Files;

// Runs `saveForever` in a child process on real files in a new temporary folder and kills it
// with SIGKILL six times, each time at a random moment in or around one of its file writes
// (the seed is in the failure message); the first kill comes after one whole save. After each
// kill `check` gets what each of `fileNames` in the configuration folder holds; a missing file
// fails the test.
void killWhileSaving(const std::function<void(Files& files)>& saveForever,
                     const std::vector<std::string>& fileNames,
                     const std::function<void(const std::string& bytes)>& check);

}  // namespace vt
