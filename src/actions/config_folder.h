#pragma once

#include <string>

namespace vt {

class Files;

// The program's own folder inside the per-user application-support folder, "VelkinTouch".
// Created on every ask, so a folder removed while running comes back at the next save.
std::string configFolder(Files& files);

}  // namespace vt
