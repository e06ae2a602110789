/*
 * Reads and writes recordings as one JSON object per line, each line turned into a RecordedEvent.
 * readRecordingLine first tries ShapedLine, a hand-written scanner for the exact text
 * writeRecordingLine produces: keys in a fixed order with no spaces. When that scanner returns
 * nothing, the line goes to LineReader, which builds a JSON document and checks each field.
 * readRecording reads a whole text through splitLines, while RecordingReader reads a stream one
 * line at a time with a fixed-size buffer. Both stop at the first bad line and report it as a
 * ParseError with a 1-based line number.
 */
#include "touch/recording.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>

#include "touch/text_lines.h"

namespace vt {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Used both ways: mouseButtonName looks up the text for a button and mouseButtonNamed the button
// for a text, so a written click reads back as the same button.
constexpr std::array<std::pair<MouseButton, const char*>, 3> kButtonNames{{
    {MouseButton::left, "left"},
    {MouseButton::right, "right"},
    {MouseButton::middle, "middle"},
}};

// Whole numbers are written without a fraction ("130", not "130.0"), as in hand-written files.
OrderedJson number(double value) {
  // The 1e15 bound keeps the cast to int64 exact. For example, 130.0 is written as 130 and 0.5
  // stays 0.5, while NaN and infinities stay doubles.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

// Accepts integer and floating JSON numbers alike, and refuses anything that is not finite.
std::optional<double> finiteNumber(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// Only JSON integers pass, so 3.0 is refused. So is any value outside the int32 range, such as
// 3000000000.
std::optional<std::int32_t> int32Number(const Json& value) {
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
  }
  return std::nullopt;
}

// A two-element array of finite numbers; any other length or element type gives nothing.
std::optional<Point> pair(const Json& value) {
  if (!value.is_array() || value.size() != 2) return std::nullopt;
  auto a = finiteNumber(value[0]);
  auto b = finiteNumber(value[1]);
  if (!a || !b) return std::nullopt;
  return Point{*a, *b};
}

// The general reader for one line. Every error carries `line`, and fields other than the known
// ones are ignored.
struct LineReader {
  std::size_t line;
  ParseError fail(std::string message) const { return {line, std::move(message)}; }

  // Called only when the object has "touches". "pad" is optional and keeps kDefaultPadSize when
  // absent. Touches are counted from 1 in messages, so the third element is reported as "touch 3".
  ParseResult<RecordedEvent> frame(const Json& object, double time) const {
    PadFrame frame;
    frame.time = time;
    if (object.contains("pad")) {
      auto pad = pair(object["pad"]);
      if (!pad || pad->x <= 0 || pad->y <= 0) {
        return fail("\"pad\" must be [width, height] in millimetres, both above 0");
      }
      frame.pad = {pad->x, pad->y};
    }
    const Json& touches = object["touches"];
    if (!touches.is_array()) return fail("\"touches\" must be a list");
    for (std::size_t i = 0; i < touches.size(); ++i) {
      const Json& touch = touches[i];
      const std::string which = "touch " + std::to_string(i + 1);
      if (!touch.is_array() || touch.size() != 5) {
        return fail(which + " must be [id, state, x, y, major]");
      }
      auto id = int32Number(touch[0]);
      auto state = int32Number(touch[1]);
      if (!id || !state) return fail(which + ": id and state must be whole numbers");
      auto x = finiteNumber(touch[2]);
      auto y = finiteNumber(touch[3]);
      auto major = finiteNumber(touch[4]);
      if (!x || !y || !major) return fail(which + ": x, y and major must be numbers");
      frame.touches.push_back({*id, *state, *x, *y, *major});
    }
    return RecordedEvent{std::move(frame)};
  }

  ParseResult<RecordedEvent> read(std::string_view text) const {
    // With exceptions turned off, a parse failure yields a discarded value instead of throwing.
    const Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded()) return fail("not valid JSON");
    if (!object.is_object()) return fail("expected a JSON object");
    if (!object.contains("t")) return fail("missing \"t\" (time in seconds)");
    auto time = finiteNumber(object["t"]);
    if (!time) return fail("\"t\" must be a number of seconds");
    if (*time < 0 || *time > kMaxRecordingTime)
      return fail("\"t\" must be between 0 and 10000000 seconds");

    // Each line must hold exactly one event kind. For example, {"t":1,"key":5,"click":"left"}
    // counts two kinds and is refused.
    int kinds = 0;
    for (const char* kind : {"touches", "key", "pointer", "click"}) kinds += object.contains(kind);
    if (kinds == 0) return fail("expected one of \"touches\", \"key\", \"pointer\" or \"click\"");
    if (kinds > 1) return fail("more than one of \"touches\", \"key\", \"pointer\", \"click\"");

    if (object.contains("touches")) return frame(object, *time);
    if (object.contains("key")) {
      auto key = int32Number(object["key"]);
      if (!key) return fail("\"key\" must be a whole number (key code)");
      return RecordedEvent{KeyDown{*time, *key}};
    }
    if (object.contains("pointer")) {
      auto position = pair(object["pointer"]);
      if (!position) return fail("\"pointer\" must be [x, y]");
      return RecordedEvent{PointerMove{*time, *position}};
    }
    // Reached only when "click" is the one kind present, because of the count above.
    const Json& click = object["click"];
    auto button = click.is_string() ? mouseButtonNamed(click.get<std::string>()) : std::nullopt;
    if (!button) return fail("\"click\" must be \"left\", \"right\" or \"middle\"");
    return RecordedEvent{Click{*time, *button}};
  }
};

// Indexed by the number of fraction digits, from 0 to 22, in number()'s fast path.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The lines the recorder writes, read without building a JSON document: keys in the order and
// spelling the recorder uses, no spaces. Anything else, well-formed or not, is left to the
// general reader (nothing is returned), so every line gets the same result and the same
// message either way.
class ShapedLine {
 public:
  // Scans [at_, end_) once, moving at_ forward. Each helper returns false or nothing as soon as
  // the text departs from the expected shape.
  explicit ShapedLine(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  // Accepts only "t" first, then exactly one of the forms below, then "}" at the very end of the
  // text. A "pad" must be followed directly by "touches", and any trailing character makes the
  // result empty.
  std::optional<RecordedEvent> read() {
    double time = 0;
    if (!literal("{\"t\":") || !number(time) || time < 0 || time > kMaxRecordingTime)
      return std::nullopt;
    std::optional<RecordedEvent> event;
    if (literal(",\"pad\":[")) {
      PadFrame frame;
      frame.time = time;
      if (!number(frame.pad.width) || !literal(",") || !number(frame.pad.height) ||
          !literal("],\"touches\":") || frame.pad.width <= 0 || frame.pad.height <= 0 ||
          !touches(frame.touches))
        return std::nullopt;
      event = std::move(frame);
    } else if (literal(",\"touches\":")) {
      PadFrame frame;
      frame.time = time;
      if (!touches(frame.touches)) return std::nullopt;
      event = std::move(frame);
    } else if (literal(",\"key\":")) {
      std::int32_t key = 0;
      if (!whole(key)) return std::nullopt;
      event = KeyDown{time, key};
    } else if (literal(",\"pointer\":[")) {
      Point position;
      if (!number(position.x) || !literal(",") || !number(position.y) || !literal("]"))
        return std::nullopt;
      event = PointerMove{time, position};
    } else if (literal(",\"click\":\"")) {
      const char* name = at_;
      while (at_ != end_ && *at_ != '"' && *at_ != '\\') ++at_;
      auto button = mouseButtonNamed(std::string_view(name, static_cast<std::size_t>(at_ - name)));
      if (!button || !literal("\"")) return std::nullopt;
      event = Click{time, *button};
    } else {
      return std::nullopt;
    }
    if (!literal("}") || at_ != end_) return std::nullopt;
    return event;
  }

 private:
  // Compared in place: the literals are short and known here, so no library call is needed.
  template <std::size_t N>
  bool literal(const char (&text)[N]) {
    // N counts the literal's terminating null, which is not compared.
    constexpr std::size_t size = N - 1;
    // Checks the remaining length first, so the comparison never reads past end_.
    if (static_cast<std::size_t>(end_ - at_) < size) return false;
    for (std::size_t i = 0; i < size; ++i)
      if (at_[i] != text[i]) return false;
    at_ += size;
    return true;
  }

  // A JSON number token, its digits gathered as they are passed.
  struct Token {
    std::string_view text;
    bool negative = false;
    // Wraps once more than 19 digits have been gathered; number() and whole() check `count` before
    // trusting it.
    std::uint64_t digits = 0;  // the significant digits as a whole number, if `count` <= 19
    int count = 0;             // digits before and after the point
    int fraction = 0;          // digits after the point
    bool exponent = false;
    bool integral() const { return fraction == 0 && !exponent; }
  };

  // Adds the digits at at_ to `token.digits` and `token.count`, and returns how many were taken.
  // Eight bytes at a time are taken while all eight are digits, then one at a time for the rest.
  int gather(Token& token) {
    // Locals, so the loops keep them in registers.
    const char* at = at_;
    std::uint64_t digits = token.digits;
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t eight = 0;
      // The copy needs at least eight bytes left; otherwise the loop falls through to the
      // single-digit loop.
      while (end_ - at >= 8 && (std::memcpy(&eight, at, 8), allDigits(eight))) {
        digits = digits * 100000000 + valueOfEightDigits(eight);
        at += 8;
      }
    }
    // The subtraction as unsigned char turns every non-digit into a value of 10 or more.
    while (at != end_ && static_cast<unsigned char>(*at - '0') < 10) {
      digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
      ++at;
    }
    const int count = static_cast<int>(at - at_);
    at_ = at;
    token.digits = digits;
    token.count += count;
    return count;
  }

