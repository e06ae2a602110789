/*
 * Wraps dlopen and dlsym. open loads a library with every symbol bound at once and returns an
 * owning object, or null when dlopen fails; that object's destructor calls dlclose.
 */
#include "platform/posix/posix_dynamic_library.h"

#include <dlfcn.h>

namespace vt {
namespace {

class PosixDynamicLibrary : public DynamicLibrary {
 public:
  explicit PosixDynamicLibrary(void* handle) : handle_(handle) {}
  ~PosixDynamicLibrary() override { dlclose(handle_); }
  // Copying is refused because two copies would each close the same handle.
  PosixDynamicLibrary(const PosixDynamicLibrary&) = delete;
  PosixDynamicLibrary& operator=(const PosixDynamicLibrary&) = delete;

  Symbol symbol(const std::string& name) const override {
    // POSIX guarantees a function's address survives the trip through void*.
    return reinterpret_cast<Symbol>(dlsym(handle_, name.c_str()));
  }

 private:
  void* handle_;
};

}  // namespace

std::unique_ptr<DynamicLibrary> PosixDynamicLibraries::open(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW);
  if (handle == nullptr) return nullptr;
  return std::make_unique<PosixDynamicLibrary>(handle);
}

}  // namespace vt
