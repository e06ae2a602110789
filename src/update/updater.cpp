#include "update/updater.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>

#include "actions/config_folder.h"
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
// deleted, until the copy of the new one is complete, and put back when the copy fails; whatever
// happened, the program at the installed path is started again, so the user is never left
// without a running program. The new bundle is taken only from inside the update folder, which
// is removed in every case. A relative installed path gets "./" so that it cannot be read as an
// option; the paths are only ever expanded inside double quotes.
const char* const Updater::kInstallerScript = R"(trap '' HUP
pid=$1 installed=$2 work=$3 update=$4
shift 4
case $pid in ''|0*|*[!0-9]*) exit 2 ;; esac
case $installed in /*) ;; *) installed=./$installed ;; esac
while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
copy() {
  if [ -x /usr/bin/ditto ]; then /usr/bin/ditto "$1" "$2"; else cp -R -p -- "$1" "$2"; fi
}
swap() {
  case $work in /?*) ;; *) return 1 ;; esac
  case $update in "$work"/?*) ;; *) return 1 ;; esac
  case $update in */../*|*/..) return 1 ;; esac
  aside=
  if [ -e "$installed" ] || [ -L "$installed" ]; then
    aside=$installed.previous-$$
    if [ -e "$aside" ] || [ -L "$aside" ]; then return 1; fi
    mv -f -- "$installed" "$aside" || return 1
  fi
  if copy "$update" "$installed"; then
    if [ -n "$aside" ]; then rm -rf -- "$aside"; fi
    return 0
  fi
  rm -rf -- "$installed"
  if [ -n "$aside" ] && [ ! -e "$installed" ]; then mv -f -- "$aside" "$installed"; fi
  return 1
}
status=0
swap || status=1
case $work in /?*) rm -rf -- "$work" ;; esac
trap - HUP
if [ $# -gt 0 ]; then exec "$@"; fi
exit $status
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

// The folder an install writes into: the one that holds the installed bundle.
std::string parentFolder(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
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
  if (!isAddress(address) || !isSecureAddress(address)) return std::nullopt;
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
    failCheck(manual, installed ? kNoServerReason : kNoBundleReason);
    return;
  }
  services_.http.fetch(
      *address, kFeedTimeout,
      [this, manual, installed = *installed](const std::optional<std::string>& body) {
        received(manual, installed, body);
      });
}

void Updater::received(bool manual, const std::string& installedBundle,
                       const std::optional<std::string>& body) {
  auto offer = body ? parseUpdateFeed(*body) : std::nullopt;
  // An archive fetched over a channel others can rewrite is no offer at all.
  if (!offer || !isSecureAddress(offer->url)) {
    failCheck(manual, !body ? kNoAnswerReason : !offer ? kBadAnswerReason : kUnsafeAddressReason);
    return;
  }
  const auto failed = failedInstall();
  if (build() >= offer->build) {
    finish(manual ? std::optional<std::string>("최신 버전이에요 (" + version() + ")")
                  : std::nullopt);
    return;
  }
  if (!manual && failed == offer->build) {
    finish(std::nullopt);
    return;
  }
  auto folder = services_.files.makePrivateFolder(kFolderPrefix);
  if (!folder) {
    finish(std::nullopt);
    return;
  }
  Candidate candidate;
  candidate.folder = *folder;
  candidate.archive = joinPath(candidate.folder, kArchiveName);
  candidate.bundle = joinPath(candidate.folder, lastPathComponent(installedBundle));
  candidate.installedBundle = installedBundle;
  candidate.build = offer->build;
  candidate.signature = offer->signature;
  candidate.manual = manual;
  services_.http.download(offer->url, candidate.archive,
                          [this, candidate](bool written) { downloaded(written, candidate); });
}

void Updater::downloaded(bool written, const Candidate& candidate) {
  if (!written) {
    discard(candidate);
    return;
  }
  services_.background.async([this, candidate] { verify(candidate); });
}

// Nothing from the download is unpacked before its signature passed, and nothing is installed
// unless the archive unpacked completely to a bundle of the running one's name that passed too.
// The check and the unpacking read the one open file.
void Updater::verify(const Candidate& candidate) {
  bool accepted = false;
  if (auto archive = services_.files.openForReading(candidate.archive)) {
    accepted = services_.verifier.verifyArchive(*archive, candidate.build, candidate.signature) &&
               services_.archive.unzip(*archive, candidate.folder);
  }
  accepted = accepted && services_.files.exists(candidate.bundle) &&
             services_.verifier.verifyBundle(candidate.bundle, candidate.installedBundle);
  if (!accepted) {
    discard(candidate);
    return;
  }
  services_.mainQueue.post([this, candidate] { install(candidate); });
}

void Updater::install(const Candidate& candidate) {
  if (!canInstall_()) {
    services_.mainQueue.schedule(kInstallRetryDelay, [this, candidate] { install(candidate); });
    return;
  }
  // Recorded first, also for an install refused below: an automatic install whose failure could
  // not be recorded would be downloaded and tried again after every restart, so it does not start.
  const bool remembered = rememberInstall(candidate.build);
  // The program quits only for an install that can happen; otherwise it would quit again after
  // every check.
  const std::string location = parentFolder(candidate.installedBundle);
  if (!services_.files.canCreateIn(location)) {
    services_.files.remove(candidate.folder);
    finish(toldCannotInstall_ ? std::nullopt
                              : std::optional<std::string>(std::string(kCannotInstallMessage) +
                                                           " (" + location + ")"));
    toldCannotInstall_ = true;
    return;
  }
  if (!remembered && !candidate.manual) {
    discard(candidate);
    return;
  }
  std::vector<std::string> arguments{"-c",
                                     kInstallerScript,
                                     "velkintouch-installer",
                                     std::to_string(services_.processes.currentPid()),
                                     candidate.installedBundle,
                                     candidate.folder,
                                     candidate.bundle};
  for (auto& word : services_.application.launchCommand(candidate.installedBundle))
    arguments.push_back(std::move(word));
  if (!services_.processes.launch(kShell, arguments)) {
    // Without an installer nothing would replace the program, so it keeps running.
    discard(candidate);
    return;
  }
  services_.application.terminate();
}

void Updater::discard(const Candidate& candidate) {
  services_.files.remove(candidate.folder);
  finish(std::nullopt);
}

void Updater::failCheck(bool manual, const char* reason) {
  finish(manual ? std::optional<std::string>(std::string(kNoInfoMessage) + " (" + reason + ")")
                : std::nullopt);
}

std::string Updater::triedFile() {
  return joinPath(configFolder(services_.files), kTriedFile);
}

std::optional<std::int64_t> Updater::failedInstall() {
  const std::string path = triedFile();
  auto text = services_.files.read(path);
  if (!text) return std::nullopt;
  auto document = nlohmann::json::parse(*text, nullptr, false);
  auto tried = document.is_object() ? document.find("build") : document.end();
  if (tried == document.end() || !tried->is_number_integer() ||
      tried->get<std::int64_t>() <= build()) {
    services_.files.remove(path);
    return std::nullopt;
  }
  return tried->get<std::int64_t>();
}

bool Updater::rememberInstall(std::int64_t build) {
  return services_.files.writeAtomically(triedFile(),
                                         nlohmann::json{{"build", build}}.dump() + "\n");
}

void Updater::finish(std::optional<std::string> message) {
  services_.mainQueue.post([this, message = std::move(message)] {
    busy_ = false;
    if (!message) return;
    services_.application.activate();
    services_.dialogs.alert(*message, "", {});
  });
}

}  // namespace vt
