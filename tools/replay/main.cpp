// velkintouch-replay: runs a recorded session through the program on a simulated desktop and
// prints what the program did. Usage:
//   velkintouch-replay [--config DIR] FILE
//   velkintouch-replay [--config DIR] --evemu FILE [--device DESC]
// --train LETTER stores every stroke as a trained shape of LETTER instead of recognising it, as
// the settings window's training does. --trace also prints every change of the gesture engine's
// mode and of window mode, as "trace " lines among the others.
// FILE "-" reads standard input.

#include <iostream>

#include "app/session_file.h"
#include "replay_session.h"
#include "touch/evemu_reader.h"
#include "touch/recording.h"

namespace {

int usage() {
  std::cerr << "usage: velkintouch-replay [--config DIR] [--train LETTER] [--trace] "
               "[--evemu [--device DESC]] FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> configFolder;
  std::optional<std::string> devicePath;
  std::optional<std::string> trainingLetter;
  std::optional<std::string> file;
  bool evemu = false;
  bool trace = false;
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
    } else if (argument == "--trace") {
      trace = true;
    } else if (!file && (argument == "-" || argument.rfind("--", 0) != 0)) {
      file = argument;
    } else {
      return usage();
    }
  }
  if (!file || (devicePath && !evemu)) return usage();

  auto events = vt::readSessionFile({*file, evemu, devicePath});
  if (const auto* error = std::get_if<std::string>(&events)) {
    std::cerr << "velkintouch-replay: " << *error << "\n";
    return 2;
  }
  vt::ReplaySession session(std::cout, configFolder);
  if (trainingLetter) session.train(*trainingLetter);
  if (trace) session.trace();
  session.run(std::get<std::vector<vt::RecordedEvent>>(events));
  return 0;
}
