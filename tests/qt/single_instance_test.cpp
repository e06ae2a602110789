#include "platform/qt/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>

namespace vt {
namespace {

constexpr uid_t kNobody = 65534;

TEST(SingleInstance, ASecondLaunchHandsItsRequestToTheFirst) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("velkin.socket"));
  SingleInstance first(path);
  QList<QByteArray> requests;
  first.onRequest = [&](const QByteArray& request) { requests.push_back(request); };
  ASSERT_EQ(first.claim(SingleInstance::kOpenSettings), SingleInstance::Claim::first);
  EXPECT_TRUE(first.isListening());
  EXPECT_EQ(first.problem(), QString());

  SingleInstance second(path);
  EXPECT_EQ(second.claim(SingleInstance::kOpenSettings), SingleInstance::Claim::handedOver);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !requests.isEmpty(); }, 2000));
  EXPECT_EQ(requests, QList<QByteArray>{QByteArray(SingleInstance::kOpenSettings)});
}

TEST(SingleInstance, ASocketLeftBehindByACrashDoesNotKeepTheProgramFromStarting) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("velkin.socket"));
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  SingleInstance instance(path);
  EXPECT_EQ(instance.claim(SingleInstance::kOpenSettings), SingleInstance::Claim::first);
  EXPECT_TRUE(instance.isListening());
}

// The socket's folder is the user's alone: a missing one is made so, any other is refused, and
// the program then runs on its own and says why, without talking to whatever is in there.
TEST(SingleInstance, TheSocketLivesOnlyInAFolderOfTheUsersOwnThatNobodyElseMayEnter) {
  QTemporaryDir root;
  struct Case {
    const char* why;
    std::function<void(const QString& folder)> make;  // none: the folder is missing
    bool accepted;
  };
  const Case cases[] = {
      {"missing", nullptr, true},
      {"the user's own, mode 700", [](const QString& f) { ::mkdir(qPrintable(f), 0700); }, true},
      {"open to others", [](const QString& f) { ::mkdir(qPrintable(f), 0755); }, false},
      {"open to the group", [](const QString& f) { ::mkdir(qPrintable(f), 0770); }, false},
      {"another user's",
       [](const QString& f) {
         ::mkdir(qPrintable(f), 0700);
         // Only root can give a folder away; any other user sees this case as a folder open to
         // others, which is refused the same way.
         if (::chown(qPrintable(f), ::geteuid() == kNobody ? 0 : kNobody, -1) != 0)
           ::chmod(qPrintable(f), 0755);
       },
       false},
      {"a link to a private folder",
       [&root](const QString& f) {
         const QString target = root.filePath(QStringLiteral("target"));
         ::mkdir(qPrintable(target), 0700);
         ASSERT_EQ(::symlink(qPrintable(target), qPrintable(f)), 0);
       },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const QString folder = root.filePath(QStringLiteral("runtime-%1").arg(++n));
    if (c.make) c.make(folder);
    const QString path = folder + QStringLiteral("/velkin.socket");
    // Whoever made a folder that is refused listens there, and would take the request and end
    // this copy if it were asked.
    const int foreign = c.accepted ? -1 : ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!c.accepted) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, qPrintable(path), sizeof(address.sun_path) - 1);
      ASSERT_EQ(::bind(foreign, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
      ASSERT_EQ(::listen(foreign, 4), 0);
    }
    SingleInstance instance(path);
    EXPECT_EQ(instance.claim(SingleInstance::kOpenSettings), SingleInstance::Claim::first);
    EXPECT_EQ(instance.isListening(), c.accepted);
    EXPECT_EQ(instance.problem().isEmpty(), c.accepted) << qPrintable(instance.problem());
    if (!c.accepted) {
      EXPECT_TRUE(instance.problem().contains(folder));
    }
    if (c.accepted) {
      struct stat info {};
      ASSERT_EQ(::lstat(qPrintable(folder), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      EXPECT_EQ(info.st_uid, ::geteuid());
    }
    if (foreign >= 0) ::close(foreign);
  }
}

TEST(SingleInstance, WithoutARuntimeFolderItsOwnFolderIsMadeInTheTemporaryOne) {
  QTemporaryDir temporary;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmp = qgetenv("TMPDIR");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", QFile::encodeName(temporary.path()));
  const QString path = SingleInstance::defaultSocketPath();
  const QString folder = temporary.path() + QStringLiteral("/velkintouch-%1").arg(::geteuid());
  EXPECT_EQ(path, folder + QStringLiteral("/velkintouch.socket"));
  {
    SingleInstance instance(path);
    EXPECT_EQ(instance.claim(SingleInstance::kOpenSettings), SingleInstance::Claim::first);
    EXPECT_TRUE(instance.isListening()) << qPrintable(instance.problem());
    EXPECT_EQ(QFileInfo(folder).permissions() & QFileDevice::ReadOther, 0);
  }
  if (runtime.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", runtime);
  if (tmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmp);
}

// A copy that holds the lock and never answers (hung while starting) ends a later launch with
// a message after a short wait, never a launch that hangs with it.
TEST(SingleInstance, ALockThatStaysTakenEndsTheLaunchWithAMessage) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("velkin.socket"));
  QLockFile held(path + QStringLiteral(".lock"));
  ASSERT_TRUE(held.tryLock(0));
  SingleInstance instance(path, 200);
  EXPECT_EQ(instance.claim(SingleInstance::kOpenSettings), SingleInstance::Claim::busy);
  EXPECT_FALSE(instance.isListening());
  EXPECT_TRUE(instance.problem().contains(path + QStringLiteral(".lock")))
      << qPrintable(instance.problem());
}

}  // namespace
}  // namespace vt
