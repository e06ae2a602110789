// The running applications and the desktop command on a real KWin.
#include <gtest/gtest.h>

#include <QDBusVariant>

#include "kwin/kwin_fixture.h"
#include "platform/function_lookup.h"
#include "platform/kwin/kwin_applications.h"
#include "platform/linux/x11_desktop_commands.h"

namespace vt::test {
namespace {

// Asks KWin for its showingDesktop property; a reply with no arguments, such as an error reply,
// counts as not showing.
bool showingDesktop() {
  QDBusMessage answer = KWinFixture::callKWin(
      QStringLiteral("/KWin"), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"), {QStringLiteral("org.kde.KWin"), QStringLiteral("showingDesktop")});
  return !answer.arguments().isEmpty() &&
         answer.arguments().front().value<QDBusVariant>().variant().toBool();
}

using KWinApplications = KWinFixture;

TEST_F(KWinApplications, ListsHidesAndActivatesTheApplicationsOfTheWindows) {
  const std::string first = openWindow("velkin app one");
  const std::string second = openWindow("velkin app two");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == second; }, kWait));
  KWinRunningApplications applications(*session);

  // The second window opened is the active one, so it heads the front-to-back list.
  const std::vector<RunningApp> list = applications.list();
  ASSERT_EQ(list.size(), 2u);
  const int secondPid = session->state().window(second)->pid;
  EXPECT_EQ(list.front()->processIdentifier(), secondPid);  // front to back
  // Named by the window's application id, which Qt takes from the program's file name.
  EXPECT_EQ(list.front()->bundleIdentifier(), "velkin_kwin_test_window");
  ASSERT_TRUE(applications.frontmost());
  EXPECT_EQ(applications.frontmost()->processIdentifier(), secondPid);
  EXPECT_EQ(applications.frontmost(), list.front());  // the same object while it runs

  // back is the first window's application, so hiding it shows up as the first window minimized in
  // KWin's own info.
  RunningApp back = list.back();
  EXPECT_FALSE(back->isActive());
  EXPECT_TRUE(back->activate());
  EXPECT_TRUE(session->waitUntil([&] { return back->isActive(); }, kWait));
  EXPECT_TRUE(back->hide());
  EXPECT_TRUE(session->waitUntil([&] { return back->isHidden(); }, kWait));
  EXPECT_TRUE(waitForInfo(first, [](const QVariantMap& info) {
    return info.value(QStringLiteral("minimized")).toBool();
  }));

  // clients.front() is the first window's process, the one behind back.
  clients.front()->kill();
  clients.front()->waitForFinished();
  EXPECT_TRUE(back->isTerminated());
}

// The lookup answers only the dock notification call, and that call accepts only the show-desktop
// command; each accepted call toggles KWin's state, so two calls turn it on and then off again.
TEST_F(KWinApplications, ShowDesktopTogglesKWinsOwn) {
  KWinDesktopCommands commands;
  auto call = commands.lookup(FunctionLookup::kDockNotificationCall);
  ASSERT_TRUE(call);
  EXPECT_FALSE(commands.lookup("something else"));
  EXPECT_FALSE(call({"another notification"}));
  ASSERT_FALSE(showingDesktop());
  EXPECT_TRUE(call({X11DesktopCommands::kShowDesktop}));
  // KWin changes the property after its own work, hence the wait rather than a check at once.
  EXPECT_TRUE(session->waitUntil(showingDesktop, kWait));
  EXPECT_TRUE(call({X11DesktopCommands::kShowDesktop}));
  EXPECT_TRUE(session->waitUntil([] { return !showingDesktop(); }, kWait));
}

}  // namespace
}  // namespace vt::test
