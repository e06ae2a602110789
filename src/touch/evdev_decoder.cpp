/*
 * Decodes a Linux evdev event stream from a touchpad into PadFrame snapshots of normalised
 * contacts. The constructor reads the axis ranges, pad size, touch-size scale and slot count from
 * the DeviceDescription once. feed() stores ABS values either per slot or in anonymous reports
 * that SYN_MT_REPORT closes. Each SYN_REPORT turns the stored values into contacts for
 * finishFrame. After SYN_DROPPED, everything is ignored until the next SYN_REPORT. finishFrame
 * compares the contacts with the previous frame's contacts, so it can mark ids as appearing,
 * continuing or vanishing, and it adds an empty frame after the last lift.
 */
#include "touch/evdev_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace vt {

namespace {

// The finger count each BTN_TOOL_* key stands for.
constexpr std::array<std::pair<std::uint16_t, int>, 5> kToolFingers{{
    {evdev::kBtnToolFinger, 1},
    {evdev::kBtnToolDoubletap, 2},
    {evdev::kBtnToolTripletap, 3},
    {evdev::kBtnToolQuadtap, 4},
    {evdev::kBtnToolQuinttap, 5},
}};

double span(const AxisInfo& axis) {
  // Computed in double, so even a range spanning the whole integer width does not overflow.
  return static_cast<double>(axis.maximum) - axis.minimum;
}

double unitPosition(std::int32_t raw, const AxisInfo& axis) {
  const double range = span(axis);
  // A degenerate axis puts every value at the centre. Otherwise raw 750 on 0 ... 1000 gives 0.75,
  // and values outside the range are held to 0 or 1.
  if (range <= 0) return 0.5;
  return std::clamp((raw - static_cast<double>(axis.minimum)) / range, 0.0, 1.0);
}

}  // namespace

const AxisInfo* DeviceDescription::axis(std::uint16_t code) const {
  auto found = axes.find(code);
  return found == axes.end() ? nullptr : &found->second;
}

bool DeviceDescription::hasPositionAxes() const {
  const AxisInfo* x = axis(evdev::kAbsMtPositionX);
  const AxisInfo* y = axis(evdev::kAbsMtPositionY);
  return x != nullptr && y != nullptr && x->maximum > x->minimum && y->maximum > y->minimum;
}

EvdevDecoder::EvdevDecoder(const DeviceDescription& device) {
  // Prefers the multitouch axis, then the single-touch one, then a fixed default axis.
  auto axisOr = [&](std::uint16_t code, std::uint16_t fallback) {
    if (const AxisInfo* axis = device.axis(code)) return *axis;
    if (const AxisInfo* axis = device.axis(fallback)) return *axis;
    return AxisInfo{0, 1, 0};
  };
  xAxis_ = axisOr(evdev::kAbsMtPositionX, evdev::kAbsX);
  yAxis_ = axisOr(evdev::kAbsMtPositionY, evdev::kAbsY);

  // Pad size in mm from units per mm; e.g. 0 ... 3000 at 30 units/mm gives 100 mm. It is kept only
  // when both sides reach 1 mm; otherwise pad_ keeps its default.
  if (xAxis_.resolution > 0 && yAxis_.resolution > 0) {
    const Size measured{span(xAxis_) / xAxis_.resolution, span(yAxis_) / yAxis_.resolution};
    if (measured.width >= 1 && measured.height >= 1) pad_ = measured;
  }

  // The touch-size scale comes from the size axis' own resolution when it has one, or else from
  // pad width per x unit.
  if (const AxisInfo* size = device.axis(evdev::kAbsMtTouchMajor)) {
    if (size->resolution > 0) {
      majorScale_ = kMajorPerResolvedMM / size->resolution;
    } else if (span(xAxis_) > 0) {
      majorScale_ = kMajorPerSurfaceMM * pad_.width / span(xAxis_);
    }
  }

  if (const AxisInfo* slot = device.axis(evdev::kAbsMtSlot)) {
    // The slot count is the slot axis maximum plus one, held to 1 ... kMaxSlots; e.g. maximum 9
    // gives 10 slots.
    slotLimit_ = std::clamp(slot->maximum + 1, 1, kMaxSlots);
    slots_.resize(static_cast<std::size_t>(slotLimit_));
  } else {
    // Without a slot axis, values go to anonymous reports until a slot event arrives.
    slotted_ = false;
  }
}

double EvdevDecoder::normalisedX(std::int32_t raw) const {
  return unitPosition(raw, xAxis_);
}

double EvdevDecoder::normalisedY(std::int32_t raw) const {
  // Flipped so y grows upward, with 1 at the raw minimum.
  return 1.0 - unitPosition(raw, yAxis_);
}

