#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/sim/sim_record.h"

namespace vt {

// The simulated desktop's accessibility tree: applications, their windows and the elements inside
// them, each with a map of attributes. Tests build the tree with the helpers below; the program
// reads and writes it through the Accessibility interface.
//
// Recorded effects, one line each, for every write the program asks for (refused writes
// included, since the record is what was asked):
//   "window <x> <y> <w> <h>"      a position or size write, the resulting frame in whole points
//   "set <label> <name> <value>"  any other attribute write
//   "perform <label> <action>"    an action
class SimAccessibility : public Accessibility {
 public:
  explicit SimAccessibility(SimRecord& record);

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

  // --- building the desktop (no record) ---

  // A window ("AXWindow") of application `pid` with a frame in accessibility space, in front of
  // every window made before; its parent is the application's element.
  AXElement addWindow(int pid, Rect frame, const std::string& label = "window");
  // An element inside `parent` ("AXParent" set, appended to the parent's "AXChildren"), with a
  // frame when given; elements without a frame are never hit by `elementAtPosition`.
  AXElement addElement(const AXElement& parent, const std::string& role, const std::string& label,
                       std::optional<Rect> frame = std::nullopt);
  void set(const AXElement& element, const std::string& name, AXValue value);
  void erase(const AXElement& element, const std::string& name);
  std::optional<AXValue> get(const AXElement& element, const std::string& name) const;
  // "AXPosition" and "AXSize" together; a zero rectangle for what is missing.
  Rect frame(const AXElement& element) const;
  // Writes of this attribute are refused (recorded, but the value stays).
  void setReadOnly(const AXElement& element, const std::string& name);
  // A fixed answer for `elementAtPosition`, in place of the hit test (an empty handle: the call
  // fails). `clearElementAtPosition` returns to the hit test.
  void setElementAtPosition(AXElement element);
  void clearElementAtPosition();
  // Windows front to back, as `elementAtPosition` sees them.
  const std::vector<std::uint64_t>& windowOrder() const { return windowOrder_; }
  AXElement frontWindow() const;

  void setTrusted(bool trusted) { trusted_ = trusted; }
  int prompts() const { return prompts_; }
  std::optional<float> messagingTimeout(const AXElement& element) const;
  // The last point `elementAtPosition` was asked about.
  std::optional<std::pair<float, float>> lastQuery() const { return lastQuery_; }
  std::string label(const AXElement& element) const;

 private:
  struct Node {
    int pid = -1;  // -1: belongs to no application (the system-wide element)
    std::string label;
    std::map<std::string, AXValue> attributes;
    std::set<std::string> readOnly;
    std::optional<float> timeout;
  };

  AXElement handle(std::uint64_t id) const;
  std::optional<std::uint64_t> idOf(const AXElement& element) const;
  Node* node(const AXElement& element);
  const Node* node(const AXElement& element) const;
  std::uint64_t addNode(int pid, const std::string& role, const std::string& label);
  // The deepest framed descendant of `id` containing the point, or `id` itself.
  std::uint64_t deepestAt(std::uint64_t id, Point point) const;
  std::string describe(const AXValue& value) const;

  SimRecord& record_;
  std::map<std::uint64_t, Node> nodes_;
  std::map<int, std::uint64_t> applications_;
  std::vector<std::uint64_t> windowOrder_;
  std::uint64_t systemWide_ = 0;
  std::uint64_t nextId_ = 1;
  bool trusted_ = true;
  int prompts_ = 0;
  bool overrideHit_ = false;
  AXElement hit_;
  std::optional<std::pair<float, float>> lastQuery_;
};

}  // namespace vt
