// velkintouch-replay: runs a recorded session through the program on a simulated desktop and
// prints what the program did. Usage:
//   velkintouch-replay [--config DIR] FILE
//   velkintouch-replay [--config DIR] --evemu FILE [--device DESC]
// --train LETTER stores every stroke as a trained shape of LETTER instead of recognising it, as
// the settings window's training does.
// FILE "-" reads standard input. A recording is read a line at a time as it plays; a bad line
// stops the replay there with its line number and status 2. --whole-json reads the whole
// recording first, every line with the general JSON reader, as earlier versions did (the
// benchmark compares the two).

#include <fstream>
#include <iostream>
#include <sstream>

#include "gesture/evemu_reader.h"
#include "gesture/recording.h"
#include "replay_session.h"

namespace {

int usage() {
  std::cerr
      << "usage: velkintouch-replay [--config DIR] [--train LETTER] [--evemu [--device DESC]] "
         "[--whole-json] FILE\n";
  return 2;
}

int badLine(const vt::ParseError& error) {
  std::cerr << "velkintouch-replay: ";
  if (error.line > 0) std::cerr << "line " << error.line << ": ";
  std::cerr << error.message << "\n";
  return 2;
}

// Plays the recording as it reads it.
int stream(std::istream& in, vt::ReplaySession& session) {
  vt::RecordingReader reader(in);
  for (;;) {
    auto event = reader.next();
    if (!event) return badLine(event.error());
    if (!event.value()) break;
    session.play(**event);
  }
  session.finish();
  return 0;
}

bool readAll(const std::string& path, std::string& text) {
  std::ostringstream content;
  if (path == "-") {
    content << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    content << in.rdbuf();
  }
  text = content.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> configFolder;
  std::optional<std::string> devicePath;
  std::optional<std::string> trainingLetter;
  std::optional<std::string> file;
  bool evemu = false;
  bool wholeJson = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--config" && i + 1 < argc) {
      configFolder = argv[++i];
    } else if (argument == "--train" && i + 1 < argc) {
      trainingLetter = argv[++i];
    } else if (argument == "--device" && i + 1 < argc) {
      devicePath = argv[++i];
    } else if (argument == "--evemu") {
      evemu = true;
    } else if (argument == "--whole-json") {
      wholeJson = true;
    } else if (!file && (argument == "-" || argument.rfind("--", 0) != 0)) {
      file = argument;
    } else {
      return usage();
    }
  }
  if (!file || (devicePath && !evemu)) return usage();

  std::string device;
  if (devicePath && !readAll(*devicePath, device)) {
    std::cerr << "velkintouch-replay: cannot read " << *devicePath << "\n";
    return 2;
  }
  if (!evemu && !wholeJson) {
    std::ifstream opened;
    if (*file != "-") {
      opened.open(*file, std::ios::binary);
      if (!opened) {
        std::cerr << "velkintouch-replay: cannot read " << *file << "\n";
        return 2;
      }
    }
    vt::ReplaySession session(std::cout, configFolder);
    if (trainingLetter) session.train(*trainingLetter);
    return stream(*file == "-" ? std::cin : opened, session);
  }

  std::string text;
  if (!readAll(*file, text)) {
    std::cerr << "velkintouch-replay: cannot read " << *file << "\n";
    return 2;
  }
  auto events = evemu
                    ? vt::readTouchpadRecording(
                          text, devicePath ? std::optional<std::string_view>(device) : std::nullopt)
                    : vt::readRecording(text, vt::LineReading::generalJson);
  if (!events.ok()) return badLine(events.error());
  vt::ReplaySession session(std::cout, configFolder);
  if (trainingLetter) session.train(*trainingLetter);
  session.run(events.value());
  return 0;
}
