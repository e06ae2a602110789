/*
 * Tests the recording text format, in which each event (pad frame, key press, pointer move, click)
 * is one JSON object on its own line. Events are written by writeRecordingLine and writeRecording,
 * and read back by readRecording, readRecordingLine or the streaming RecordingReader. Reading has
 * two modes, shapedFirst and generalJson, and several tests run both to check that they give equal
 * events, equal errors and bit-identical numbers. Errors carry a line number counted from one,
 * blank lines included, and a message the tests match by fragment. The streaming reader also
 * bounds how many bytes one line may hold.
 */
#include "touch/recording.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>

namespace vt {
namespace {

// Keys come out in a fixed order: t first, then pad before touches. Whole-valued doubles print
// with no fraction (130, not 130.0), and an empty touch list is written as [].
TEST(RecordingTest, LinesHaveTheDocumentedShape) {
  PadFrame frame{0.008, {{1, 3, 0.25, 0.5, 4.5}, {2, 4, 1, 0, 0}}, {130, 82}};
  EXPECT_EQ(writeRecordingLine(frame),
            R"({"t":0.008,"pad":[130,82],"touches":[[1,3,0.25,0.5,4.5],[2,4,1,0,0]]})");
  EXPECT_EQ(writeRecordingLine(PadFrame{1.5, {}, {101.95, 67.95}}),
            R"({"t":1.5,"pad":[101.95,67.95],"touches":[]})");
  EXPECT_EQ(writeRecordingLine(KeyDown{2, 53}), R"({"t":2,"key":53})");
  EXPECT_EQ(writeRecordingLine(PointerMove{2.25, {512, 300.5}}),
            R"({"t":2.25,"pointer":[512,300.5]})");
  EXPECT_EQ(writeRecordingLine(Click{3, MouseButton::left}), R"({"t":3,"click":"left"})");
}

TEST(RecordingTest, WhatIsWrittenReadsBackTheSame) {
  // Covers a negative id and coordinate, a value needing many digits, the default pad size and
  // both right and middle buttons, so equality after the round trip exercises each field.
  const std::vector<RecordedEvent> events = {
      PadFrame{0.008, {{7, 3, 0.123456789012345, 0.9, 5.0625}}, {103, 68}},
      PadFrame{0.016, {{7, 5, 0.2, 0.8, 0}, {-2, 3, 0.5, 0.5, 0}}, {103, 68}},
      PadFrame{0.024, {}, kDefaultPadSize},
      KeyDown{0.5, 53},
      PointerMove{0.6, {-20, 1080}},
      Click{0.7, MouseButton::right},
      Click{0.8, MouseButton::middle},
  };
  // Each reading mode must rebuild exactly the written events, compared by value.
  for (LineReading reading : {LineReading::shapedFirst, LineReading::generalJson}) {
    auto read = readRecording(writeRecording(events), reading);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value(), events);
  }
}

// The reader made for the recorder's lines gives what the general JSON reader gives, for lines
// in the recorder's shapes and for any other spelling of them.
TEST(RecordingTest, ShapedAndGeneralReadersAgree) {
  // Besides the recorder's own shape, these include reordered keys, extra whitespace and keys,
  // leading zeros, a trailing dot, a trailing comma, a unicode escape, a key spelled 1.0, and
  // numbers at the edges of int and of exact doubles. Whether each line is accepted is not fixed
  // here, only that both modes decide alike.
  const char* lines[] = {
      R"({"t":0.008,"pad":[130,82],"touches":[[1,3,0.25,0.5,4.5],[2,4,1,0,0]]})",
      R"({"t":-0,"touches":[[-0,3,-0.0,1e-3,2E+2]]})",
      R"({"t":9007199254740993,"key":2147483647})",
      R"({"t":1.5,"pointer":[0.1,-20]})",
      R"({"t":3,"click":"middle"})",
      R"({ "t": 1, "key": 3 })",
      R"({"key":3,"t":1})",
      R"({"t":1,"key":3,"note":"x"})",
      R"({"t":01,"key":3})",
      R"({"t":1.,"key":3})",
      R"({"t":1,"key":1.0})",
      R"({"t":1,"click":"le\u0066t"})",
      R"({"t":1,"touches":[[1,3,0,0,0],]})",
      // Numbers near the edges of the short ways to convert them.
      R"({"t":1,"pointer":[9007199254740992,-999999999999999999]})",
      R"({"t":1,"pointer":[9007199254740993,1000000000000000000]})",
      R"({"t":1,"pointer":[0.9007199254740992,0.9007199254740993]})",
      R"({"t":1,"pointer":[0.0000000000000000000001,0.00000000000000000000001]})",
      R"({"t":1,"pointer":[0.23076923076923078,-0.000]})",
      R"({"t":1,"pointer":[12345678901234567890123.5,1e-400]})",
      R"({"t":1,"key":-2147483648})",
      R"({"t":1,"key":2147483648})",
      R"({"t":1,"key":0999999999})",
  };
  for (const char* line : lines) {
    // Line number 7 is passed so that an error can be compared field by field, line included.
    auto shaped = readRecordingLine(line, 7, LineReading::shapedFirst);
    auto general = readRecordingLine(line, 7, LineReading::generalJson);
    ASSERT_EQ(shaped.ok(), general.ok()) << line;
    if (shaped.ok()) {
      EXPECT_EQ(shaped.value(), general.value()) << line;
      // Value equality treats -0 and +0 as equal, so the sign bit of the time is compared on its
      // own; the "t":-0 line exercises it.
      EXPECT_EQ(std::signbit(eventTime(shaped.value())), std::signbit(eventTime(general.value())));
    } else {
      EXPECT_EQ(shaped.error(), general.error()) << line;
    }
  }
}

// Numbers as the recorder writes them (shortest round trip, up to 17 digits) read back to the
// same bits by both readers.
TEST(RecordingTest, WrittenNumbersReadBackToTheSameBits) {
  // A fixed seed makes the 20000 generated values the same on every run.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> share(0, 1);
  std::uniform_int_distribution<int> scale(-8, 8);
  std::vector<RecordedEvent> events;
  for (int i = 0; i < 20000; ++i) {
    // share gives a fraction in [0, 1) and scale a power of ten from -8 to 8, so a ranges from 0
    // up to below 1e8.
    const double a = share(random) * std::pow(10.0, scale(random));
    // Shifting the 64 random bits right by two clears the sign bit and the exponent's top bit, so
    // the value is never infinity or NaN; the sign is then set by alternating b and -b.
    const double b = std::bit_cast<double>(random() >> 2);  // any finite bits, tiny to huge
    events.emplace_back(PointerMove{share(random), {a, i % 2 == 0 ? b : -b}});
  }
  for (LineReading reading : {LineReading::shapedFirst, LineReading::generalJson}) {
    auto read = readRecording(writeRecording(events), reading);
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_EQ(read->size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      const auto& written = std::get<PointerMove>(events[i]);
      const auto& back = std::get<PointerMove>(read->at(i));
      // Comparing bit patterns catches differences that == would miss, such as -0 against +0; the
      // whole event is compared right after.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(back.position.x),
                std::bit_cast<std::uint64_t>(written.position.x))
          << writeRecordingLine(events[i]);
      ASSERT_EQ(back, written) << writeRecordingLine(events[i]);
    }
  }
}

