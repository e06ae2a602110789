#pragma once

#include <optional>
#include <string>

#include "platform/accessibility.h"
#include "platform/kwin/kwin_state.h"

namespace vt {

// The accessibility interface on KWin: other applications' windows as elements, read from the
// script's last snapshot and changed through commands to it (main thread).
//
// As on X11 the elements are few: the system-wide element, an application per process id
// ("AXFrontmost", "AXFocusedWindow", "AXChildren"), a window per normal or dialog window
// ("AXTitle", "AXPosition", "AXSize", "AXMinimized", "AXFullScreen", "AXMain", "AXParent",
// "AXZoomButton"; action "AXRaise", which activates it) and the zoom button of a window KWin lets
// maximize ("AXPress" toggles maximized). Positions are in accessibility space: KWin's logical
// coordinates less the first output's origin; a window's frame includes its decoration.
//
// Writes return once the command is queued; KWin carries it out a moment later. A frame written
// is read back as written until KWin's next snapshot after the write.
class KWinAccessibility : public Accessibility {
 public:
  explicit KWinAccessibility(KWinConnection& connection) : connection_(connection) {}

  // Wayland asks no permission of a program KWin runs a script for.
  bool isTrusted(bool prompt) override;
  AXElement systemWide() override;
  AXElement application(int pid) override;
  bool setMessagingTimeout(const AXElement& element, float seconds) override;
  AXElement elementAtPosition(const AXElement& root, float x, float y) override;
  std::optional<int> pid(const AXElement& element) override;
  std::optional<AXValue> attribute(const AXElement& element, const std::string& name) override;
  bool setAttribute(const AXElement& element, const std::string& name,
                    const AXValue& value) override;
  bool performAction(const AXElement& element, const std::string& action) override;

  AXElement window(const std::string& id);
  // KWin's id of a window element or of its zoom button; none for other elements.
  static std::optional<std::string> windowIdOf(const AXElement& element);

 private:
  const KWinWindow* focusedWindowOf(int pid);
  std::optional<AXValue> applicationAttribute(int pid, const std::string& name);
  std::optional<AXValue> windowAttribute(const KWinWindow& window, const std::string& name);
  bool setWindowAttribute(const KWinWindow& window, const std::string& name, const AXValue& value);
  void writeFrame(const KWinWindow& window, Rect frame);

  KWinConnection& connection_;
};

}  // namespace vt
