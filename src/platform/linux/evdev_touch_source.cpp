/*
 * Finds the touchpads among an input folder's event nodes and runs one reader thread per touchpad,
 * which feeds a decoder and hands frames to the main queue. scanTouchpads opens each eventN node
 * in number order and keeps those isTouchpad accepts as LibevdevSource objects, with their
 * description and a state replay. It also counts denied nodes so touchpadScanReason can explain an
 * empty result. EvdevTouchSource::start stops any earlier run, scans, and creates one Reader per
 * device, all posting through one shared Session. stop deactivates that session before destroying
 * the readers, whose destructors wake and join their threads.
 */
#include "platform/linux/evdev_touch_source.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <thread>

#include "platform/format.h"

namespace vt {

namespace fs = std::filesystem;

// The checks run in order: any touchpad means no reason, then a missing folder, then permission
// denials, then plain absence. Denials come before absence because an unreadable node might be the
// touchpad.
std::string touchpadScanReason(const std::string& folder, const ScanCounts& counts) {
  if (counts.touchpads > 0) return {};
  if (!counts.folderFound) {
    return formatted("트랙패드를 찾지 못했습니다: %s 폴더가 없습니다.", folder.c_str());
  }
  if (counts.denied > 0) {
    return formatted(
        "트랙패드를 열 수 없습니다: %s의 입력 장치 %d개를 읽을 권한이 없습니다. 사용자를 input "
        "그룹에 추가하고(sudo usermod -aG input $USER) 다시 로그인하거나, 패키지의 udev 규칙"
        "(70-velkintouch-touchpad.rules)을 설치하세요.",
        folder.c_str(), counts.denied);
  }
  return formatted("트랙패드를 찾지 못했습니다: %s에 멀티터치 트랙패드가 없습니다.",
                   folder.c_str());
}

TouchpadScan scanTouchpads(const std::string& folder) {
  TouchpadScan scan;
  ScanCounts counts;
  std::error_code error;
  counts.folderFound = fs::is_directory(folder, error);

  std::vector<std::pair<unsigned long, std::string>> nodes;  // event number, path
  if (counts.folderFound) {
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      const std::string name = it->path().filename().string();
      // Only event followed by digits counts. A bare "event" or "event3x" is skipped because
      // from_chars must consume every character after the prefix.
      if (name.rfind("event", 0) != 0) continue;
      unsigned long number = 0;
      const char* digits = name.data() + 5;
      const char* end = name.data() + name.size();
      auto [stop, failure] = std::from_chars(digits, end, number);
      if (failure != std::errc{} || stop != end) continue;
      nodes.emplace_back(number, it->path().string());
    }
  }
  // Sorting by number puts event2 before event10, which string order would not.
  std::sort(nodes.begin(), nodes.end());

  for (const auto& [number, path] : nodes) {
    // O_NONBLOCK lets libevdev's reads return -EAGAIN instead of blocking; O_CLOEXEC keeps the
    // node out of child processes.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
      // Only permission errors are counted; other open failures are passed over without a count.
      if (errno == EACCES || errno == EPERM) ++counts.denied;
      continue;
    }
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(descriptor, &device) < 0) {
      close(descriptor);
      continue;
    }
    if (!isTouchpad(device)) {
      libevdev_free(device);
      close(descriptor);
      continue;
    }
    // The state replay is taken now, stamped with time 0, before the source takes ownership of
    // descriptor and device.
    TouchpadDevice touchpad{path, describeDevice(device), nullptr, stateEvents(device, 0)};
    touchpad.source = std::make_unique<LibevdevSource>(descriptor, device);
    scan.devices.push_back(std::move(touchpad));
    ++counts.touchpads;
  }
  scan.failureReason = touchpadScanReason(folder, counts);
  return scan;
}

// Reads one device on a thread of its own until stopped or the device goes away.
class EvdevTouchSource::Reader {
 public:
  using Deliver = std::function<void(PadFrame frame)>;

  // If the wake pipe cannot be made, both ends stay -1; the thread then polls the device alone and
  // the destructor writes nothing.
  Reader(TouchpadDevice device, Deliver deliver)
      : device_(std::move(device)), deliver_(std::move(deliver)) {
    if (pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    // The thread starts only after device_, deliver_ and wake_ are set, because run reads them.
    thread_ = std::thread([this] { run(); });
  }

  // A byte in the pipe wakes the poll, and the write is retried when interrupted. The join waits
  // for run to return before the pipe ends are closed.
  ~Reader() {
    if (wake_[1] >= 0) {
      const char byte = 1;
      while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
      }
    }
    thread_.join();
    for (int end : wake_) {
      if (end >= 0) close(end);
    }
  }

  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  const std::string& path() const { return device_.path; }

 private:
  void run() {
    pthread_setname_np(pthread_self(), "touchpad");
    EvdevDecoder decoder(device_.description);
    double lastTime = 0;
    // Remembers each event's time, so the final lifts of a vanished device carry the last time
    // seen.
    auto feed = [&](const InputEvent& event) {
      lastTime = event.time;
      for (PadFrame& frame : decoder.feed(event)) deliver_(std::move(frame));
    };
    // The initial state is decoded before any read, so fingers already down at start are known.
    for (const InputEvent& event : device_.initialState) feed(event);

    std::vector<InputEvent> events;
    for (;;) {
      pollfd waits[2] = {{device_.source->descriptor(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
      // Polls the device alone when the wake pipe is missing; any wait error other than EINTR ends
      // the thread.
      if (poll(waits, wake_[0] >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // The wake end is checked first, so a stop request wins over pending input.
      if (waits[1].revents != 0) return;  // stop
      if (waits[0].revents == 0) continue;
      events.clear();
      const InputEventSource::Status status = device_.source->read(events);
      for (const InputEvent& event : events) feed(event);
      // Events read before the device vanished are decoded first; then every finger still down is
      // lifted at the last event's time.
      if (status == InputEventSource::Status::gone) {
        for (PadFrame& frame : decoder.liftAll(lastTime)) deliver_(std::move(frame));
        return;
      }
    }
  }

  TouchpadDevice device_;
  Deliver deliver_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

EvdevTouchSource::EvdevTouchSource(MainQueue& queue, Scanner scanner)
    : queue_(queue), scanner_(std::move(scanner)) {}

EvdevTouchSource::~EvdevTouchSource() {
  stop();
}

bool EvdevTouchSource::start() {
  stop();
  TouchpadScan scan = scanner_();
  if (scan.devices.empty()) {
    // A scanner that returns neither devices nor a reason gets the plain no-touchpad message for
    // /dev/input.
    reason_ = scan.failureReason.empty() ? touchpadScanReason("/dev/input", {true, 0, 0})
                                         : scan.failureReason;
    return false;
  }
  reason_.clear();
  // A new session for each start; every reader's callback holds it by shared pointer, so it lives
  // as long as posts still refer to it.
  session_ = std::make_shared<Session>();
  for (TouchpadDevice& device : scan.devices) {
    readers_.push_back(
        std::make_unique<Reader>(std::move(device), [this, session = session_](PadFrame frame) {
          post(queue_, session, std::move(frame.touches), frame.pad);
        }));
  }
  return true;
}

void EvdevTouchSource::stop() {
  // The session is deactivated first, which also covers frames a reader posts before its join.
  if (session_) session_->active = false;
  session_.reset();
  readers_.clear();  // each joins its thread
}

std::vector<std::string> EvdevTouchSource::devicePaths() const {
  std::vector<std::string> paths;
  for (const auto& reader : readers_) paths.push_back(reader->path());
  return paths;
}

}  // namespace vt
