/*
 * Keeps the simulated accessibility tree as a map from numeric ids to nodes and hands out
 * AXElement handles that carry the owning instance's address and an id. Every lookup goes through
 * idOf, so a handle from another instance or with an unknown id finds nothing. The system-wide
 * node is made first, and application nodes are made lazily per pid. windowOrder_ lists windows
 * front to back and drives the hit test. The trusted flag gates reads, writes, hit tests and
 * actions, while the record still logs every write and action asked for.
 */
#include "platform/sim/sim_accessibility.h"

#include <algorithm>
#include <cmath>

#include "platform/format.h"

namespace vt {
namespace {

// Two handles are equal only when both come from the same SimAccessibility and name the same node;
// handles of any other data type never match.
struct SimElementData : AXElementData {
  SimElementData(const void* ownerOf, std::uint64_t idOf) : owner(ownerOf), id(idOf) {}
  bool isEqual(const AXElementData& other) const override {
    auto* sim = dynamic_cast<const SimElementData*>(&other);
    return sim && sim->owner == owner && sim->id == id;
  }
  const void* owner;
  std::uint64_t id;
};

// Rounds half away from zero, so 2.5 becomes 3 and -2.5 becomes -3, giving the whole-point values
// in the record.
long rounded(double value) {
  return std::lround(value);
}

}  // namespace

// The system-wide node takes id 1, the first id handed out. Its pid of -1 makes pid() report
// nothing for it.
SimAccessibility::SimAccessibility(SimRecord& record) : record_(record) {
  systemWide_ = addNode(-1, "AXSystemWide", "system");
}

std::uint64_t SimAccessibility::addNode(int pid, const std::string& role,
                                        const std::string& label) {
  // Ids start at 1 and only grow, and nodes are never removed, so an id once handed out keeps
  // naming the same node.
  std::uint64_t id = nextId_++;
  Node& added = nodes_[id];
  added.pid = pid;
  added.label = label;
  added.attributes[ax::kRole] = role;
  return id;
}

AXElement SimAccessibility::handle(std::uint64_t id) const {
  return AXElement(std::make_shared<SimElementData>(this, id));
}

std::optional<std::uint64_t> SimAccessibility::idOf(const AXElement& element) const {
  auto* data = dynamic_cast<const SimElementData*>(element.data());
  // Refuses handles of another data type, handles from another instance, and ids with no node.
  if (!data || data->owner != this || !nodes_.count(data->id)) return std::nullopt;
  return data->id;
}

SimAccessibility::Node* SimAccessibility::node(const AXElement& element) {
  auto id = idOf(element);
  return id ? &nodes_.at(*id) : nullptr;
}

const SimAccessibility::Node* SimAccessibility::node(const AXElement& element) const {
  auto id = idOf(element);
  return id ? &nodes_.at(*id) : nullptr;
}

bool SimAccessibility::isTrusted(bool prompt) {
  // Counts a prompt only while untrusted and asked to prompt; the answer is the current flag
  // either way.
  if (prompt && !trusted_) ++prompts_;
  return trusted_;
}

AXElement SimAccessibility::systemWide() {
  return handle(systemWide_);
}

// Each pid gets a single application node, made on the first request with an empty child list and
// a label such as "app:42"; later calls return that same node.
AXElement SimAccessibility::application(int pid) {
  auto found = applications_.find(pid);
  if (found != applications_.end()) return handle(found->second);
  std::uint64_t id = addNode(pid, ax::kApplicationRole, formatted("app:%d", pid));
  nodes_[id].attributes[ax::kChildren] = AXElementList{};
  applications_[pid] = id;
  return handle(id);
}

bool SimAccessibility::setMessagingTimeout(const AXElement& element, float seconds) {
  Node* target = node(element);
  if (!target) return false;
  target->timeout = seconds;
  return true;
}

std::optional<float> SimAccessibility::messagingTimeout(const AXElement& element) const {
  const Node* target = node(element);
  // Unknown elements and nodes whose timeout was never set both give nothing.
  return target ? target->timeout : std::nullopt;
}

// Children are tried in list order, and the first framed child containing the point wins and is
// descended into. Children lacking position or size are skipped, and a children value that is not
// a list stops the descent.
std::uint64_t SimAccessibility::deepestAt(std::uint64_t id, Point point) const {
  const Node& current = nodes_.at(id);
  auto children = current.attributes.find(ax::kChildren);
  if (children == current.attributes.end()) return id;
  auto* list = std::get_if<AXElementList>(&children->second);
  if (!list) return id;
  for (const auto& child : *list) {
    auto childId = idOf(child);
    if (!childId) continue;
    const Node& inner = nodes_.at(*childId);
    if (!inner.attributes.count(ax::kPosition) || !inner.attributes.count(ax::kSize)) continue;
    if (frame(child).contains(point)) return deepestAt(*childId, point);
  }
  return id;
}

AXElement SimAccessibility::elementAtPosition(const AXElement& root, float x, float y) {
  // The point is noted before any check, so even a refused call leaves its query behind.
  lastQuery_ = std::pair{x, y};
  auto rootId = idOf(root);
  if (!rootId || !trusted_) return {};
  // A fixed answer from setElementAtPosition replaces the hit test, but only after the root and
  // trust checks pass.
  if (overrideHit_) return hit_;
  Point point{x, y};
  // A system-wide root searches every application's windows; any other root limits the search to
  // windows of its own pid. For example, root app:7 skips a frontmost window of pid 9 and can
  // still hit a pid-7 window behind it.
  int onlyPid = *rootId == systemWide_ ? -1 : nodes_.at(*rootId).pid;
  for (auto windowId : windowOrder_) {
    const Node& window = nodes_.at(windowId);
    if (onlyPid >= 0 && window.pid != onlyPid) continue;
    auto minimized = window.attributes.find(ax::kMinimized);
    // Minimized windows are skipped; only a stored boolean true counts as minimized.
    if (minimized != window.attributes.end() && minimized->second == AXValue(true)) continue;
    // The frontmost unminimized window containing the point is searched for its deepest element; a
    // point outside every window yields an empty handle.
    if (frame(handle(windowId)).contains(point)) return handle(deepestAt(windowId, point));
  }
  return {};
}

std::optional<int> SimAccessibility::pid(const AXElement& element) {
  const Node* target = node(element);
  // A pid of -1 marks nodes outside any application, so they report no pid.
  if (!target || target->pid < 0) return std::nullopt;
  return target->pid;
}

std::optional<AXValue> SimAccessibility::attribute(const AXElement& element,
                                                   const std::string& name) {
  // While untrusted, every read fails; the test-side get has no such check.
  if (!trusted_) return std::nullopt;
  return get(element, name);
}

std::string SimAccessibility::describe(const AXValue& value) const {
  // Builds the recorded text of a value: numbers with %g, points and sizes as two rounded
  // integers, elements by their label, and lists by length only, so a three-element list gives
  // "[3]".
  struct Describer {
    const SimAccessibility& self;
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(double number) const { return formatted("%g", number); }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(Point p) const {
      return formatted("%ld %ld", rounded(p.x), rounded(p.y));
    }
    std::string operator()(Size s) const {
      return formatted("%ld %ld", rounded(s.width), rounded(s.height));
    }
    std::string operator()(const AXElement& element) const { return self.label(element); }
    std::string operator()(const AXElementList& list) const {
      return formatted("[%zu]", list.size());
    }
  };
  return std::visit(Describer{*this}, value);
}

bool SimAccessibility::setAttribute(const AXElement& element, const std::string& name,
                                    const AXValue& value) {
  Node* target = node(element);
  if (!target) return false;
  // A write takes effect only when trusted and when the attribute is not marked read-only, yet it
  // is recorded in every case.
  bool allowed = trusted_ && !target->readOnly.count(name);
  // Only a position write holding a Point or a size write holding a Size counts as geometry; for
  // example, an AXPosition write holding a Size is recorded as a plain set line.
  bool geometry = (name == ax::kPosition && std::holds_alternative<Point>(value)) ||
                  (name == ax::kSize && std::holds_alternative<Size>(value));
  // The frame is read before the write, so the recorded frame combines the requested part with the
  // other part as it stood.
  Rect before = frame(element);
  if (allowed) target->attributes[name] = value;
  if (geometry) {
    // The frame the program asked for, whether or not the window took it.
    Rect after = before;
    // Example: a window at 10,20 with size 300x200, asked to move to 50.4,60.6, records "window 50
    // 61 300 200".
    if (name == ax::kPosition)
      after.origin = std::get<Point>(value);
    else
      after.size = std::get<Size>(value);
    record_.add(formatted("window %ld %ld %ld %ld", rounded(after.minX()), rounded(after.minY()),
                          rounded(after.size.width), rounded(after.size.height)));
  } else {
    record_.add("set " + target->label + " " + name + " " + describe(value));
  }
  return allowed;
}

bool SimAccessibility::performAction(const AXElement& element, const std::string& action) {
  // Unknown elements are refused without a record line. Known ones are recorded even while
  // untrusted, and then refused.
  auto id = idOf(element);
  if (!id) return false;
  record_.add("perform " + nodes_.at(*id).label + " " + action);
  if (!trusted_) return false;
  // Raising moves the window to the front of windowOrder_ and keeps the others in their order:
  // [3,5,8] with 8 raised gives [8,3,5]. Elements not in the window list are only recorded.
  if (action == ax::kRaise) {
    auto at = std::find(windowOrder_.begin(), windowOrder_.end(), *id);
    if (at != windowOrder_.end()) std::rotate(windowOrder_.begin(), at, at + 1);
  }
  return true;
}

AXElement SimAccessibility::addWindow(int pid, Rect frame, const std::string& label) {
  // The application node is created on demand, so windows can be added for any pid.
  AXElement app = application(pid);
  AXElement window = addElement(app, ax::kWindowRole, label, frame);
  set(window, ax::kSubrole, std::string(ax::kStandardWindowSubrole));
  // Each new window goes to the front, so the most recently added window is the first one
  // hit-tested.
  windowOrder_.insert(windowOrder_.begin(), *idOf(window));
  return window;
}

AXElement SimAccessibility::addElement(const AXElement& parent, const std::string& role,
                                       const std::string& label, std::optional<Rect> frame) {
  // Without a valid parent, the element belongs to no application (pid -1) and gets no AXParent.
  Node* owner = node(parent);
  std::uint64_t id = addNode(owner ? owner->pid : -1, role, label);
  AXElement element = handle(id);
  Node& added = nodes_.at(id);
  // Every element starts with an empty child list, so descendants can be appended and deepestAt
  // can walk into it.
  added.attributes[ax::kChildren] = AXElementList{};
  if (frame) {
    added.attributes[ax::kPosition] = frame->origin;
    added.attributes[ax::kSize] = frame->size;
  }
  if (owner) {
    added.attributes[ax::kParent] = parent;
    auto& children = owner->attributes[ax::kChildren];
    // A parent whose children attribute was overwritten with another type gets a fresh list, and
    // that other value is lost.
    if (!std::holds_alternative<AXElementList>(children)) children = AXElementList{};
    std::get<AXElementList>(children).push_back(element);
  }
  return element;
}

// Test-side writes skip the trust check, the read-only marks and the record.
void SimAccessibility::set(const AXElement& element, const std::string& name, AXValue value) {
  if (Node* target = node(element)) target->attributes[name] = std::move(value);
}

void SimAccessibility::erase(const AXElement& element, const std::string& name) {
  if (Node* target = node(element)) target->attributes.erase(name);
}

std::optional<AXValue> SimAccessibility::get(const AXElement& element,
                                             const std::string& name) const {
  const Node* target = node(element);
  if (!target) return std::nullopt;
  auto found = target->attributes.find(name);
  if (found == target->attributes.end()) return std::nullopt;
  return found->second;
}

// A missing or wrongly typed position or size leaves that part of the Rect at its default.
Rect SimAccessibility::frame(const AXElement& element) const {
  Rect result;
  if (auto position = get(element, ax::kPosition))
    if (auto* p = std::get_if<Point>(&*position)) result.origin = *p;
  if (auto size = get(element, ax::kSize))
    if (auto* s = std::get_if<Size>(&*size)) result.size = *s;
  return result;
}

void SimAccessibility::setReadOnly(const AXElement& element, const std::string& name) {
  if (Node* target = node(element)) target->readOnly.insert(name);
}

void SimAccessibility::setElementAtPosition(AXElement element) {
  // The fixed hit is returned exactly as given, whether it is an empty handle or a handle from
  // another instance.
  overrideHit_ = true;
  hit_ = std::move(element);
}

void SimAccessibility::clearElementAtPosition() {
  overrideHit_ = false;
  hit_ = {};
}

AXElement SimAccessibility::frontWindow() const {
  // Empty until a window has been added.
  if (windowOrder_.empty()) return {};
  return handle(windowOrder_.front());
}

std::string SimAccessibility::label(const AXElement& element) const {
  const Node* target = node(element);
  // Unknown handles appear as "none" in the record.
  return target ? target->label : std::string("none");
}

}  // namespace vt
