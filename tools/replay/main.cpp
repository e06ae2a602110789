// velkintouch-replay: runs a recorded session through the program on a simulated desktop and
// prints what the program did. Usage:
//   velkintouch-replay [--desktop linux] [--config DIR] FILE
//   velkintouch-replay [--desktop linux] [--config DIR] --evemu FILE [--device DESC]
// --desktop linux replays as the Linux program: its key combinations, its first-run bindings
// and a stock desktop's applications.
// --train LETTER stores every stroke as a trained shape of LETTER instead of recognising it, as
// the settings window's training does.
// FILE "-" reads standard input.

#include <fstream>
#include <iostream>
#include <sstream>

#include "gesture/evemu_reader.h"
#include "gesture/recording.h"
#include "replay_session.h"

namespace {

int usage() {
  std::cerr << "usage: velkintouch-replay [--desktop linux] [--config DIR] [--train LETTER] "
               "[--evemu [--device DESC]] FILE\n";
  return 2;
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
    } else if (!file && (argument == "-" || argument.rfind("--", 0) != 0)) {
      file = argument;
    } else {
      return usage();
    }
  }
  if (!file || (devicePath && !evemu)) return usage();

  std::string text;
  if (!readAll(*file, text)) {
    std::cerr << "velkintouch-replay: cannot read " << *file << "\n";
    return 2;
  }
  std::string device;
  if (devicePath && !readAll(*devicePath, device)) {
    std::cerr << "velkintouch-replay: cannot read " << *devicePath << "\n";
    return 2;
  }

  auto events = evemu
                    ? vt::readTouchpadRecording(
                          text, devicePath ? std::optional<std::string_view>(device) : std::nullopt)
                    : vt::readRecording(text);
  if (!events.ok()) {
    const auto& error = events.error();
    std::cerr << "velkintouch-replay: ";
    if (error.line > 0) std::cerr << "line " << error.line << ": ";
    std::cerr << error.message << "\n";
    return 2;
  }
  vt::ReplaySession session(std::cout, configFolder, desktop);
  if (trainingLetter) session.train(*trainingLetter);
  session.run(events.value());
  return 0;
}
