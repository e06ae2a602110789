#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "actions/key_profile.h"
#include "desktop_support.h"
#include "settings_window_fixture.h"
#include "support/linux_applications.h"

namespace vt {
namespace {

using SettingsScreenshots = SettingsWindowFixture;

// The window as the desktop shows it, with the window manager's frame.
QPixmap grabWindow(QWidget& window) {
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  return desktop::grabSettled(window.frameGeometry());
}

TEST_F(SettingsScreenshots, CalibratingWhileARowRecordsAShortcut) {
  desktop::paintDesktopBackground();
  config.setActions(Config::defaults());
  std::vector<CharAction> actions = config.actions();
  actions.emplace(actions.begin() + 3, "K", ActionKind::shortcut, "ctrl+shift+k");
  actions[5].enabled = false;
  config.setActions(actions);
  liveState.setSpreadMM(33.6);
  present();
  window->move(QGuiApplication::primaryScreen()->availableGeometry().center() -
               window->rect().center());

  QTest::mouseClick(window->calibrateButton(), Qt::LeftButton);
  for (double spread : {12.0, 13.5, 11.8, 12.6}) view.calibration().sample(spread, 5);
  view.table().selectRow(action(1).id);
  QTest::mouseClick(row(3).valueButton(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(view.recording().row());
  ASSERT_TRUE(window->calibrationPanel()->isVisible());
  desktop::save(grabWindow(*window), QStringLiteral("settings-calibrating.png"));
}

TEST_F(SettingsScreenshots, TrainingALetterWithItsPreviewOpen) {
  desktop::paintDesktopBackground();
  config.setActions(Config::defaults());
  present();
  window->move(QGuiApplication::primaryScreen()->availableGeometry().center() -
               window->rect().center());
  view.training().start(action(0).letter);
  view.training().hoverLetter(action(0).id);
  settle();
  PreviewPopover& popover = window->table()->popover();
  ASSERT_TRUE(popover.isVisible());
  popover.drawing().freezeAt(1.0);  // part way through drawing the letter in
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
  const QRect area = window->frameGeometry().united(popover.geometry());
  desktop::save(desktop::grabSettled(area), QStringLiteral("settings-training.png"));
}

// A laptop screen of 1280 × 720: the window takes the height there is and its content scrolls.
TEST_F(SettingsScreenshots, OnASmallScreen) {
  desktop::paintDesktopBackground();
  config.setActions(Config::defaults());
  present();
  const QRect screen(QGuiApplication::primaryScreen()->availableGeometry().topLeft(),
                     QSize(1280, 720));
  window->resize(window->width(), screen.height() - QtSettingsWindow::kFrameAllowance);
  window->move(screen.center() - window->rect().center());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window->scrollArea()->verticalScrollBar()->isVisible(); }));
  EXPECT_LE(window->frameGeometry().height(), screen.height());
  desktop::save(desktop::grabSettled(screen), QStringLiteral("settings-1280x720.png"));
}

// A first run on a Linux desktop that has a mail program and none of the other applications the
// bindings name: each row reads as one name, and the table fits the window.
class LinuxFirstRunScreenshot : public EngineFixture {
 protected:
  LinuxApplications apps{*this};
  QtKeyMonitors keys;
  SettingsView view{apps.settings(settingsServices(*this, engine, keys)), {}};
};

TEST_F(LinuxFirstRunScreenshot, BindingsTable) {
  desktop::paintDesktopBackground();
  config.setActions(KeyProfile::linuxDesktop().defaults);
  QtSettingsWindow window(view, [] {});
  window.present();
  window.move(QGuiApplication::primaryScreen()->availableGeometry().center() -
              window.rect().center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.table()->rowsArea()->horizontalScrollBar()->maximum(), 0);
  desktop::save(grabWindow(window), QStringLiteral("settings-linux-first-run.png"));
}

}  // namespace
}  // namespace vt
