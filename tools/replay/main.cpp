// velkintouch-replay: runs a recorded session through the program on a simulated desktop and
// prints what the program did. Usage:
//   velkintouch-replay [--desktop linux] [--config DIR] FILE
//   velkintouch-replay [--desktop linux] [--config DIR] --evemu FILE [--device DESC]
// --desktop linux replays as the Linux program: its key combinations, its first-run bindings
// and a stock desktop's applications.
// --train LETTER stores every stroke as a trained shape of LETTER instead of recognising it, as
// the settings window's training does. --trace also prints every change of the gesture engine's
// mode and of window mode, as "trace " lines among the others.
// FILE "-" reads standard input. A recording is read a line at a time as it plays; a bad line
// stops the replay there with its line number and status 2. --whole-json reads the whole
// recording first, every line with the general JSON reader, as earlier versions did (the
// benchmark compares the two).

#include <fstream>
#include <iostream>
#include <vector>

#include "app/session_file.h"
#include "replay_session.h"
#include "touch/recording.h"

namespace {

constexpr std::size_t kReadPiece = 1 << 18;

int usage() {
  std::cerr << "usage: velkintouch-replay [--desktop linux] [--config DIR] [--train LETTER] "
               "[--trace] [--evemu [--device DESC]] [--whole-json] FILE\n";
  return 2;
}

int fail(const std::string& words) {
  std::cerr << "velkintouch-replay: " << words << "\n";
  return 2;
}

// Plays the recording as it reads it.
int stream(std::istream& in, vt::ReplaySession& session) {
  vt::RecordingReader reader(in);
  for (;;) {
    auto event = reader.next();
    if (!event) return fail(vt::describe(event.error()));
    if (!event.value()) break;
    session.play(std::move(*std::move(event).value()));
  }
  session.finish();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The tool writes only through the C++ streams, so they need not keep in step with C's: kept in
  // step, every character of a recording read from standard input is a call of its own (five
  // times the time of reading the same file by name). Standard error stays tied to standard
  // output, so an error still comes after the lines printed before it.
  std::ios::sync_with_stdio(false);
  std::optional<std::string> configFolder;
  std::optional<std::string> devicePath;
  std::optional<std::string> trainingLetter;
  std::optional<std::string> file;
  bool evemu = false;
  bool trace = false;
  bool wholeJson = false;
  vt::ReplayDesktop desktop = vt::ReplayDesktop::standard;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--config" && i + 1 < argc) {
      configFolder = argv[++i];
    } else if (argument == "--train" && i + 1 < argc) {
      trainingLetter = argv[++i];
    } else if (argument == "--device" && i + 1 < argc) {
      devicePath = argv[++i];
    } else if (argument == "--desktop" && i + 1 < argc && std::string(argv[i + 1]) == "linux") {
      desktop = vt::ReplayDesktop::linuxDesktop;
      ++i;
    } else if (argument == "--evemu") {
      evemu = true;
    } else if (argument == "--trace") {
      trace = true;
    } else if (argument == "--whole-json") {
      wholeJson = true;
    } else if (!file && (argument == "-" || argument.rfind("--", 0) != 0)) {
      file = argument;
    } else {
      return usage();
    }
  }
  if (!file || (devicePath && !evemu)) return usage();

  auto start = [&](vt::ReplaySession& session) {
    if (trainingLetter) session.train(*trainingLetter);
    if (trace) session.trace();
  };
  if (!evemu && !wholeJson) {
    // Read in large pieces: with the stream's own few kilobytes a long recording costs thousands
    // of reads, each a trip into the kernel.
    std::vector<char> buffer(kReadPiece);
    std::ifstream opened;
    opened.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (*file != "-") {
      opened.open(*file, std::ios::binary);
      if (!opened) return fail("cannot read " + *file);
    }
    vt::ReplaySession session(std::cout, configFolder, desktop);
    start(session);
    return stream(*file == "-" ? std::cin : opened, session);
  }

  auto events = vt::readSessionFile(
      {*file, evemu, devicePath,
       wholeJson ? vt::LineReading::generalJson : vt::LineReading::shapedFirst});
  if (const auto* error = std::get_if<std::string>(&events)) return fail(*error);
  vt::ReplaySession session(std::cout, configFolder, desktop);
  start(session);
  session.run(std::get<std::vector<vt::RecordedEvent>>(std::move(events)));
  return 0;
}
