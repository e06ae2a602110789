// The program on KWin: it loads its script at start, and a run that was killed leaves a script
// behind that the next start replaces.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusMessage>
#include <QProcess>

#include "kwin/kwin_fixture.h"

namespace vt::test {
namespace {

bool scriptLoaded() {
  QDBusMessage answer = KWinFixture::callKWin(
      QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
      QStringLiteral("isScriptLoaded"), {QString::fromLatin1(KWinSession::kPluginName)});
  return !answer.arguments().isEmpty() && answer.arguments().front().toBool();
}

TEST(KWinRestart, AKilledProgramsScriptIsReplacedAtTheNextStartAndRemovedAtExit) {
  ASSERT_FALSE(scriptLoaded());
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VELKIN_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(KWinFixture::waitFor(scriptLoaded, std::chrono::milliseconds(10000)))
      << "the program did not load its script";
  ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
  ASSERT_TRUE(program.waitForFinished());
  EXPECT_TRUE(scriptLoaded());  // nobody removed it

  // The next start takes over: its script reports to it, not to the dead program.
  std::string failure;
  auto session = KWinSession::start(std::chrono::milliseconds(5000), &failure);
  ASSERT_TRUE(session) << failure;
  EXPECT_EQ(session->state().screens.size(), 1u);
  session.reset();
  EXPECT_FALSE(scriptLoaded());
}

}  // namespace
}  // namespace vt::test
