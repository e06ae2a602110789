#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/kwin/kwin_state.h"
#include "platform/linux/window_manager_accessibility.h"

namespace vt {

// The accessibility interface on KWin: other applications' windows as elements (see
// `WindowManagerAccessibility`), read from the script's last snapshot and changed through
// commands to it (main thread). A window is each normal or dialog window KWin reports; "AXRaise"
// activates it. Positions are in accessibility space: KWin's logical coordinates less the first
// output's origin; a window's frame includes its decoration.
//
// Writes return once the command is queued; KWin carries it out a moment later. A frame written
// is read back as written until KWin's next snapshot after the write.
class KWinAccessibility : public WindowManagerAccessibility<std::string> {
 public:
  explicit KWinAccessibility(KWinConnection& connection) : connection_(connection) {}

  // Wayland asks no permission of a program KWin runs a script for.
  bool isTrusted(bool) override { return true; }

 protected:
  bool hasWindow(const std::string& id) override;
  std::optional<std::string> windowAt(Point point) override;
  std::optional<int> pidOf(const std::string& id) override;
  std::vector<std::string> windowsOf(int pid) override;
  std::optional<std::string> activeWindow() override;
  std::optional<std::string> title(const std::string& id) override;
  bool isDialog(const std::string& id) override;
  std::optional<Rect> frame(const std::string& id) override;
  std::optional<bool> isMinimized(const std::string& id) override;
  std::optional<bool> isFullScreen(const std::string& id) override;
  std::optional<bool> isMaximized(const std::string& id) override;
  bool canMaximize(const std::string& id) override;
  bool setFrame(const std::string& id, std::optional<Point> origin,
                std::optional<Size> size) override;
  bool activate(const std::string& id) override;
  bool minimize(const std::string& id) override;
  bool setFullScreen(const std::string& id, bool on) override;
  bool setMaximized(const std::string& id, bool on) override;
  bool raise(const std::string& id) override;

 private:
  const KWinWindow* find(const std::string& id) const { return connection_.state().window(id); }

  KWinConnection& connection_;
};

}  // namespace vt
