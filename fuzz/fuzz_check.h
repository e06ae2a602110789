#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep; a broken one stops the run like a crash, so the fuzzer
// keeps the input that broke it.
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::vt::fuzzCheckFailed(#condition, __FILE__, __LINE__))

namespace vt {

[[noreturn]] inline void fuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace vt
