/*
 * Turns touchpad recordings in text form into a device description, a list of kernel input events
 * and, finally, decoded touch frames. LineParser splits the text into lines, trims each one and
 * hands it to a subclass's readLine. It stops at the first error, which carries the 1-based line
 * number. EvemuParser reads evemu files and ChromiumOS logs; EvtestParser reads evtest captures.
 * Both fill the shared device and events members. withDevice then settles which description
 * applies and checks it has position axes, and decodeStream feeds the events through decodeEvents
 * and rebases the frame times on the first event.
 */
#include "touch/evemu_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "touch/text_lines.h"

namespace vt {

namespace {

// Only spaces and tabs count as blank, so "  ab \t" gives "ab"; a line of nothing but blanks gives
// an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Runs of blanks separate words, so no empty words appear: "a  b" gives {"a", "b"}, and blank text
// gives an empty vector.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t", at);
    if (end == std::string_view::npos) end = text.size();
    result.push_back(text.substr(at, end - at));
    at = end;
  }
  return result;
}

// The whole text must be consumed, so "12x" fails, and so does a hexadecimal "0x1f": from_chars
// stops at the 'x'. Empty text fails too, and a leading '+' is never accepted.
template <class T>
std::optional<T> integer(std::string_view text, int base = 10) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

// Negative, infinite and NaN times are refused along with partial parses, so every event time is a
// finite value of 0 or more.
std::optional<double> seconds(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || text.empty() || !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  return value;
}

