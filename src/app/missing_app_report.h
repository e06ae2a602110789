#pragma once

#include <functional>
#include <set>
#include <string>

namespace vt {

class DesktopNotifications;

// Tells the user that the application a binding asks for cannot be found, so that a letter never
// does nothing in silence: a log line every time, and a notification bubble the first time for
// each application in a run (a user who draws the letter again has already been told).
class MissingAppReport {
 public:
  static constexpr const char* kLogPrefix = "앱을 찾을 수 없음: ";
  static constexpr const char* kTitle = "앱을 찾을 수 없습니다";
  static constexpr const char* kAdvice = "설정 창에서 이 글자의 동작을 바꾸거나 앱을 설치하세요.";

  MissingAppReport(DesktopNotifications& notifications,
                   std::function<void(const std::string& line)> log);

  void report(const std::string& what);

 private:
  DesktopNotifications& notifications_;
  std::function<void(const std::string&)> log_;
  std::set<std::string> told_;
};

}  // namespace vt
