#pragma once

#include <QColor>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/status_menu.h"
#include "platform/qt/tray_hosts.h"

namespace vt {

// The status-bar item on a Linux desktop: a system-tray icon with the status menu. It draws the
// menu model and hands picks back to it; the model decides what they do. Keys shown beside the
// items use the platform's command modifier (Ctrl), and a left click opens the same menu, as the
// status bar does where the behaviour was first defined.
//
// The tray icon is made once a tray is there (`TrayHosts`), however late it comes: made before,
// it would never reach a panel that starts after the program. With no tray `kNoTrayMs` after
// `show`, `onNoTray` runs once, so the program can say so and offer its own way to quit.
class QtStatusItem : public QObject {
 public:
  static constexpr int kNoTrayMs = 5000;

  explicit QtStatusItem(StatusMenu& model, QObject* parent = nullptr);
  ~QtStatusItem() override;

  // Shows the icon in the tray, now or once a tray appears.
  void show();
  bool hasTray() const { return tray_ != nullptr; }
  std::function<void()> onNoTray;
  int noTrayMs = kNoTrayMs;
  std::function<void()> onTrayFound;
  // Where the icon is on the screen; empty without a tray or before the tray placed it.
  QRect place() const;
  // Opens the menu at a point of the screen (Qt coordinates), as a click on the icon does.
  void popUp(const QPoint& at);

  QMenu* menu() { return menu_.get(); }
  // Null until a tray is there.
  QSystemTrayIcon* trayIcon() { return tray_.get(); }
  // The icon drawn, in the tray or waiting for one.
  const QIcon& icon() const { return icon_; }
  QString toolTip() const { return toolTip_; }

  // The shortcut drawn for a key equivalent: "," becomes Ctrl+",", "q" Ctrl+Q.
  static QKeySequence shortcutFor(const std::string& keyEquivalent);
  // The icon's ink on a panel of that colour: white on a dark one, black on a light one.
  static QColor inkFor(const QColor& ground);
  // The ink the icon is drawn in now.
  QColor ink() const { return inkShown_; }
  // Reads the panel under the icon again and redraws the icon for it.
  void updateIcon();

 protected:
  // Qt only matches shortcuts of menus reachable from a window; a tray menu is not, so the keys
  // drawn beside the items are matched here while the menu is open.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makeTray();
  void sync();
  void rebuild();
  QColor panelInk() const;

  // Grounds lighter than this take black ink.
  static constexpr double kDarkGround = 0.5;
  static constexpr int kPanelCheckDelayMs = 500;

  StatusMenu& model_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  TrayHosts hosts_;
  QTimer noTrayTimer_;
  QIcon icon_;
  QString toolTip_;
  std::vector<QAction*> actions_;  // one per model row; separators too
  QColor inkShown_;
  bool dimmedShown_ = false;
  bool iconSet_ = false;
  bool shown_ = false;
};

}  // namespace vt
