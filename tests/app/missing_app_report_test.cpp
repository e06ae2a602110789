/*
 * Checks that MissingAppReport logs every report of a missing application but shows a desktop
 * notification only the first time each name is reported. It uses simulated notifications and a
 * lambda that collects the log lines.
 */
#include "app/missing_app_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_desktop_notifications.h"

namespace vt {
namespace {

TEST(MissingAppReport, LogsEveryTimeAndNotifiesOnceForEachApplication) {
  SimDesktopNotifications notifications;
  std::vector<std::string> lines;
  MissingAppReport report(notifications, [&](const std::string& line) { lines.push_back(line); });
  report.report("x-scheme-handler/mailto");
  report.report("x-scheme-handler/mailto");
  report.report("파일 관리자");
  EXPECT_EQ(lines, (std::vector<std::string>{"앱을 찾을 수 없음: x-scheme-handler/mailto",
                                             "앱을 찾을 수 없음: x-scheme-handler/mailto",
                                             "앱을 찾을 수 없음: 파일 관리자"}));
  // Three reports of two distinct names give two notifications, because the repeated mailto
  // handler is logged again but not notified again.
  ASSERT_EQ(notifications.shown.size(), 2u);
  EXPECT_EQ(notifications.shown[0].first, "앱을 찾을 수 없습니다");
  EXPECT_EQ(notifications.shown[0].second,
            "x-scheme-handler/mailto\n설정 창에서 이 글자의 동작을 바꾸거나 앱을 설치하세요.");
  // substr(0, 17) counts bytes. In UTF-8 the five Korean syllables take three bytes each, plus the
  // space and the newline, which makes 17.
  EXPECT_EQ(notifications.shown[1].second.substr(0, 17), "파일 관리자\n");
}

}  // namespace
}  // namespace vt