// An event type or code: both fit 16 bits.
std::optional<std::uint16_t> eventWord(std::string_view text, int base) {
  // Parsing into 32 bits first lets an over-wide value such as hexadecimal "10000" fail instead of
  // wrapping to 0.
  auto value = integer<std::uint32_t>(text, base);
  if (!value || *value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// Property numbers of 64 and above are dropped without an error, since the mask holds only 64
// bits.
void setProperty(DeviceDescription& device, std::uint64_t bit) {
  if (bit < 64) device.properties |= std::uint64_t{1} << bit;
}

// Feeds a text line by line to readLine and stops at the first error, which names its line.
class LineParser {
 public:
  virtual ~LineParser() = default;
  // Line numbers are set before readLine runs, so any fail() raised while reading a line names
  // that line.
  std::optional<ParseError> read(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      line_ = i + 1;
      if (auto error = readLine(trimmed(lines[i]))) return error;
    }
    return std::nullopt;
  }

  DeviceDescription device;
  std::vector<InputEvent> events;

 protected:
  virtual std::optional<ParseError> readLine(std::string_view line) = 0;
  ParseError fail(std::string message) const { return {line_, std::move(message)}; }

  // Takes an event of the line. Kernel times count from the boot or from 1970, so the limit a
  // replayed session's times keep applies to the time since the first event.
  std::optional<ParseError> add(const InputEvent& event) {
    // The distance is measured from the first event in either direction, so a time earlier than
    // the first is limited as well.
    if (!events.empty() && std::abs(event.time - events.front().time) > kMaxRecordingTime)
      return fail("the time must lie within 10000000 s of the first event's");
    events.push_back(event);
    return std::nullopt;
  }

 private:
  std::size_t line_ = 0;
};

// Reads the lines of an evemu file (or a ChromiumOS log, or a bare device description).
class EvemuParser : public LineParser {
 public:
  explicit EvemuParser(bool eventsAllowed) : eventsAllowed_(eventsAllowed) {}

 private:
  // A '#' comment is recognised only at the start of a line; elsewhere it is cut off after the
  // kind check. "N:" lines are taken before that cut, so a device name keeps any '#' it contains.
  std::optional<ParseError> readLine(std::string_view line) override {
    if (line.empty()) return std::nullopt;
    if (line.front() == '#') return readComment(trimmed(line.substr(1)));
    if (line.size() < 2 || line[1] != ':') {
      return fail("unknown line: expected N:, I:, P:, B:, A: or E:");
    }
    const char kind = line.front();
    std::string_view body = line.substr(2);
    if (kind == 'N') {
      device.name = std::string(trimmed(body));
      return std::nullopt;
    }
    body = body.substr(0, body.find('#'));  // "E: ... 0003 0039 0020  # EV_ABS / ..."
    const std::vector<std::string_view> fields = words(body);
    switch (kind) {
      case 'I':
        return readIds(fields);
      case 'P':
        return readProperties(fields);
      case 'B':
        return readBits(fields);
      case 'A':
        return readAxis(fields, 16, "A: needs <code hex> <min> <max> <fuzz> <flat> [<res>]");
      case 'E':
        return readEvent(fields);
      default:
        return fail(std::string("unknown line kind \"") + kind + ":\"");
    }
  }

  // The 8 and 7 skipped here are the lengths of "absinfo:" and "device:". Any other comment is
  // ignored, and absinfo codes are decimal while "A:" codes are hexadecimal.
  std::optional<ParseError> readComment(std::string_view comment) {
    if (startsWith(comment, "absinfo:")) {
      return readAxis(words(comment.substr(8)), 10,
                      "# absinfo: needs <code> <min> <max> <fuzz> <flat> [<res>]");
    }
    if (startsWith(comment, "device:")) device.name = std::string(trimmed(comment.substr(7)));
    return std::nullopt;
  }

  // The four ids are only checked to be hexadecimal; nothing keeps them.
  std::optional<ParseError> readIds(const std::vector<std::string_view>& fields) {
    if (fields.size() != 4) return fail("I: needs <bus> <vendor> <product> <version> in hex");
    for (std::string_view field : fields) {
      if (!integer<std::uint32_t>(field, 16)) return fail("I: value is not hexadecimal");
    }
    return std::nullopt;
  }

  std::optional<ParseError> readBytes(const std::vector<std::string_view>& fields,
                                      std::vector<std::uint8_t>& bytes, const char* what) {
    for (std::string_view field : fields) {
      auto value = integer<std::uint32_t>(field, 16);
      if (!value || *value > 0xff) return fail(std::string(what) + " expects hexadecimal bytes");
      bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return std::nullopt;
  }

  // propertyBytes_ persists across "P:" lines, so bits keep counting on: a byte 0x05 on the first
  // line sets properties 0 and 2, and a byte 0x01 on a second line sets property 8.
  std::optional<ParseError> readProperties(const std::vector<std::string_view>& fields) {
    std::vector<std::uint8_t> bytes;
    if (auto error = readBytes(fields, bytes, "P:")) return error;
    for (std::uint8_t byte : bytes) {
      for (unsigned bit = 0; bit < 8; ++bit) {
        if ((byte >> bit & 1U) != 0) setProperty(device, propertyBytes_ * 8 + bit);
      }
      ++propertyBytes_;
    }
    return std::nullopt;
  }

  // The bytes, including the leading event type, are only checked to be hexadecimal bytes and are
  // then discarded.
  std::optional<ParseError> readBits(const std::vector<std::string_view>& fields) {
    std::vector<std::uint8_t> bytes;
    if (fields.empty()) return fail("B: needs an event type and bytes");
    return readBytes(fields, bytes, "B:");
  }

  // The five numbers are min, max, fuzz, flat and an optional resolution. Only min, max and
  // resolution are kept, and resolution stays 0 when the sixth field is missing. "A: 35 0 1000 0 0
  // 12" records axis 0x35 as 0..1000 with resolution 12. Repeating a code overwrites the earlier
  // entry.
  std::optional<ParseError> readAxis(const std::vector<std::string_view>& fields, int codeBase,
                                     const char* usage) {
    if (fields.size() != 5 && fields.size() != 6) return fail(usage);
    auto code = eventWord(fields[0], codeBase);
    std::int32_t numbers[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 1; i < fields.size(); ++i) {
      auto value = integer<std::int32_t>(fields[i]);
      if (!value) return fail(usage);
      numbers[i - 1] = *value;
    }
    if (!code) return fail(usage);
    device.axes[*code] = AxisInfo{numbers[0], numbers[1], numbers[4]};
    return std::nullopt;
  }

  // eventsAllowed_ is false when a description alone is read, so a stray event line there fails
  // rather than being silently kept.
  std::optional<ParseError> readEvent(const std::vector<std::string_view>& fields) {
    static constexpr const char* kUsage = "E: needs <sec>.<usec> <type hex> <code hex> <value>";
    if (!eventsAllowed_) return fail("an event line in a device description");
    if (fields.size() != 4) return fail(kUsage);
    auto time = seconds(fields[0]);
    auto type = eventWord(fields[1], 16);
    auto code = eventWord(fields[2], 16);
    auto value = integer<std::int32_t>(fields[3]);
    if (!time || !type || !code || !value) return fail(kUsage);
    return add({*time, *type, *code, *value});
  }

  bool eventsAllowed_;
  std::uint64_t propertyBytes_ = 0;
};

// Reads an evtest capture: an optional header describing the device, then "Event:" lines.
class EvtestParser : public LineParser {
 private:
  // The first "Event:" line closes the header; after that any other non-empty line is an error.
  std::optional<ParseError> readLine(std::string_view line) override {
    if (line.empty()) return std::nullopt;
    if (startsWith(line, "Event:")) {
      inHeader_ = false;
      return readEvent(trimmed(line.substr(6)));
    }
    if (!inHeader_) return fail("expected an \"Event:\" line");
    return readHeader(line);
  }

  // The 18 skipped is the length of "Input device name:"; a name in double quotes loses them.
  std::optional<ParseError> readHeader(std::string_view line) {
    if (startsWith(line, "Input device name:")) {
      std::string_view name = trimmed(line.substr(18));
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
      }
      device.name = std::string(name);
      return std::nullopt;
    }
    // Changing the type clears axis_, so Min, Max and Resolution lines under a non-absolute type
    // are checked and then ignored.
    if (startsWith(line, "Event type ")) {
      auto type = leadingNumber(line.substr(11));
      if (!type) return fail("\"Event type\" needs a number");
      type_ = *type;
      axis_ = nullptr;
      return std::nullopt;
    }
    if (startsWith(line, "Event code ")) {
      auto code = leadingNumber(line.substr(11));
      if (!code || *code > std::numeric_limits<std::uint16_t>::max()) {
        return fail("\"Event code\" needs a number");
      }
      // axis_ points into the std::map, and inserting further axes does not move existing entries,
      // so the pointer stays valid. Only EV_ABS codes create axes, and those are what withDevice
      // counts as an own header.
      axis_ = type_ == evdev::kEvAbs ? &device.axes[static_cast<std::uint16_t>(*code)] : nullptr;
      return std::nullopt;
    }
    if (startsWith(line, "Property type ")) {
      auto property = leadingNumber(line.substr(14));
      if (!property) return fail("\"Property type\" needs a number");
      setProperty(device, *property);
      return std::nullopt;
    }
    // A trimmed, non-empty line always has at least one word, so fields.front() exists. Value,
    // Fuzz and Flat are only checked to be numbers.
    static constexpr const char* kAxisFields[] = {"Value", "Min",  "Max",
                                                  "Fuzz",  "Flat", "Resolution"};
    const std::vector<std::string_view> fields = words(line);
    for (const char* name : kAxisFields) {
      if (fields.front() != name) continue;
      auto value = fields.size() == 2 ? integer<std::int32_t>(fields[1]) : std::nullopt;
      if (!value) return fail(std::string("\"") + name + "\" needs one number");
      if (axis_ == nullptr) return std::nullopt;
      if (fields.front() == "Min") axis_->minimum = *value;
      if (fields.front() == "Max") axis_->maximum = *value;
      if (fields.front() == "Resolution") axis_->resolution = *value;
      return std::nullopt;
    }
    return std::nullopt;  // the tool's own chatter ("Testing ... (interrupt to exit)" and such)
  }

  // Takes the number before the first space: "3 (EV_ABS)" gives 3.
  static std::optional<std::uint64_t> leadingNumber(std::string_view text) {
    return integer<std::uint64_t>(text.substr(0, text.find(' ')));
  }

  // The time is the text between "time " and the first comma; what follows is either a type, code
  // and value triple or a SYN banner.
  std::optional<ParseError> readEvent(std::string_view body) {
    static constexpr const char* kUsage =
        "expected \"Event: time <sec>.<usec>, type <n> (...), code <n> (...), value <v>\"";
    if (!startsWith(body, "time ")) return fail(kUsage);
    const std::size_t comma = body.find(',');
    if (comma == std::string_view::npos) return fail(kUsage);
    auto time = seconds(trimmed(body.substr(5, comma - 5)));
    if (!time) return fail(kUsage);
    const std::string_view rest = trimmed(body.substr(comma + 1));

    // A banner has no "type " field; it is matched by the SYN name it contains, and the resulting
    // event has value 0.
    if (!startsWith(rest, "type ")) {
      // "-------------- SYN_REPORT ------------" and its relatives
      static constexpr std::pair<const char*, std::uint16_t> kSyn[] = {
          {"SYN_MT_REPORT", evdev::kSynMtReport},
          {"SYN_DROPPED", evdev::kSynDropped},
          {"SYN_CONFIG", 1},
          {"SYN_REPORT", evdev::kSynReport},
      };
      for (const auto& [name, code] : kSyn) {
        if (rest.find(name) != std::string_view::npos) return add({*time, evdev::kEvSyn, code, 0});
      }
      return fail(kUsage);
    }
    const std::size_t codeAt = rest.find(", code ");
    const std::size_t valueAt = rest.find(", value ");
    if (codeAt == std::string_view::npos || valueAt == std::string_view::npos) {
      return fail(kUsage);
    }
    // The type and code are the decimal words after "type " and ", code ", ending at the next
    // space: "type 3 (EV_ABS), code 53 (...)" gives 3 and 53.
    auto type = eventWord(rest.substr(5, rest.find(' ', 5) - 5), 10);
    auto code = eventWord(rest.substr(codeAt + 7, rest.find(' ', codeAt + 7) - codeAt - 7), 10);
    auto value = integer<std::int32_t>(trimmed(rest.substr(valueAt + 8)));
    if (!type || !code || !value) return fail(kUsage);
    return add({*time, *type, *code, *value});
  }

  bool inHeader_ = true;
  std::uint64_t type_ = 0;
  AxisInfo* axis_ = nullptr;
};

// The recording's own device when its header has axes, else the separate description.
ParseResult<EventStream> withDevice(DeviceDescription own, std::vector<InputEvent> events,
                                    std::optional<std::string_view> separate) {
  EventStream stream{std::move(own), std::move(events)};
  if (stream.device.axes.empty()) {
    if (!separate) {
      return ParseError{0,
                        "no device description: the recording has no axes of its own and no "
                        "device file was given"};
    }
    auto device = parseEvemuDevice(*separate);
    if (!device) {
      return ParseError{device.error().line, "device file: " + device.error().message};
    }
    stream.device = std::move(device).value();
  }
  if (!stream.device.hasPositionAxes()) {
    return ParseError{0, "the device has no ABS_MT_POSITION_X and ABS_MT_POSITION_Y axes"};
  }
  return stream;
}

// A parse error passes through unchanged; only a successful stream is decoded.
ParseResult<std::vector<RecordedEvent>> decoded(ParseResult<EventStream> stream) {
  if (!stream) return stream.error();
  return decodeStream(stream.value());
}

// The first decisive non-empty line picks the format: "Event:" or "Input driver version" means
// evtest, while "E:", "A:" or "N:" means evemu. Other lines, such as comments, are skipped. Text
// with no decisive line is read as evemu.
bool looksLikeEvtest(std::string_view text) {
  for (std::string_view line : splitLines(text)) {
    line = trimmed(line);
    if (line.empty()) continue;
    if (startsWith(line, "Event:") || startsWith(line, "Input driver version")) return true;
    if (startsWith(line, "E:") || startsWith(line, "A:") || startsWith(line, "N:")) return false;
  }
  return false;
}

}  // namespace

