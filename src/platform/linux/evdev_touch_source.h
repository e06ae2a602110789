#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/evdev_device.h"
#include "platform/main_queue.h"
#include "platform/touch_source.h"

namespace vt {

// One touchpad ready to be read.
struct TouchpadDevice {
  std::string path;
  DeviceDescription description;
  std::unique_ptr<InputEventSource> source;
  std::vector<InputEvent> initialState;  // fed to the decoder before the first read
};

struct TouchpadScan {
  std::vector<TouchpadDevice> devices;
  std::string failureReason;  // set when `devices` is empty
};

// What a look through an input folder came to, for the words of its failure.
struct ScanCounts {
  bool folderFound = false;
  int denied = 0;     // event nodes the user may not open
  int touchpads = 0;  // touchpads opened
};

// Why no touchpad could be started, for the user; empty when one was.
std::string touchpadScanReason(const std::string& folder, const ScanCounts& counts);

// Opens every touchpad among `folder`/event*, in number order.
TouchpadScan scanTouchpads(const std::string& folder = "/dev/input");

// The computer's touchpads through the kernel's evdev interface. Each device is read on a thread
// of its own ("touchpad"), which decodes its events into frames and posts them to the main
// queue; `onFrame` is called there. A device that goes away mid-touch is reported as every
// finger lifting.
class EvdevTouchSource : public TouchSource {
 public:
  using Scanner = std::function<TouchpadScan()>;

  explicit EvdevTouchSource(
      MainQueue& queue, Scanner scanner = [] { return scanTouchpads(); });
  ~EvdevTouchSource() override;
  EvdevTouchSource(const EvdevTouchSource&) = delete;
  EvdevTouchSource& operator=(const EvdevTouchSource&) = delete;

  bool start() override;
  // Ends every reader thread and waits for it; frames already posted are dropped on arrival.
  void stop() override;
  std::string failureReason() const override { return reason_; }

  // Paths of the devices being read.
  std::vector<std::string> devicePaths() const;

 private:
  class Reader;

  MainQueue& queue_;
  Scanner scanner_;
  std::shared_ptr<Session> session_;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::string reason_;
};

}  // namespace vt
