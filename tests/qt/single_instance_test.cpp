#include "platform/qt/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace vt {
namespace {

TEST(SingleInstance, ASecondLaunchHandsItsRequestToTheFirst) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("velkin.socket"));
  SingleInstance first(path);
  QList<QByteArray> requests;
  first.onRequest = [&](const QByteArray& request) { requests.push_back(request); };
  ASSERT_TRUE(first.claim(SingleInstance::kOpenSettings));

  SingleInstance second(path);
  EXPECT_FALSE(second.claim(SingleInstance::kOpenSettings));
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
  EXPECT_TRUE(instance.claim(SingleInstance::kOpenSettings));
}

}  // namespace
}  // namespace vt
