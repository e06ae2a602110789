#pragma once

#include <QDBusConnection>
#include <QString>
#include <string>
#include <vector>

namespace vt {

// Holds back the touchpad's scrolling on KWin while a letter is drawn: Wayland lets no client
// drop other clients' input, but KWin's input-device D-Bus objects (/org/kde/KWin/InputDevice/
// <device>, interface org.kde.KWin.InputDevice) let the session switch a touchpad's two-finger
// scrolling off and on, and libinput ends a running scroll when the method changes. Main thread.
//
// Only touchpads whose two-finger scrolling is on are switched off, and exactly those are switched
// back on. KWin keeps the setting in the user's configuration, so what was switched off is written
// to `stateFile` (0600) before it is switched off, and the file goes once all is given back; a
// holder made while the file is there (the program died holding) gives those back first.
class KWinScrollHold {
 public:
  static constexpr const char* kKWinService = "org.kde.KWin";

  // `service` is the bus name of KWin's input devices (another only in tests).
  KWinScrollHold(std::string stateFile, QString service = QString::fromLatin1(kKWinService));
  // Gives back whatever is held.
  ~KWinScrollHold();
  KWinScrollHold(const KWinScrollHold&) = delete;
  KWinScrollHold& operator=(const KWinScrollHold&) = delete;

  // Switches two-finger scrolling off (true) or gives it back (false); repeated calls change
  // nothing.
  void hold(bool on);
  bool isHolding() const { return !held_.empty(); }
  // The devices switched off now, by their system names ("event5").
  const std::vector<std::string>& held() const { return held_; }

 private:
  std::vector<std::string> touchpadsScrollingWithTwoFingers();
  bool setTwoFingerScrolling(const std::string& device, bool on);
  void giveBack(const std::vector<std::string>& devices);
  bool writeState(const std::vector<std::string>& devices);

  std::string stateFile_;
  QString service_;
  std::vector<std::string> held_;
};

}  // namespace vt
