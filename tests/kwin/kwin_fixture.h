#pragma once

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QProcess>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <string>

#include "platform/kwin/kwin_session.h"

namespace vt::test {

// A running KWin with the program's script loaded, and real Wayland clients to work on.
class KWinFixture : public ::testing::Test {
 public:
  // A call to KWin's own D-Bus interfaces and its answer.
  static QDBusMessage callKWin(const QString& path, const QString& interface, const QString& method,
                               const QVariantList& arguments = {});
  // Turns the event loop until `done` holds or `wait` has passed; whether it held. For what
  // arrives other than through the script's reports (a client's output, the program's own
  // queue).
  static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds wait = kWait);

 protected:
  // Long enough for a loaded CI machine; only a failing test waits it out.
  static constexpr std::chrono::milliseconds kWait{15000};

  void SetUp() override;
  void TearDown() override;

  // Starts the test window with that title (or another client `program`, given the title, whose
  // window bears it) and waits until KWin reports it; its KWin id.
  std::string openWindow(const std::string& title, const char* program = VELKIN_KWIN_TEST_WINDOW);
  // KWin's own answer about a window (org.kde.KWin getWindowInfo), not the script's.
  static QVariantMap windowInfo(const std::string& id);
  // Waits until KWin's own answer about the window satisfies `done`.
  bool waitForInfo(const std::string& id, const std::function<bool(const QVariantMap&)>& done);
  static Rect frameOf(const QVariantMap& info);
  // What the `index`th client printed so far, and a wait until it has printed `text`.
  std::string output(std::size_t index);
  bool waitForOutput(std::size_t index, const std::string& text);

  std::unique_ptr<KWinSession> session;
  std::vector<std::unique_ptr<QProcess>> clients;
  std::vector<std::string> outputs;
};

}  // namespace vt::test
