#include "app/playback.h"

#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/recording_player.h"
#include "app/session_file.h"
#include "platform/desktop/kwin_backend.h"
#include "platform/kwin/kwin_user_input.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_user_input.h"

namespace vt {

struct Playback::Parts {
  std::vector<RecordedEvent> events;
  std::unique_ptr<X11Connection> connection;  // on X11
  std::unique_ptr<UserInput> input;
  std::unique_ptr<RecordingPlayer> player;  // last: it works the input until it goes
};

Playback::Playback(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Playback::~Playback() = default;

std::variant<std::unique_ptr<Playback>, std::string> Playback::read(
    const std::string& path, bool evemu, const std::optional<std::string>& devicePath) {
  auto events = readSessionFile({path, evemu, devicePath});
  if (auto* error = std::get_if<std::string>(&events)) return std::move(*error);
  auto parts = std::make_unique<Parts>();
  parts->events = std::move(std::get<std::vector<RecordedEvent>>(events));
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
    parts_->player =
        std::make_unique<RecordingPlayer>(clock, queue, *parts_->input, std::move(parts_->events));
    parts_->player->onFinished = std::move(finished);
  }
  return parts_->player.get();
}

}  // namespace vt