  // Whether eight characters (read as one little-endian word) are all digits: each byte is 0x3N
  // and N + 6 does not carry into the high half.
  static bool allDigits(std::uint64_t eight) {
    // For example, the byte '7' (0x37) gives 0x30 | 0x03 = 0x33, but ':' (0x3A) gives 0x30 | 0x04
    // and fails.
    return ((eight & 0xF0F0F0F0F0F0F0F0) |
            (((eight + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) == 0x3333333333333333;
  }

  // The number eight digits spell, the first one most significant: pairs, then fours, then all
  // eight are combined with a multiplication each.
  static std::uint64_t valueOfEightDigits(std::uint64_t eight) {
    // After this, byte i holds 10 times digit i plus digit i+1, so bytes 0, 2, 4 and 6 hold the
    // pairs. For "12345678" the result is 12*10^6 + 34*10^4 + 56*100 + 78.
    eight -= 0x3030303030303030;
    eight = eight * 10 + (eight >> 8);
    constexpr std::uint64_t mask = 0x000000FF000000FF;
    constexpr std::uint64_t hundredAndMillion = 100 + (1000000ULL << 32);
    constexpr std::uint64_t oneAndTenThousand = 1 + (10000ULL << 32);
    return (((eight & mask) * hundredAndMillion) + (((eight >> 16) & mask) * oneAndTenThousand)) >>
           32;
  }

  // Used only for exponent digits, whose value is not gathered.
  bool digits() {
    const char* start = at_;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    return at_ != start;
  }

  // Follows the JSON number grammar: an optional minus, a whole part without a leading zero, an
  // optional fraction with at least one digit, and an optional exponent. For example, "01", "1.",
  // "-" and "+1" are all refused.
  std::optional<Token> token() {
    Token token;
    const char* start = at_;
    if (at_ != end_ && *at_ == '-') {
      token.negative = true;
      ++at_;
    }
    const char* first = at_;
    const int whole = gather(token);
    // The whole == 0 test comes first, so `*first` is read only when there is at least one digit.
    if (whole == 0 || (*first == '0' && whole > 1)) return std::nullopt;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      token.fraction = gather(token);
      if (token.fraction == 0) return std::nullopt;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!digits()) return std::nullopt;
      token.exponent = true;
    }
    token.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
    return token;
  }

  // A finite number, converted as the general reader converts it (whole numbers through a
  // 64-bit integer, so "-0" is 0). Most numbers a recorder writes are converted from their
  // gathered digits at once: a whole number of up to 18 digits, or up to 2^53 divided by a power
  // of ten up to 10^22, both exact in a double, so the one rounding of the division is the
  // correctly rounded value. Longer ones go through the library's conversion.
  bool number(double& out) {
    // For "0.008", the digits are 8 with a count of 4 and a fraction of 3, so the result is 8 /
    // 1e3. For "130", the digits are 130 with a count of 3, so the result is 130 exactly.
    auto text = token();
    if (!text) return false;
    // Eighteen digits stay below 10^18 and fit in int64 without wrapping.
    if (text->integral() && text->count <= 18) {
      const auto value = static_cast<std::int64_t>(text->digits);
      out = static_cast<double>(text->negative ? -value : value);
      return true;
    }
    // A count of at most 19 ensures `digits` has not wrapped.
    if (!text->exponent && text->count <= 19 && text->digits <= (std::uint64_t{1} << 53) &&
        text->fraction <= 22) {
      out = static_cast<double>(text->digits) / kPowersOfTen[text->fraction];
      if (text->negative) out = -out;
      return true;
    }
    const char* begin = text->text.data();
    const char* end = begin + text->text.size();
    // A whole number beyond the int64 range makes from_chars fail, so the line goes to the general
    // reader.
    if (text->integral()) {
      std::int64_t value = 0;
      auto [stop, error] = std::from_chars(begin, end, value);
      if (error != std::errc() || stop != end) return false;
      out = static_cast<double>(value);
      return true;
    }
    auto [stop, error] = std::from_chars(begin, end, out);
    return error == std::errc() && stop == end && std::isfinite(out);
  }

  // Nine digits are at most 999999999, below 2^31, so the direct cast is exact. Longer values are
  // checked by from_chars, which refuses anything outside the int32 range.
  bool whole(std::int32_t& out) {
    auto text = token();
    if (!text || !text->integral()) return false;
    if (text->count <= 9) {
      const auto value = static_cast<std::int32_t>(text->digits);
      out = text->negative ? -value : value;
      return true;
    }
    const char* end = text->text.data() + text->text.size();
    auto [stop, error] = std::from_chars(text->text.data(), end, out);
    return error == std::errc() && stop == end;
  }

  // Accepts "[]" or a comma-separated list of five-element arrays. A failure part-way leaves a
  // partial list, but read() then discards the whole frame.
  bool touches(TouchFrame& out) {
    if (!literal("[")) return false;
    if (literal("]")) return true;
    out.reserve(4);  // a hand seldom has more fingers down
    do {
      TouchPoint& t = out.emplace_back();
      if (!literal("[") || !whole(t.id) || !literal(",") || !whole(t.state) || !literal(",") ||
          !number(t.x) || !literal(",") || !number(t.y) || !literal(",") || !number(t.major) ||
          !literal("]"))
        return false;
    } while (literal(","));
    return literal("]");
  }

  const char* at_;
  const char* end_;
};

}  // namespace

// Any value not in the table is named "left".
const char* mouseButtonName(MouseButton button) {
  for (const auto& [value, name] : kButtonNames) {
    if (value == button) return name;
  }
  return "left";
}

std::optional<MouseButton> mouseButtonNamed(std::string_view name) {
  for (const auto& [value, text] : kButtonNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// Every alternative of RecordedEvent has a `time` field, so one generic lambda covers all four.
double eventTime(const RecordedEvent& event) {
  return std::visit([](const auto& e) { return e.time; }, event);
}

ParseResult<RecordedEvent> readRecordingLine(std::string_view line, std::size_t lineNumber,
                                             LineReading reading) {
  // With generalJson the scanner is skipped, so both readers can be compared on the same text.
  if (reading == LineReading::shapedFirst) {
    if (auto event = ShapedLine(line).read()) return std::move(*event);
  }
  // Exceptions from the JSON library, for example a get<> on an unexpected type, become this
  // line's error instead of escaping.
  try {
    return LineReader{lineNumber}.read(line);
  } catch (const std::exception& error) {
    return ParseError{lineNumber, std::string("unreadable: ") + error.what()};
  }
}

// Line numbers count blank lines too, so errors name the line as it appears in the text.
ParseResult<std::vector<RecordedEvent>> readRecording(std::string_view text, LineReading reading) {
  std::vector<RecordedEvent> events;
  const std::vector<std::string_view> lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (isBlank(lines[i])) continue;
    auto event = readRecordingLine(lines[i], i + 1, reading);
    if (!event) return event.error();
    events.push_back(std::move(event).value());
  }
  return events;
}

RecordingReader::RecordingReader(std::istream& in) : in_(in) {}

ParseResult<std::optional<RecordedEvent>> RecordingReader::next() {
  // The extra byte leaves room for the terminating null that getline stores.
  if (!line_) line_ = std::make_unique_for_overwrite<char[]>(kMaxLineBytes + 1);
  for (;;) {
    // Stores up to kMaxLineBytes characters; a line break right after them still ends the line.
    in_.getline(line_.get(), static_cast<std::streamsize>(kMaxLineBytes + 1));
    // gcount counts an extracted line break, though getline does not store it.
    const auto taken = static_cast<std::size_t>(in_.gcount());
    // No line was read, so the error names the line that would have come next.
    if (in_.bad()) return ParseError{lineNumber_ + 1, "the recording could not be read"};
    // Nothing was taken and the input ended, so the recording is over.
    if (taken == 0 && in_.eof()) return std::optional<RecordedEvent>();
    ++lineNumber_;
    // The failbit without end of input means kMaxLineBytes characters were stored with no break
    // after them.
    if (in_.fail() && !in_.eof())
      return ParseError{lineNumber_, "longer than " + std::to_string(kMaxLineBytes) + " bytes"};
    // Without a line break (the last line) every character taken is the line's.
    std::string_view line(line_.get(), in_.eof() ? taken : taken - 1);
    // Drops the carriage return of a CRLF break.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (isBlank(line)) {
      // A blank last line ends the reading here, without another getline.
      if (in_.eof()) return std::optional<RecordedEvent>();
      continue;
    }
    auto event = readRecordingLine(line, lineNumber_);
    if (!event) return event.error();
    return std::optional<RecordedEvent>(std::move(event).value());
  }
}

// OrderedJson keeps insertion order, so "t" comes first, then "pad" before "touches". dump() with
// no indent adds no spaces, so every written line has the shape ShapedLine reads. A frame always
// writes "pad", even the default size.
std::string writeRecordingLine(const RecordedEvent& event) {
  OrderedJson line;
  line["t"] = number(eventTime(event));
  if (const auto* frame = std::get_if<PadFrame>(&event)) {
    line["pad"] = {number(frame->pad.width), number(frame->pad.height)};
    OrderedJson touches = OrderedJson::array();
    for (const TouchPoint& t : frame->touches) {
      touches.push_back({t.id, t.state, number(t.x), number(t.y), number(t.major)});
    }
    line["touches"] = std::move(touches);
  } else if (const auto* key = std::get_if<KeyDown>(&event)) {
    line["key"] = key->key;
  } else if (const auto* pointer = std::get_if<PointerMove>(&event)) {
    line["pointer"] = {number(pointer->position.x), number(pointer->position.y)};
  } else if (const auto* click = std::get_if<Click>(&event)) {
    line["click"] = mouseButtonName(click->button);
  }
  return line.dump();
}

// The last line also gets a line break.
std::string writeRecording(const std::vector<RecordedEvent>& events) {
  std::string text;
  for (const RecordedEvent& event : events) {
    text += writeRecordingLine(event);
    text += '\n';
  }
  return text;
}

}  // namespace vt