std::vector<PadFrame> EvdevDecoder::feed(const InputEvent& event) {
  if (event.type == evdev::kEvSyn) {
    if (event.code == evdev::kSynDropped) {
      // Pending and reported data are discarded at the next SYN_REPORT, which emits no frame.
      dropping_ = true;
      return {};
    }
    if (event.code == evdev::kSynMtReport) {
      // Each SYN_MT_REPORT closes one anonymous contact; with slots it is ignored.
      if (!dropping_ && !slotted_) closeAnonymous();
      return {};
    }
    if (event.code != evdev::kSynReport) return {};
    if (dropping_) {
      dropping_ = false;
      pending_ = {};
      reported_.clear();
      return {};
    }
    return finishFrame(event.time, slotted_ ? slotContacts() : anonymousContacts());
  }
  if (dropping_) return {};
  if (event.type == evdev::kEvKey) {
    for (const auto& [code, fingers] : kToolFingers) {
      if (code != event.code) continue;
      // Each BTN_TOOL key sets or clears its own bit; e.g. the triple-tap key uses bit 2.
      const std::uint32_t bit = 1U << (fingers - 1);
      tools_ = event.value != 0 ? (tools_ | bit) : (tools_ & ~bit);
    }
  } else if (event.type == evdev::kEvAbs) {
    setAbs(event.code, event.value);
  }
  return {};
}

void EvdevDecoder::setAbs(std::uint16_t code, std::int32_t value) {
  if (code == evdev::kAbsMtSlot) {
    // A device that never declared slots but sends them is read as one that has them.
    if (!slotted_) {
      // Switching to slots discards anonymous data gathered so far.
      slotted_ = true;
      pending_ = {};
      reported_.clear();
    }
    currentSlot_ = value;
    // Without a declared slot axis, the table grows to the highest slot seen below kMaxSlots. A
    // declared table keeps its size.
    if (slotLimit_ == 0 && value >= 0 && value < kMaxSlots &&
        static_cast<std::size_t>(value) >= slots_.size()) {
      slots_.resize(static_cast<std::size_t>(value) + 1);
    }
    return;
  }
  if (slotted_) {
    // Values sent before any slot number go to slot 0.
    if (slots_.empty() && slotLimit_ == 0) slots_.resize(1);
    // Values for a slot outside the table are dropped.
    if (currentSlot_ < 0 || static_cast<std::size_t>(currentSlot_) >= slots_.size()) return;
    Slot& slot = slots_[static_cast<std::size_t>(currentSlot_)];
    if (code == evdev::kAbsMtTrackingId) slot.trackingId = value;
    slot.values.set(code, value);
    return;
  }
  if (code == evdev::kAbsMtTrackingId) pending_.trackingId = value;
  pending_.values.set(code, value);
}

void EvdevDecoder::Values::set(std::uint16_t code, std::int32_t value) {
  if (code == evdev::kAbsMtPositionX) {
    x = value;
    hasX = true;
  } else if (code == evdev::kAbsMtPositionY) {
    y = value;
    hasY = true;
  } else if (code == evdev::kAbsMtTouchMajor) {
    major = value;
    hasMajor = true;
  } else if (code == evdev::kAbsMtDistance) {
    // Distance has no presence flag; a positive value marks a hovering finger, which is skipped
    // when contacts are built.
    distance = value;
  }
}

void EvdevDecoder::closeAnonymous() {
  // A report without both coordinates is dropped.
  if (pending_.values.hasX && pending_.values.hasY) reported_.push_back(pending_);
  pending_ = {};
}

std::vector<EvdevDecoder::Contact> EvdevDecoder::slotContacts() const {
  std::vector<Contact> contacts;
  for (const Slot& slot : slots_) {
    const Values& v = slot.values;
    // A slot counts when its tracking id is not negative, it has both coordinates, and its
    // distance is not positive.
    if (slot.trackingId < 0 || !v.hasX || !v.hasY || v.distance > 0) continue;
    contacts.push_back({slot.trackingId, normalisedX(v.x), normalisedY(v.y), major(v.major)});
  }
  return contacts;
}

