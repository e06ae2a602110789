#include "update/updater.h"

#include <algorithm>
#include <cctype>

#include "platform/application.h"
#include "platform/archive.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "platform/update_verifier.h"
#include "platform/user_defaults.h"
#include "update/update_feed.h"
#include "update/update_server.h"

namespace vt {

// Waits for the program to end, then swaps the bundles. The installed bundle is moved aside, not
// deleted, until the copy of the new one is complete, and put back when the copy fails, so the
// user is never left without a working program. Relative paths get "./" so that no path can be
// read as an option; the paths are only ever expanded inside double quotes.
const char* const Updater::kInstallerScript = R"(trap '' HUP
pid=$1 installed=$2 update=$3
shift 3
case $pid in ''|0*|*[!0-9]*) exit 2 ;; esac
case $installed in /*) ;; *) installed=./$installed ;; esac
case $update in /*) ;; *) update=./$update ;; esac
while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
copy() {
  if [ -x /usr/bin/ditto ]; then /usr/bin/ditto "$1" "$2"; else cp -R -p -- "$1" "$2"; fi
}
aside=
if [ -e "$installed" ] || [ -L "$installed" ]; then
  aside=$installed.previous-$$
  if [ -e "$aside" ] || [ -L "$aside" ]; then exit 1; fi
  mv -f -- "$installed" "$aside" || exit 1
fi
if copy "$update" "$installed"; then
  if [ -n "$aside" ]; then rm -rf -- "$aside"; fi
  trap - HUP
  if [ $# -gt 0 ]; then exec "$@"; fi
  exit 0
fi
rm -rf -- "$installed"
if [ -n "$aside" ]; then mv -f -- "$aside" "$installed"; fi
exit 1
)";

namespace {

// The file name without its extension, as the desktop names bundles ("Velkin Touch.app").
std::string withoutExtension(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// One path segment of an address: everything but unreserved characters as %XX.
std::string percentEncoded(const std::string& segment) {
  std::string encoded;
  for (unsigned char c : segment) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += formatted("%%%02X", c);
    }
  }
  return encoded;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// Plain HTTP is accepted only to this machine: the feed decides what gets installed next, so it
// must come over a channel nobody in between can rewrite.
bool isLoopbackHttp(const std::string& address) {
  const std::string scheme = "http://";
  if (!startsWithIgnoringCase(address, scheme)) return false;
  std::string rest = address.substr(scheme.size());
  for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
    std::string name = host;
    if (startsWithIgnoringCase(rest, name) &&
        (rest.size() == name.size() || rest[name.size()] == ':' || rest[name.size()] == '/'))
      return true;
  }
  return false;
}

}  // namespace

Updater::Updater(const Services& services, std::string builtInServer)
    : services_(services), builtInServer_(std::move(builtInServer)) {}

Updater& Updater::shared() {
  static Updater* instance = [] {
    Platform& p = Platform::current();
    return new Updater(Services{*p.mainQueue, *p.background, *p.files, *p.processes, *p.defaults,
                                *p.http, *p.archive, *p.updateVerifier, *p.application, *p.dialogs},
                       kBuiltInUpdateServer);
  }();
  return *instance;
}

void Updater::start() {
  firstCheck_.cancel();
  timer_.cancel();
  firstCheck_ = services_.mainQueue.schedule(kFirstCheckDelay, [this] { check(false); });
  timer_ = services_.mainQueue.repeat(kCheckInterval, [this] { check(false); });
}

std::string Updater::version() const {
  return services_.application.infoString("CFBundleShortVersionString").value_or("?");
}

std::int64_t Updater::build() const {
  auto text = services_.application.infoString("CFBundleVersion");
  if (!text) return 0;
  return parseDecimalInteger(*text).value_or(0);
}

std::optional<std::string> Updater::slug() const {
  auto bundle = services_.application.bundlePath();
  if (!bundle) return std::nullopt;
  std::string name = withoutExtension(lastPathComponent(*bundle));
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

std::optional<std::string> Updater::server() const {
  std::string address = services_.defaults.string(kServerDefault).value_or(builtInServer_);
  while (!address.empty() && address.back() == '/') address.pop_back();
  if (!isAddress(address)) return std::nullopt;
  if (!startsWithIgnoringCase(address, "https://") && !isLoopbackHttp(address)) return std::nullopt;
  return address;
}

std::optional<std::string> Updater::feed() const {
  auto base = server();
  auto name = slug();
  if (!base || !name || name->empty()) return std::nullopt;
  return *base + "/update/" + percentEncoded(*name) + ".json";
}

void Updater::check(bool manual) {
  if (busy_) return;
  busy_ = true;
  auto address = feed();
  auto installed = services_.application.bundlePath();
  if (!address || !installed) {
    finish(manual ? std::optional<std::string>(kNoInfoMessage) : std::nullopt);
    return;
  }
  services_.http.fetch(*address, kFeedTimeout,
                       [this, manual, installed = *installed](std::optional<std::string> body) {
                         received(manual, installed, body);
                       });
}

void Updater::received(bool manual, const std::string& installedBundle,
                       const std::optional<std::string>& body) {
  auto offer = body ? parseUpdateFeed(*body) : std::nullopt;
  if (!offer) {
    finish(manual ? std::optional<std::string>(kNoInfoMessage) : std::nullopt);
    return;
  }
  if (build() >= offer->build) {
    finish(manual ? std::optional<std::string>("최신 버전이에요 (" + version() + ")")
                  : std::nullopt);
    return;
  }
  Candidate candidate;
  candidate.folder = joinPath(services_.files.temporaryFolder(), kFolderPrefix + newUuid());
  candidate.archive = joinPath(candidate.folder, kArchiveName);
  candidate.bundle = joinPath(candidate.folder, lastPathComponent(installedBundle));
  candidate.installedBundle = installedBundle;
  candidate.signature = offer->signature;
  services_.files.createFolder(candidate.folder);  // a failure shows as a failed download
  services_.http.download(offer->url, candidate.archive,
                          [this, candidate](bool written) { downloaded(written, candidate); });
}

void Updater::downloaded(bool written, const Candidate& candidate) {
  if (!written) {
    finish(std::nullopt);
    return;
  }
  services_.background.async([this, candidate] { verify(candidate); });
}

// Nothing from the download is opened before its signature passed, and nothing is installed
// unless the archive unpacked completely to a bundle of the running one's name that passed too.
void Updater::verify(const Candidate& candidate) {
  bool accepted = services_.verifier.verifyArchive(candidate.archive, candidate.signature) &&
                  services_.archive.unzip(candidate.archive, candidate.folder) &&
                  services_.files.exists(candidate.bundle) &&
                  services_.verifier.verifyBundle(candidate.bundle, candidate.installedBundle);
  if (!accepted) {
    finish(std::nullopt);
    return;
  }
  services_.mainQueue.post([this, candidate] { install(candidate); });
}

void Updater::install(const Candidate& candidate) {
  if (!canInstall_()) {
    services_.mainQueue.schedule(kInstallRetryDelay, [this, candidate] { install(candidate); });
    return;
  }
  std::vector<std::string> arguments{"-c",
                                     kInstallerScript,
                                     "velkintouch-installer",
                                     std::to_string(services_.processes.currentPid()),
                                     candidate.installedBundle,
                                     candidate.bundle};
  for (auto& word : services_.application.launchCommand(candidate.installedBundle))
    arguments.push_back(std::move(word));
  if (!services_.processes.launch(kShell, arguments)) {
    // Without an installer nothing would replace the program, so it keeps running.
    busy_ = false;
    return;
  }
  services_.application.terminate();
}

void Updater::finish(std::optional<std::string> message) {
  services_.mainQueue.post([this, message = std::move(message)] {
    busy_ = false;
    if (!message) return;
    services_.application.activate();
    services_.dialogs.alert(*message, "", {});
  });
}

std::string Updater::newUuid() {
  std::uniform_int_distribution<int> digit(0, 15);
  std::string text;
  for (int i = 0; i < 32; ++i) {
    int value = digit(random_);
    if (i == 12) value = 4;                // version 4: random
    if (i == 16) value = 8 | (value & 3);  // the RFC 4122 variant
    if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
    text += "0123456789ABCDEF"[value];
  }
  return text;
}

}  // namespace vt
