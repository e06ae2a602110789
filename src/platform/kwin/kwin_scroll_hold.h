#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace vt {

// Holds back the touchpad's scrolling on KWin while a letter is drawn: Wayland lets no client
// drop other clients' input, but KWin's input-device D-Bus objects (/org/kde/KWin/InputDevice/
// <device>, interface org.kde.KWin.InputDevice) let the session switch a touchpad's two-finger
// scrolling off and on, and libinput ends a running scroll when the method changes. Main thread.
//
// Only touchpads whose two-finger scrolling is on are switched off, and exactly those are switched
// back on. KWin keeps the setting in the user's configuration, so what was switched off is written
// to `stateFile` (0600) before it is switched off. The note goes only once every device it names
// has its scrolling on again (read back from KWin): a device that is not there yet (a touchpad
// plugged in later, a KWin still starting its input) or that refuses stays owed, noted, and is
// tried again whenever KWin announces a device of that name, and at the next start. A holder made
// while the note is there (the program died holding, or a give-back failed) gives those back first.
class KWinScrollHold {
 public:
  static constexpr const char* kKWinService = "org.kde.KWin";
  // The note names at most this many devices; a machine has a handful of touchpads.
  static constexpr std::size_t kMostDevices = 32;
  // A note longer than this was not written by us (kMostDevices short names fit many times over).
  static constexpr std::size_t kLongestNote = 16 * 1024;

  using Log = std::function<void(const std::string&)>;

  // `service` is the bus name of KWin's input devices (another only in tests). `log` is told
  // what became of scrolling owed from before (the diagnostic log and standard error when empty).
  KWinScrollHold(std::string stateFile, QString service = QString::fromLatin1(kKWinService),
                 Log log = {});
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
  // The devices whose scrolling is still to be given back: not there or not answering so far.
  const std::vector<std::string>& owed() const { return owed_; }

  // The device names of a note's text, at most kMostDevices (the first ones), entries that are
  // no device name left out; nothing when the text is no note (garbled, or too long to be one).
  static std::optional<std::vector<std::string>> parseNote(std::string_view text);

 private:
  std::vector<std::string> touchpadsScrollingWithTwoFingers();
  bool setTwoFingerScrolling(const std::string& device, bool on, QString* error = nullptr);
  bool giveBack(const std::string& device);
  void payOwed();
  void deviceAdded(const std::string& device);
  // Rewrites the note for what is held and owed now, or removes it when nothing is.
  void updateNote();
  bool writeState(const std::vector<std::string>& devices);

  std::string stateFile_;
  QString service_;
  Log log_;
  std::vector<std::string> held_;
  std::vector<std::string> owed_;
  std::unique_ptr<QObject> watch_;  // KWin's announcements of new devices
};

}  // namespace vt
