#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/geometry.h"

namespace vt {

// What a backend keeps behind an element handle: an accessibility reference on one desktop, a
// window id (and which part of it) on another.
class AXElementData {
 public:
  virtual ~AXElementData() = default;
  // Whether both name the same element of the user interface.
  virtual bool isEqual(const AXElementData& other) const = 0;
};

// One element of the accessibility tree (the system-wide element, an application, a window, a
// button, ...). Copies refer to the same element; a default-constructed handle is "no element".
// Two handles are equal when they name the same element, even if they were obtained separately.
class AXElement {
 public:
  AXElement() = default;
  explicit AXElement(std::shared_ptr<const AXElementData> data) : data_(std::move(data)) {}

  explicit operator bool() const { return data_ != nullptr; }
  const AXElementData* data() const { return data_.get(); }

  friend bool operator==(const AXElement& a, const AXElement& b) {
    if (!a.data_ || !b.data_) return !a.data_ && !b.data_;
    return a.data_ == b.data_ || a.data_->isEqual(*b.data_);
  }

 private:
  std::shared_ptr<const AXElementData> data_;
};

using AXElementList = std::vector<AXElement>;

// An attribute's value with its type: a flag, a number, a text, a point ("AXPosition"), a size
// ("AXSize"), an element ("AXParent", "AXWindow", ...) or a list of elements ("AXChildren").
using AXValue = std::variant<bool, double, std::string, Point, Size, AXElement, AXElementList>;

// The names the accessibility interface uses, shared by the logic and every backend.
namespace ax {
inline constexpr const char* kRole = "AXRole";
inline constexpr const char* kSubrole = "AXSubrole";
inline constexpr const char* kWindow = "AXWindow";
inline constexpr const char* kParent = "AXParent";
inline constexpr const char* kChildren = "AXChildren";
inline constexpr const char* kPosition = "AXPosition";
inline constexpr const char* kSize = "AXSize";
inline constexpr const char* kMain = "AXMain";
inline constexpr const char* kFrontmost = "AXFrontmost";
inline constexpr const char* kMinimized = "AXMinimized";
inline constexpr const char* kFullScreen = "AXFullScreen";
inline constexpr const char* kZoomButton = "AXZoomButton";
inline constexpr const char* kFocusedWindow = "AXFocusedWindow";
inline constexpr const char* kDefaultButton = "AXDefaultButton";
inline constexpr const char* kTitle = "AXTitle";

inline constexpr const char* kRaise = "AXRaise";
inline constexpr const char* kPress = "AXPress";

// Roles and subroles.
inline constexpr const char* kWindowRole = "AXWindow";
inline constexpr const char* kSheetRole = "AXSheet";
inline constexpr const char* kApplicationRole = "AXApplication";
inline constexpr const char* kButtonRole = "AXButton";
inline constexpr const char* kDialogSubrole = "AXDialog";
inline constexpr const char* kSystemDialogSubrole = "AXSystemDialog";
inline constexpr const char* kStandardWindowSubrole = "AXStandardWindow";
}  // namespace ax

// The operating system's accessibility interface: other applications' windows and controls as a
// tree of elements with named attributes and actions. Positions are in accessibility space:
// points, origin at the top-left corner of the primary screen, y growing downwards.
// Every call may fail (no permission, no such attribute, the application does not answer in
// time); failures come back as an empty result or false and callers decide what follows.
class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // Whether this program may use the interface. With `prompt`, the system asks the user to allow
  // it if it is not allowed yet.
  virtual bool isTrusted(bool prompt) = 0;

  // The element for questions about the whole screen (which element is at a position).
  virtual AXElement systemWide() = 0;
  // The element of the application with that process id (always made; calls on it fail when
  // there is no such application).
  virtual AXElement application(int pid) = 0;
  // How long calls on `element` wait for the application to answer; on the system-wide element,
  // the default for every element.
  virtual bool setMessagingTimeout(const AXElement& element, float seconds) = 0;

  // The deepest element at a point (accessibility space) among those `root` covers; empty when
  // there is none or the call fails.
  virtual AXElement elementAtPosition(const AXElement& root, float x, float y) = 0;
  // Process id of the application the element belongs to.
  virtual std::optional<int> pid(const AXElement& element) = 0;

  virtual std::optional<AXValue> attribute(const AXElement& element, const std::string& name) = 0;
  virtual bool setAttribute(const AXElement& element, const std::string& name,
                            const AXValue& value) = 0;
  virtual bool performAction(const AXElement& element, const std::string& action) = 0;
};

// Reads an attribute as one type; empty when it cannot be read or holds another type.
template <class T>
std::optional<T> attributeAs(Accessibility& accessibility, const AXElement& element,
                             const std::string& name) {
  auto value = accessibility.attribute(element, name);
  if (!value) return std::nullopt;
  if (auto* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}

// An element-valued attribute; an empty handle when it cannot be read or is not an element.
inline AXElement elementAttribute(Accessibility& accessibility, const AXElement& element,
                                  const std::string& name) {
  return attributeAs<AXElement>(accessibility, element, name).value_or(AXElement());
}

}  // namespace vt
