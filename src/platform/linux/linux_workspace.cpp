/*
 * Answers workspace requests on a Linux desktop. Desktop entries from XdgApplications give
 * identifiers, default handlers and start commands, programs start through Processes, and running
 * applications come from the RunningApplicationsSource. Files and addresses both go to the one
 * opener program, but only after checks that keep the argument from being read as an option.
 */
#include "platform/linux/linux_workspace.h"

#include "platform/linux/xdg_applications.h"
#include "platform/processes.h"

namespace vt {

LinuxWorkspace::LinuxWorkspace(XdgApplications& applications, Processes& processes,
                               RunningApplicationsSource& running, std::string opener,
                               std::optional<std::string> ownIdentifier)
    : applications_(applications),
      processes_(processes),
      running_(running),
      opener_(std::move(opener)),
      ownIdentifier_(std::move(ownIdentifier)) {}

// Scans the source's current list, skipping null entries; when two share a pid, the first wins.
RunningApp LinuxWorkspace::runningApplication(int pid) {
  for (auto& app : running_.list())
    if (app && app->processIdentifier() == pid) return app;
  return nullptr;
}

std::optional<std::string> LinuxWorkspace::bundleIdentifier(const std::string& path) {
  if (auto app = applications_.atPath(path)) return app->id;
  return std::nullopt;
}

bool LinuxWorkspace::openApplication(const std::string& path, bool activate) {
  auto app = applications_.atPath(path);
  if (!app) {
    // Not a desktop entry: a program of its own, started as it is.
    if (!path.starts_with('/') || !isRunnableProgram(path)) return false;
    return processes_.launch(path, {}).has_value();
  }
  // Activates the first instance that has not terminated and returns that result; a new instance
  // starts only when none is left.
  if (activate) {
    for (auto& running : applicationsWithBundleIdentifier(app->id))
      if (!running->isTerminated()) return running->activate();
  }
  auto command = commandFor(*app);
  return command && startCommand(processes_, *command);
}

bool LinuxWorkspace::openFile(const std::string& path) {
  if (path.empty()) return false;
  // "notes.txt" goes as "./notes.txt" and "/tmp/a" unchanged.
  std::string argument = path.starts_with('/') ? path : "./" + path;
  return processes_.launch(opener_, {argument}).has_value();
}

bool LinuxWorkspace::openAddress(const std::string& address) {
  // An address with no scheme, such as a plain path, never reaches the opener.
  if (!schemeOf(address)) return false;
  for (char c : address) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return processes_.launch(opener_, {address}).has_value();
}

std::optional<std::string> LinuxWorkspace::applicationForAddress(const std::string& address) {
  auto scheme = schemeOf(address);
  if (!scheme) return std::nullopt;
  std::vector<std::string> types{"x-scheme-handler/" + *scheme};
  // The first type with a default handler wins, so https falls back to the http handler.
  if (*scheme == "https") types.push_back("x-scheme-handler/http");
  for (const auto& type : types)
    if (auto app = applications_.defaultFor(type)) return app->path;
  return std::nullopt;
}

std::optional<std::string> LinuxWorkspace::schemeOf(const std::string& address) {
  auto colon = address.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = address[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // "1x:" fails on its first character and "a b:" on the space, while "C:\dir" yields "c".
    if (!letter && (i == 0 || !other)) return std::nullopt;
    // Lower-cases ASCII capitals, so "HTTPS:x" gives "https".
    scheme += letter && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return scheme;
}

}  // namespace vt
