#include "touch/recording.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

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
  const std::vector<RecordedEvent> events = {
      PadFrame{0.008, {{7, 3, 0.123456789012345, 0.9, 5.0625}}, {103, 68}},
      PadFrame{0.016, {{7, 5, 0.2, 0.8, 0}, {-2, 3, 0.5, 0.5, 0}}, {103, 68}},
      PadFrame{0.024, {}, kDefaultPadSize},
      KeyDown{0.5, 53},
      PointerMove{0.6, {-20, 1080}},
      Click{0.7, MouseButton::right},
      Click{0.8, MouseButton::middle},
  };
  auto read = readRecording(writeRecording(events));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), events);
}

TEST(RecordingTest, BlankLinesAndMissingPadAreAccepted) {
  auto read =
      readRecording("\n{\"t\":0,\"touches\":[[1,3,0.5,0.5,1]]}\r\n   \n{\"t\":1,\"key\":3}\n");
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_EQ(read->size(), 2U);
  EXPECT_EQ(std::get<PadFrame>(read->at(0)).pad, kDefaultPadSize);
  EXPECT_EQ(eventTime(read->at(1)), 1.0);
}

TEST(RecordingTest, BadLinesNameTheirLineAndTheFault) {
  struct Case {
    const char* line;
    const char* message;
  };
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
  };
  for (const Case& c : cases) {
    const std::string text = std::string("{\"t\":0,\"key\":1}\n\n") + c.line + "\n";
    auto read = readRecording(text);
    ASSERT_FALSE(read.ok()) << c.line;
    EXPECT_EQ(read.error().line, 3U) << c.line;
    EXPECT_NE(read.error().message.find(c.message), std::string::npos)
        << c.line << " gave: " << read.error().message;
  }
}

}  // namespace
}  // namespace vt
