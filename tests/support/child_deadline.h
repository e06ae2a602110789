#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vt {

// Runs `work` in a child process and gives back the text it returned, or nothing when it had not
// finished after `seconds` (the child is then killed). For reads that might wait for ever or
// never end: a fault shows as a failed expectation instead of a test that hangs or eats memory.
std::optional<std::string> inChildWithin(double seconds, const std::function<std::string()>& work);

}  // namespace vt