ParseResult<DeviceDescription> parseEvemuDevice(std::string_view text) {
  EvemuParser parser(false);
  if (auto error = parser.read(text)) return *error;
  return std::move(parser.device);
}

ParseResult<EventStream> parseEvemu(std::string_view text, std::optional<std::string_view> device) {
  EvemuParser parser(true);
  if (auto error = parser.read(text)) return *error;
  return withDevice(std::move(parser.device), std::move(parser.events), device);
}

ParseResult<EventStream> parseEvtest(std::string_view text,
                                     std::optional<std::string_view> device) {
  EvtestParser parser;
  if (auto error = parser.read(text)) return *error;
  return withDevice(std::move(parser.device), std::move(parser.events), device);
}

// An empty stream yields no frames and never reaches the decoder. For example, a start of
// 1000.000001 s and a frame at 1000.250003 s give a frame time of 0.250002 s after rounding to
// whole microseconds.
std::vector<RecordedEvent> decodeStream(const EventStream& stream) {
  std::vector<RecordedEvent> result;
  if (stream.events.empty()) return result;
  const double start = stream.events.front().time;
  for (PadFrame& frame : decodeEvents(stream.device, stream.events)) {
    // Kernel times are whole microseconds; rounding keeps the subtraction's noise out.
    frame.time = std::round((frame.time - start) * 1e6) / 1e6;
    result.emplace_back(std::move(frame));
  }
  return result;
}

ParseResult<std::vector<RecordedEvent>> readEvemu(std::string_view text,
                                                  std::optional<std::string_view> device) {
  return decoded(parseEvemu(text, device));
}

ParseResult<std::vector<RecordedEvent>> readEvtest(std::string_view text,
                                                   std::optional<std::string_view> device) {
  return decoded(parseEvtest(text, device));
}

ParseResult<std::vector<RecordedEvent>> readTouchpadRecording(
    std::string_view text, std::optional<std::string_view> device) {
  return looksLikeEvtest(text) ? readEvtest(text, device) : readEvemu(text, device);
}

}  // namespace vt
