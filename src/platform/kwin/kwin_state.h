#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace vt {

// One window as the program's KWin script describes it. Frames are in KWin's logical
// coordinates (origin at the top-left of the desktop, y down), title bar and borders included.
struct KWinWindow {
  std::string id;  // KWin's internal id, stable for the window's life
  int pid = 0;
  std::string caption;
  Rect frame;
  bool minimized = false;
  bool fullScreen = false;
  bool maximizedHorizontally = false;
  bool maximizedVertically = false;
  bool dialog = false;
  bool maximizable = true;
  std::string resourceClass;
  std::string desktopFile;
};

// One output: its whole area and the part a maximized window fills (without panels).
struct KWinScreen {
  Rect frame;
  Rect maximizeArea;
};

// What KWin last told of the desktop.
struct KWinState {
  int api = 0;  // 5 for Plasma 5.27, 6 for Plasma 6
  // The last batch of commands the script had run when it made this snapshot.
  unsigned long long seq = 0;
  std::string active;
  // The program's window-mode surface while KWin shows it (none otherwise). The program's own
  // windows are never among `windows`.
  std::string surface;
  Point cursor;
  std::vector<KWinScreen> screens;
  std::vector<KWinWindow> windows;  // front to back

  const KWinWindow* window(const std::string& id) const;
  // The front window whose frame holds the point (not minimized); none over the desktop.
  const KWinWindow* windowAt(Point point) const;
  // The origin of accessibility space: the first output's top-left corner.
  Point primaryOrigin() const;
  double primaryHeight() const;
};

// The program's link to its script in KWin, as the adapters see it.
class KWinConnection {
 public:
  virtual ~KWinConnection() = default;
  // The last snapshot, with the frames the program wrote since already in place: KWin answers
  // asynchronously, and a read after a write should see the write.
  virtual const KWinState& state() const = 0;
  // Queues a command (`kwincommand::`) for the script; commands run in the order sent.
  virtual void send(const std::string& command) = 0;
  // Notes a frame written, until a snapshot made after the script ran the write comes in.
  virtual void expectFrame(const std::string& id, const Rect& frame) = 0;
};

// Reads a snapshot the script sent; nothing when the text is not one (missing or mistyped
// fields of a window drop that window, never the rest).
std::optional<KWinState> parseKWinState(const std::string& text);
// Reads the pointer position the script sent as "[x, y]".
std::optional<Point> parseKWinPoint(const std::string& text);

// Commands to the script, as JSON objects of one line.
namespace kwincommand {
std::string frame(const std::string& id, const Rect& frame);
std::string maximize(const std::string& id, bool on);
std::string minimize(const std::string& id, bool on);
std::string fullScreen(const std::string& id, bool on);
std::string activate(const std::string& id);
std::string quit();
}  // namespace kwincommand

}  // namespace vt
