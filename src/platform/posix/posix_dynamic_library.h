#pragma once

#include "platform/dynamic_library.h"

namespace vt {

// dlopen with immediate binding. A loaded library is closed when its object goes.
class PosixDynamicLibraries : public DynamicLibraries {
 public:
  std::unique_ptr<DynamicLibrary> open(const std::string& path) override;
};

}  // namespace vt