std::vector<EvdevDecoder::Contact> EvdevDecoder::anonymousContacts() {
  std::vector<Contact> contacts;
  std::vector<std::size_t> unnamed;  // indexes into contacts that need an id
  for (const Anonymous& report : reported_) {
    const Values& v = report.values;
    if (v.distance > 0) continue;
    if (v.hasMajor && v.major == 0) continue;  // a finger leaving the surface
    // An explicit negative tracking id marks a lifted contact.
    if (report.trackingId && *report.trackingId < 0) continue;
    contacts.push_back(
        {report.trackingId.value_or(0), normalisedX(v.x), normalisedY(v.y), major(v.major)});
    if (!report.trackingId) unnamed.push_back(contacts.size() - 1);
  }
  reported_.clear();
  pending_ = {};

  // Pair each unnamed contact with the nearest contact of the previous frame, closest pairs
  // first, so fingers keep their ids while they move.
  std::vector<std::tuple<double, std::size_t, std::size_t>> pairs;
  for (std::size_t i : unnamed) {
    for (std::size_t j = 0; j < lastAnonymous_.size(); ++j) {
      const double dx = (contacts[i].x - lastAnonymous_[j].x) * pad_.width;
      const double dy = (contacts[i].y - lastAnonymous_[j].y) * pad_.height;
      const double d = std::hypot(dx, dy);
      if (d <= kAnonymousMatchMM) pairs.emplace_back(d, i, j);
    }
  }
  // Tuples sort by distance first, so nearer pairs claim ids before farther ones. E.g. a contact 1
  // mm from old A and 3 mm from old B gets A, unless A was already claimed at a shorter distance.
  std::sort(pairs.begin(), pairs.end());
  std::vector<bool> named(contacts.size(), false);
  std::vector<bool> taken(lastAnonymous_.size(), false);
  for (const auto& [d, i, j] : pairs) {
    if (named[i] || taken[j]) continue;
    contacts[i].id = lastAnonymous_[j].id;
    named[i] = taken[j] = true;
  }
  std::vector<Contact> unnamedNow;
  for (std::size_t i : unnamed) {
    if (!named[i]) {
      contacts[i].id = nextAnonymousId_;
      // New ids count up and wrap from INT32_MAX to 1, so they stay positive.
      nextAnonymousId_ = nextAnonymousId_ == INT32_MAX ? 1 : nextAnonymousId_ + 1;
    }
    // Only contacts without a device id are remembered for the next match.
    unnamedNow.push_back(contacts[i]);
  }
  lastAnonymous_ = std::move(unnamedNow);
  return contacts;
}

int EvdevDecoder::toolCount() const {
  int count = 0;
  for (int fingers = 1; fingers <= 5; ++fingers) {
    // The highest set bit wins; e.g. bits for 1 and 3 give 3.
    if ((tools_ >> (fingers - 1) & 1U) != 0) count = fingers;
  }
  return count;
}

void EvdevDecoder::addPlaceholders(std::vector<Contact>& contacts) const {
  const int fingers = toolCount();
  const auto real = static_cast<int>(contacts.size());
  // Applies only with a declared slot count, a tool count above it, and at least one but fewer
  // real contacts. E.g. 2 slots, tool count 4 and 2 contacts add 2 placeholders at the contacts'
  // mean position.
  if (slotLimit_ == 0 || fingers <= slotLimit_ || real == 0 || real >= fingers) return;
  Contact centre{0, 0, 0, 0};
  for (const Contact& c : contacts) {
    centre.x += c.x / real;
    centre.y += c.y / real;
  }
  for (int k = 0; k < fingers - real; ++k) {
    // Ids count down from kFirstPlaceholderId, so placeholders stay distinct and keep their ids
    // from frame to frame.
    centre.id = kFirstPlaceholderId - k;
    contacts.push_back(centre);
  }
}

std::vector<PadFrame> EvdevDecoder::finishFrame(double time, const std::vector<Contact>& current) {
  // One contact per id: a confused device must not show the engine the same finger twice.
  std::vector<Contact> unique;
  for (const Contact& c : current) {
    bool seen =
        std::any_of(unique.begin(), unique.end(), [&](const Contact& u) { return u.id == c.id; });
    if (!seen) unique.push_back(c);
  }
  addPlaceholders(unique);

  auto contains = [](const std::vector<Contact>& list, std::int32_t id) {
    return std::any_of(list.begin(), list.end(), [&](const Contact& c) { return c.id == id; });
  };
  PadFrame frame;
  frame.time = time;
  frame.pad = pad_;
  for (const Contact& c : unique) {
    // An id also present in the previous frame gets 4 and a new one gets 3; previous ids now
    // missing are added with 5 at their last position.
    frame.touches.push_back({c.id, contains(previous_, c.id) ? 4 : 3, c.x, c.y, c.major});
  }
  for (const Contact& c : previous_) {
    if (!contains(unique, c.id)) frame.touches.push_back({c.id, 5, c.x, c.y, c.major});
  }
  previous_ = std::move(unique);
  // With no contacts now or before, no frame is emitted.
  if (frame.touches.empty()) return {};
  std::vector<PadFrame> frames{frame};
  // After the frame that carries the last lift, an empty frame follows.
  if (previous_.empty()) frames.push_back({time, {}, pad_});  // every finger is up
  return frames;
}

std::vector<PadFrame> EvdevDecoder::liftAll(double time) {
  // Clearing all input state makes the frame built from no contacts report every previous contact
  // with 5, followed by the empty frame.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  currentSlot_ = 0;
  pending_ = {};
  reported_.clear();
  lastAnonymous_.clear();
  tools_ = 0;
  dropping_ = false;
  return finishFrame(time, {});
}

std::vector<PadFrame> decodeEvents(const DeviceDescription& device,
                                   const std::vector<InputEvent>& events) {
  // A fresh decoder per call, so no state carries over between calls; frames are appended in event
  // order.
  EvdevDecoder decoder(device);
  std::vector<PadFrame> frames;
  for (const InputEvent& event : events) {
    for (PadFrame& frame : decoder.feed(event)) frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace vt
