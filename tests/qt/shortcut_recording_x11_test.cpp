// Recording a key combination in the settings window on a real X server, as a person does it:
// a click on the row's button, a pause, then the keys, all through the server. While a row
// records, the program's event tap holds the whole keyboard, which the server announces to the
// focused window as a focus change; the recording must outlast that.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "actions/key_profile.h"
#include "desktop_support.h"
#include "gesture/event_blocker.h"
#include "platform/linux/x11_event_tap_adapter.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_main_queue.h"
#include "settings/settings_texts.h"
#include "settings/settings_view.h"
#include "support/engine_fixture.h"
#include "support/settings_services.h"
#include "ui/settings_style.h"
#include "ui/settings_window.h"

namespace vt {
namespace {

using look::qs;

// The settings window over the program's own event blocker on the display's event tap.
class X11ShortcutRecording : public EngineFixture {
 protected:
  // Long enough for anything the grab sets off to have happened; a person takes longer.
  static constexpr int kPauseMs = 500;

  void SetUp() override {
    ASSERT_TRUE(blocker.start()) << "no event tap on this display";
    config.setActions({CharAction("K", ActionKind::shortcut, "ctrl+t")});
    window = std::make_unique<QtSettingsWindow>(*view, [] {});
    window->present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    if (window) window->close();
    // The window and the view give the keyboard back through the tap; the tap's thread calls the
    // blocker until the tap is gone.
    window.reset();
    view.reset();
    tap.reset();
  }

  QPushButton& button() { return *window->table()->row(config.actions().at(0).id)->valueButton(); }
  QString label() { return button().text(); }

  // Clicks the row's recorder button and waits as a person would before typing.
  void clickRecordAndPause() {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    desktop::clickAt(button().mapToGlobal(button().rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->recording().row().has_value(); }, 5000));
    QTest::qWait(kPauseMs);
    ASSERT_TRUE(view->recording().row()) << "recording ended by itself";
    EXPECT_EQ(label(), qs(texts::kRecording));
  }

  SystemClock clock;
  QtMainQueue mainQueue;
  std::unique_ptr<X11EventTapAdapter> tap = std::make_unique<X11EventTapAdapter>(clock, mainQueue);
  EventBlocker blocker{clock, mainQueue, *tap};
  QtKeyMonitors keys;
  std::unique_ptr<SettingsView> view = std::make_unique<SettingsView>(
      settingsServices(*this, engine, keys, &blocker), std::vector<std::string>{});
  std::unique_ptr<QtSettingsWindow> window;
};

TEST_F(X11ShortcutRecording, KeysTypedAfterAPauseBecomeTheBinding) {
  clickRecordAndPause();
  desktop::typeKeys({"Control_L", "Shift_L", "k"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->recording().row(); }, 5000));
  EXPECT_EQ(config.actions().at(0).value, "ctrl+shift+k");
  const QString shown = qs(view->keys().shown("ctrl+shift+k"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return label() == shown; }, 2000)) << label().toStdString();
}

TEST_F(X11ShortcutRecording, EscapeAfterAPauseCancels) {
  clickRecordAndPause();
  desktop::typeKeys({"Escape"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->recording().row(); }, 5000));
  EXPECT_EQ(config.actions().at(0).value, "ctrl+t");
}

// Another window taking the focus (here by a click on it) is the user leaving: the keys typed
// next are meant for it.
TEST_F(X11ShortcutRecording, AnotherWindowActivatedEndsIt) {
  QWidget other;
  other.setWindowTitle(QStringLiteral("other"));
  other.resize(200, 120);
  other.move(window->frameGeometry().right() + 40, window->y());
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  window->present();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  clickRecordAndPause();
  desktop::clickAt(other.mapToGlobal(other.rect().center()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->recording().row(); }, 5000));
  EXPECT_EQ(config.actions().at(0).value, "ctrl+t");
}

}  // namespace
}  // namespace vt
