#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hand.h"
#include "program_run.h"

namespace vt::e2e {

constexpr double kWait = 15;  // seconds; the program starts, plays and quits in a few

// The signals that quit the program as its menu does (a service manager's SIGTERM, Ctrl+C, the
// end of the session), each alone, and one with a second sent while the program quits.
struct QuitSignals {
  const char* what;
  std::vector<int> sent;
};
const std::vector<QuitSignals>& quitSignals();

// A key a client received, as the user would name it.
struct ReceivedKey {
  char letter = 0;  // lower case
  bool control = false;
  bool shift = false;
  bool alt = false;
};

// The desktop the end-to-end cases run on, and the pretend application's window on it: the same
// cases run on an X server with its window manager and on KWin, each answering through its own
// means (the window manager's frames and the client's X events; KWin's getWindowInfo and what the
// Wayland client prints).
class Desktop {
 public:
  // The desktop of this test program, or null with the reason in `whyNot`; `skip` says whether
  // a missing desktop skips the test (the X11 suite run without a display) or fails it.
  static std::unique_ptr<Desktop> open(std::string& whyNot, bool& skip);
  virtual ~Desktop() = default;

  // Opens the application's window with `geometry` (its content on X11, its frame on KWin),
  // focused; false with the reason in `whyNot`.
  virtual bool openClient(const Rect& geometry, std::string& whyNot) = 0;
  // The middle of the window, in the screen's pixels (where a hand rests the pointer).
  virtual Point clientCentre() = 0;
  // The window's frame as the window manager or KWin has it now.
  virtual std::optional<Rect> frame() = 0;
  // Where a maximized window goes.
  virtual Rect workArea() = 0;
  // Waits, letting the desktop's answers in, until `state` holds or `seconds` pass.
  virtual bool waitFor(const std::function<bool()>& state, double seconds) = 0;
  // Whether the client has received the key so far, with exactly those modifiers.
  virtual bool clientReceived(const ReceivedKey& key) = 0;
  // The presses of the pointer's button (1 left, 3 right) the client has received.
  virtual int buttonPresses(unsigned button) = 0;
  // What the window and the client showed, for a failure.
  virtual std::string report() = 0;
  // What the program needs in its environment on this desktop.
  virtual void prepare(ProgramRun& run) = 0;
};

// A window of a pretend application, focused, with the program playing a recording in a folder
// of its own.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override;

  // The hand begins by resting the pointer on the window.
  Hand hand();
  std::optional<Rect> frame() { return desktop->frame(); }
  Rect workArea() { return desktop->workArea(); }
  bool waitFor(const std::function<bool()>& state) { return desktop->waitFor(state, kWait); }
  // Waits for the window manager to give the window this frame.
  bool frameBecomes(const Rect& expected) {
    return waitFor([&] { return frame() == expected; });
  }
  // The program ends by itself with status 0 after the recording's last line.
  void expectCleanExit();
  std::string report();

  std::unique_ptr<Desktop> desktop;
  ProgramRun run;  // ends before the desktop's client goes
  std::optional<Rect> start;
  Point centre;
};

}  // namespace vt::e2e
