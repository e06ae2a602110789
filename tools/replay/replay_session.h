#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/app_launcher.h"
#include "app/app_delegate.h"
#include "app/settings_window_host.h"
#include "linux_desktop.h"
#include "platform/sim/sim_desktop_notifications.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_touch_source.h"
#include "quiet_panels.h"
#include "touch/recording.h"

namespace vt {

// Which program a replay runs as: the one the simulated desktop describes (the default), or the
// Linux program with its key combinations, first-run bindings and desktop entries.
enum class ReplayDesktop { standard, linuxDesktop };

// One run of the program on the simulated desktop, fed from a recording. The desktop it starts
// with: one 1440 x 900 screen whose visible frame leaves 25 points at the top for a menu bar,
// the application "Test" (com.example.test, pid 4242) in front with one window at (200, 150),
// 800 x 600 (top-left origin), and the pointer at that window's centre.
//
// What the program does is printed one line each, in order:
//   log <message>            every diagnostic line (logging is always on here)
//   key <notation>           a key combination posted system-wide
//   key-pid <pid> <notation> a key combination posted to one process
//   window <x> <y> <w> <h>   a geometry write of a window (whole points, top-left origin)
//   run <program> <args...>  a process started
//   open <target>            a file or address opened
//   media <type>             a media key
//   dock <notification>      a Dock command
//   trace <transition>       with `trace()` only: a change of the engine's or window mode's state
class ReplaySession {
 public:
  static constexpr int kTestPid = 4242;
  static constexpr double kScreenWidth = 1440;
  static constexpr double kScreenHeight = 900;
  static constexpr double kMenuBarHeight = 25;
  static constexpr Rect kTestWindow{{200, 150}, {800, 600}};
  // Time the clock keeps running after the last event, so pending timers (the "?" of a failed
  // recognition, app follow-ups) finish.
  static constexpr double kSettleSeconds = 2.0;

  // `configFolder`: the configuration folder to use; absent: a new empty one (defaults apply).
  ReplaySession(std::ostream& out, const std::optional<std::string>& configFolder,
                ReplayDesktop desktop = ReplayDesktop::standard);
  ~ReplaySession();
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  void run(std::vector<RecordedEvent> events);
  // The same a piece at a time: each event in time order, then `finish` once.
  void play(RecordedEvent event);
  void finish();
  // Strokes from now on train `letter` instead of being recognised.
  void train(const std::string& letter);
  // From now on every change of the gesture engine's mode and of window mode is printed too,
  // in its place among the other lines: "trace engine: idle → two fingers → undecided".
  void trace();

  // Whether a record line is one the tool prints (as it is).
  static bool printed(std::string_view recordLine);

 private:
  void buildDesktop();
  void deliver(RecordedEvent& event);
  void moveTimeTo(double recordingTime);

  // The replay has no settings window to show.
  class NoSettingsWindow : public SettingsWindowHost {
   public:
    void create(std::function<void()>) override {}
    void show() override {}
  };

  std::ostream& out_;
  SimPlatform sim_;
  QuietPanels panels_;
  std::unique_ptr<OpenCommandLaunching> launching_;
  SimTouchSource touchSource_{sim_.time};
  SimDesktopNotifications notifications_;
  std::unique_ptr<SimLinuxDesktop> linux_;
  NoSettingsWindow settingsWindow_;
  std::unique_ptr<AppDelegate> app_;
  double origin_ = 0;
};

}  // namespace vt
