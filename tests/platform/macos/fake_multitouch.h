#pragma once

// A stand-in for the platform's private multi-touch framework, built as a shared library with
// the tests. It exports the framework's functions (and the two array accessors its device list
// is read with) over a device list the test sets up, and lets the test send contact frames to
// the registered callbacks from any thread. A test reaches these controls by looking them up in
// the loaded library, so each build of the stand-in keeps its own devices.

extern "C" {

struct FakeMTDeviceSpec {
  int present;  // 0 leaves an empty entry in the list
  int family;
  int width;  // hundredths of a millimetre
  int height;
};

// Replaces the device list; with `listAvailable` 0 the framework lists nothing.
typedef void (*FakeMTConfigure)(const FakeMTDeviceSpec* specs, int count, int listAvailable);
// How many callbacks are registered on the device at `index` now, and whether it runs.
typedef int (*FakeMTRegistrations)(int index);
typedef int (*FakeMTRunning)(int index);
// Calls every callback registered on the device at `index` with `count` records, on the
// calling thread, and returns once they have all returned.
typedef void (*FakeMTDeliver)(int index, const void* records, int count);
}