TEST(RecordingTest, BlankLinesAndMissingPadAreAccepted) {
  // Starts with an empty line, uses a CRLF ending and a whitespace-only line, and the touch frame
  // has no "pad" key.
  auto read =
      readRecording("\n{\"t\":0,\"touches\":[[1,3,0.5,0.5,1]]}\r\n   \n{\"t\":1,\"key\":3}\n");
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_EQ(read->size(), 2U);
  // A frame without "pad" gets kDefaultPadSize instead of failing.
  EXPECT_EQ(std::get<PadFrame>(read->at(0)).pad, kDefaultPadSize);
  EXPECT_EQ(eventTime(read->at(1)), 1.0);
}

TEST(RecordingTest, BadLinesNameTheirLineAndTheFault) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each bad line is placed third, after a good line and a blank one, so the expected line number
  // 3 shows that blank lines are counted. Messages are matched as substrings, so only the quoted
  // fragment is fixed.
  const Case cases[] = {
      {"{\"t\":0,", "not valid JSON"},
      {"[1,2]", "expected a JSON object"},
      {R"({"key":3})", "missing \"t\""},
      {R"({"t":"soon","key":3})", "\"t\" must be a number"},
      {R"({"t":0})", "expected one of"},
      {R"({"t":0,"key":3,"click":"left"})", "more than one"},
      {R"({"t":0,"touches":{}})", "\"touches\" must be a list"},
      {R"({"t":0,"touches":[[1,3,0.5,0.5]]})", "touch 1 must be [id, state, x, y, major]"},
      {R"({"t":0,"touches":[[1,3,0.5,0.5,1],[1.5,3,0,0,0]]})", "touch 2: id and state"},
      {R"({"t":0,"touches":[[4294967296,3,0,0,0]]})", "touch 1: id and state"},
      {R"({"t":0,"touches":[[1,3,"x",0,0]]})", "touch 1: x, y and major"},
      {R"({"t":0,"pad":[0,82],"touches":[]})", "\"pad\" must be"},
      {R"({"t":0,"key":"esc"})", "\"key\" must be a whole number"},
      {R"({"t":0,"pointer":[1]})", "\"pointer\" must be [x, y]"},
      {R"({"t":0,"click":"double"})", "\"click\" must be"},
      {R"({"t":-0.5,"key":3})", "\"t\" must be between 0 and 10000000 seconds"},
      {R"({"t":1e300,"key":3})", "\"t\" must be between 0 and 10000000 seconds"},
      {R"({"t":1e400,"key":3})", "not valid JSON"},  // beyond any double
  };
  for (const Case& c : cases) {
    // The text is a good line, a blank line, then the bad line.
    const std::string text = std::string("{\"t\":0,\"key\":1}\n\n") + c.line + "\n";
    auto read = readRecording(text);
    ASSERT_FALSE(read.ok()) << c.line;
    EXPECT_EQ(read.error().line, 3U) << c.line;
    EXPECT_NE(read.error().message.find(c.message), std::string::npos)
        << c.line << " gave: " << read.error().message;

    // Read as it plays: the good first line, then the same error.
    std::istringstream in(text);
    // The streaming reader must yield the good first event and then fail with an error equal to
    // the whole-text reader's, in both line and message.
    RecordingReader reader(in);
    auto first = reader.next();
    ASSERT_TRUE(first.ok() && first.value().has_value()) << c.line;
    auto second = reader.next();
    ASSERT_FALSE(second.ok()) << c.line;
    EXPECT_EQ(second.error(), read.error());
  }
}

