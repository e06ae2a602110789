#include "app/playback.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "app/command_line.h"
#include "app/recording_player.h"
#include "app/session_file.h"
#include "platform/desktop/kwin_backend.h"
#include "platform/kwin/kwin_user_input.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_user_input.h"

namespace vt {

namespace {

// Read in large pieces: with the stream's own few kilobytes a long recording costs thousands of
// reads, each a trip into the kernel.
constexpr std::size_t kReadPiece = 1 << 18;

}  // namespace

struct Playback::Parts {
  // A recording in the replay format is read as it plays, a line at a time, so memory stays the
  // same whatever its length; a touchpad capture is decoded whole first.
  std::vector<char> buffer;
  std::ifstream file;
  std::unique_ptr<RecordingReader> reader;
  std::vector<RecordedEvent> events;
  std::string failure;  // what stopped the playing, if a line could not be read then

  std::unique_ptr<X11Connection> connection;  // on X11
  std::unique_ptr<UserInput> input;
  std::unique_ptr<RecordingPlayer> player;  // last: it works the input until it goes
};

Playback::Playback(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Playback::~Playback() = default;

std::variant<std::unique_ptr<Playback>, std::string> Playback::read(
    const std::string& path, bool evemu, const std::optional<std::string>& devicePath) {
  auto parts = std::make_unique<Parts>();
  if (evemu) {
    auto events = readSessionFile({path, evemu, devicePath});
    if (auto* error = std::get_if<std::string>(&events)) return std::move(*error);
    parts->events = std::move(std::get<std::vector<RecordedEvent>>(events));
    return std::unique_ptr<Playback>(new Playback(std::move(parts)));
  }
  parts->buffer.resize(kReadPiece);
  std::ifstream& in = parts->file;
  in.rdbuf()->pubsetbuf(parts->buffer.data(), static_cast<std::streamsize>(parts->buffer.size()));
  in.open(path == "-" ? "/dev/stdin" : path, std::ios::binary);
  if (!in) return "cannot read " + path;
  // Read through once before anything starts, so that a bad line ends the program before any
  // line is played; then from the start again as it plays. Input that cannot be read twice (a
  // pipe) is only read as it plays.
  if (in.tellg() != std::streampos(-1)) {
    RecordingReader check(in);
    for (;;) {
      auto event = check.next();
      if (!event) return describe(event.error());
      if (!event.value()) break;
    }
    in.clear();
    if (!in.seekg(0)) return "cannot read " + path + " again";
  }
  parts->reader = std::make_unique<RecordingReader>(in);
  return std::unique_ptr<Playback>(new Playback(std::move(parts)));
}

std::optional<int> Playback::fromCommandLine(const CommandLine& line,
                                             std::unique_ptr<Playback>& playback) {
  if (!line.play) return std::nullopt;
  auto read = Playback::read(*line.play, line.evemu, line.device);
  if (const auto* error = std::get_if<std::string>(&read)) {
    std::fprintf(stderr, "velkintouch: %s\n", error->c_str());
    return 2;
  }
  playback = std::move(std::get<std::unique_ptr<Playback>>(read));
  playback->stay_ = line.stay;
  return std::nullopt;
}

// The user's input on the desktop the program chose.
std::unique_ptr<UserInput> Playback::userInput(const DesktopBackend& desktop,
                                               std::string* failure) {
  if (const auto* kwin = dynamic_cast<const KWinBackend*>(&desktop)) {
    const KWinConnection* connection = &kwin->connection();
    auto input = std::make_unique<KWinUserInput>(
        [connection] { return connection->state().primaryOrigin(); });
    if (input->isAvailable()) return input;
    if (failure) *failure = input->failureReason();
    return nullptr;
  }
  parts_->connection = X11Connection::open();
  if (!parts_->connection) {
    if (failure) *failure = "cannot open the X display";
    return nullptr;
  }
  return std::make_unique<X11UserInput>(*parts_->connection);
}

TouchSource* Playback::source(const Clock& clock, MainQueue& queue, const DesktopBackend& desktop,
                              std::function<void()> finished, std::string* failure) {
  if (!parts_->player) {
    parts_->input = userInput(desktop, failure);
    if (!parts_->input) return nullptr;
    if (parts_->reader) {
      Parts& parts = *parts_;
      parts_->player = std::make_unique<RecordingPlayer>(
          clock, queue, *parts_->input, [&parts]() -> std::optional<RecordedEvent> {
            auto event = parts.reader->next();
            if (event) return std::move(event).value();
            // Changed since it was read through, or never read before (a pipe).
            parts.failure = describe(event.error());
            std::fprintf(stderr, "velkintouch: %s\n", parts.failure.c_str());
            return std::nullopt;
          });
    } else {
      parts_->player = std::make_unique<RecordingPlayer>(clock, queue, *parts_->input,
                                                         std::move(parts_->events));
    }
    parts_->player->onFinished = std::move(finished);
  }
  return parts_->player.get();
}

int Playback::exitStatus() const {
  return parts_->failure.empty() ? 0 : 2;
}

}  // namespace vt
