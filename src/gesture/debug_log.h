#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vt {

class Clock;
class Files;
class UserDefaults;
class WorkQueue;

// The optional trace of the engine's decisions in "touch.log", in the folder named by the user
// default "projectPath". Off when that default is not set. Writing formats the line on the
// caller's thread and appends it on the serial log queue; file errors are swallowed.
class DebugLog {
 public:
  static constexpr const char* kFolderDefault = "projectPath";
  static constexpr const char* kFileName = "touch.log";
  static constexpr std::uint64_t kReplaceAtBytes = 300000;

  DebugLog(const Clock& clock, const UserDefaults& defaults, Files& files, WorkQueue& queue);

  static DebugLog& shared();
  // Shorthand for `shared().write(message)`.
  static void log(const std::string& message);

  void write(const std::string& message);
  // The file operation run on the log queue.
  void append(const std::string& line, const std::string& path);

  // The local-time stamp "MM-dd HH:mm:ss" for a Unix time.
  static std::string timestamp(double unixTime);

  // Where lines go, or absent when logging is off. Read from the defaults on first use only.
  const std::optional<std::string>& url();

  // Told every message as it is written, whether or not a file is set (the replay tool prints
  // them).
  void setListener(std::function<void(const std::string& message)> listener) {
    listener_ = std::move(listener);
  }

 private:
  const Clock& clock_;
  const UserDefaults& defaults_;
  Files& files_;
  WorkQueue& queue_;
  bool urlRead_ = false;
  std::optional<std::string> url_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace vt