// Read as it plays, a line is held whole only up to the bound: an endless one is refused with
// its number instead of being read until memory runs out.
TEST(RecordingTest, ALineLongerThanTheBoundIsRefusedWithItsNumber) {
  // The refusal message expected below names 1048576 bytes.
  const std::size_t bound = RecordingReader::kMaxLineBytes;
  // A line of exactly `size` bytes: a key press with a note the reader passes over.
  auto padded = [](std::size_t size) {
    const std::string head = R"({"t":1,"key":7,"note":")";
    const std::string tail = R"("})";
    // Filler fills the note so that head, filler and tail add up to exactly size; size must be at
    // least head plus tail or the subtraction wraps.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  };
  const std::string first = "{\"t\":0,\"key\":1}\n";
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::size_t> refusedLine;
  };
  const Case cases[] = {
      {"at the bound", first + padded(bound) + "\n", std::nullopt},
      {"at the bound, the last line without its break", first + padded(bound), std::nullopt},
      {"one byte over", first + padded(bound + 1) + "\n", 2},
      {"an endless line of NUL bytes", first + std::string(3 * bound, '\0'), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    RecordingReader reader(in);
    auto event = reader.next();
    ASSERT_TRUE(event.ok() && event.value().has_value());
    event = reader.next();
    if (c.refusedLine) {
      ASSERT_FALSE(event.ok());
      // The refusal carries the line number and the exact message.
      EXPECT_EQ(event.error(), (ParseError{*c.refusedLine, "longer than 1048576 bytes"}));
      continue;
    }
    // A line of exactly the bound reads as key 7 at t=1 with the note ignored, and the call after
    // it reports the end as an empty optional rather than an error.
    ASSERT_TRUE(event.ok());
    ASSERT_TRUE(event.value().has_value());
    EXPECT_EQ(*event.value(), RecordedEvent(KeyDown{1, 7}));
    event = reader.next();
    ASSERT_TRUE(event.ok());
    EXPECT_FALSE(event.value().has_value());
  }
}

}  // namespace
}  // namespace vt
