#pragma once

#include <QColor>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>
#include <vector>

#include "app/status_menu.h"

namespace vt {

// The status-bar item on a Linux desktop: a system-tray icon with the status menu. It draws the
// menu model and hands picks back to it; the model decides what they do. Keys shown beside the
// items use the platform's command modifier (Ctrl), and a left click opens the same menu, as the
// status bar does where the behaviour was first defined.
class QtStatusItem : public QObject {
 public:
  explicit QtStatusItem(StatusMenu& model, QObject* parent = nullptr);
  ~QtStatusItem() override;

  // Shows the icon in the tray (the tray may appear later; Qt then docks it).
  void show();
  // Opens the menu at a point of the screen (Qt coordinates), as a click on the icon does.
  void popUp(const QPoint& at);

  QMenu* menu() { return menu_.get(); }
  QSystemTrayIcon* trayIcon() { return tray_.get(); }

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
  void sync();
  void rebuild();
  QColor panelInk() const;

  // Grounds lighter than this take black ink.
  static constexpr double kDarkGround = 0.5;
  static constexpr int kPanelCheckDelayMs = 500;

  StatusMenu& model_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::vector<QAction*> actions_;  // one per model row; separators too
  QColor inkShown_;
  bool dimmedShown_ = false;
  bool iconSet_ = false;
};

}  // namespace vt
