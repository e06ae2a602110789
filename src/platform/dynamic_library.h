#pragma once

#include <memory>
#include <string>

namespace vt {

// A shared library loaded at run time. Symbols found through it include those of the libraries
// it depends on.
class DynamicLibrary {
 public:
  // An exported function, to be cast to its real type before calling.
  using Symbol = void (*)();

  virtual ~DynamicLibrary() = default;
  // The function exported under `name`, or null.
  virtual Symbol symbol(const std::string& name) const = 0;
};

class DynamicLibraries {
 public:
  virtual ~DynamicLibraries() = default;
  // Loads the library at `path` with every symbol bound at once, so a library that cannot be
  // used fails here rather than at its first call. Null when it cannot be loaded.
  virtual std::unique_ptr<DynamicLibrary> open(const std::string& path) = 0;
};

}  // namespace vt
