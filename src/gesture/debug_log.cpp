/*
 * Sends each engine trace message to the listener. When the folder default is set, it also stamps
 * the line with local time and adds it to the log file from the log work queue. A file that is
 * absent, empty or has reached kReplaceAtBytes gets the new line written alone instead of
 * appended.
 */
#include "gesture/debug_log.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/main_queue.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

namespace vt {

DebugLog::DebugLog(const Clock& clock, const UserDefaults& defaults, Files& files, WorkQueue& queue)
    : clock_(clock), defaults_(defaults), files_(files), queue_(queue) {}

DebugLog& DebugLog::shared() {
  // Created on first use from the current platform's clock, defaults, files and log queue.
  static DebugLog* instance = [] {
    Platform& p = Platform::current();
    return new DebugLog(*p.clock, *p.defaults, *p.files, *p.logQueue);
  }();
  return *instance;
}

void DebugLog::log(const std::string& message) {
  shared().write(message);
}

const std::optional<std::string>& DebugLog::url() {
  if (!urlRead_) {
    urlRead_ = true;
    auto folder = defaults_.string(kFolderDefault);
    if (folder && !folder->empty()) url_ = joinPath(*folder, kFileName);
  }
  return url_;
}

std::string DebugLog::timestamp(double unixTime) {
  // std::localtime shares one buffer per process; the lock keeps stamps from other threads apart.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::time_t seconds = static_cast<std::time_t>(std::floor(unixTime));
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr) return "00-00 00:00:00";
  char text[32];
  std::strftime(text, sizeof text, "%m-%d %H:%M:%S", local);
  return text;
}

void DebugLog::write(const std::string& message) {
  if (listener_) listener_(message);
  const auto& path = url();
  if (!path) return;
  std::string line = timestamp(clock_.unixTime()) + " " + message + "\n";
  // The target path is captured by value, so the queued append does not read url_ later.
  queue_.async([this, line = std::move(line), target = *path] { append(line, target); });
}

void DebugLog::append(const std::string& line, const std::string& path) {
  auto size = files_.size(path);
  // E.g. a file of exactly 300000 bytes, or of 0 bytes, skips the append and goes to files_.write
  // with this line alone; a failed append falls through to the same write.
  if (size && *size >= 1 && *size < kReplaceAtBytes) {
    if (files_.append(path, line)) return;
  }
  files_.write(path, line);  // a failure loses the line, as intended
}

}  // namespace vt
