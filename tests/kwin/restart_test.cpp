// The program on KWin: it loads its script at start, and a run that was killed leaves a script
// behind that the next start replaces, but no file: the script's file goes once KWin has read it.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "kwin/kwin_fixture.h"

namespace vt::test {
namespace {

bool scriptLoaded() {
  QDBusMessage answer = KWinFixture::callKWin(
      QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
      QStringLiteral("isScriptLoaded"), {QString::fromLatin1(KWinSession::kPluginName)});
  return !answer.arguments().isEmpty() && answer.arguments().front().toBool();
}

bool isEmpty(const QTemporaryDir& folder) {
  return QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(KWinRestart, AKilledProgramsScriptIsReplacedAtTheNextStartAndRemovedAtExit) {
  ASSERT_FALSE(scriptLoaded());
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The program's own temporary folder, to see what it leaves there.
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  environment.insert(QStringLiteral("TMPDIR"), temporary.path());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VELKIN_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(KWinFixture::waitFor(scriptLoaded, std::chrono::milliseconds(10000)))
      << "the program did not load its script";
  ASSERT_TRUE(
      KWinFixture::waitFor([&] { return isEmpty(temporary); }, std::chrono::milliseconds(10000)))
      << "the script's file stayed";
  ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
  ASSERT_TRUE(program.waitForFinished());
  EXPECT_TRUE(scriptLoaded());  // nobody removed it

  // The next start takes over: its script reports to it, not to the dead program, and goes on
  // running commands with its file gone.
  const std::optional<QByteArray> tmpdir =
      qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
  qputenv("TMPDIR", temporary.path().toLocal8Bit());
  std::string failure;
  auto session = KWinSession::start(std::chrono::milliseconds(5000), &failure);
  if (tmpdir)
    qputenv("TMPDIR", *tmpdir);
  else
    qunsetenv("TMPDIR");
  ASSERT_TRUE(session) << failure;
  EXPECT_TRUE(isEmpty(temporary));
  EXPECT_EQ(session->state().screens.size(), 1u);
  const unsigned long long before = session->state().seq;
  session->send(kwincommand::activate("no such window"));
  EXPECT_TRUE(session->waitUntil([&] { return session->state().seq > before; },
                                 std::chrono::milliseconds(5000)));
  session.reset();
  EXPECT_FALSE(scriptLoaded());
}

}  // namespace
}  // namespace vt::test
