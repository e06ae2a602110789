/*
 * Finds the applications installed as XDG desktop entries and chooses defaults among them.
 * XdgFolders, built from the environment, yields the application folders and the mimeapps.list
 * files in order of importance. XdgApplications::files walks those folders into desktop file ids,
 * with the first folder that holds an id winning, and load reads, parses and keeps only entries
 * that can start. byId, find, all, byWindowClass and defaultFor build on those two. commandFor
 * turns an entry into an argument list for startCommand, and isRunnableProgram checks TryExec and
 * the like.
 */
#include "platform/linux/xdg_applications.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/linux/linux_folders.h"
#include "platform/posix/posix_files.h"
#include "platform/processes.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDesktopSuffix = ".desktop";

// Only ASCII letters change; other bytes, UTF-8 included, are compared as they are.
std::string lowercased(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// The text without a ".desktop" at its end, in any letter case.
std::string withoutDesktopSuffix(std::string_view text) {
  // "Foo.DESKTOP" gives "Foo"; the size check keeps substr from starting before the text's
  // beginning for short names like "a".
  if (text.size() >= kDesktopSuffix.size() &&
      lowercased(text.substr(text.size() - kDesktopSuffix.size())) == kDesktopSuffix)
    text.remove_suffix(kDesktopSuffix.size());
  return std::string(text);
}

std::optional<std::string> readFile(const std::string& path) {
  static const PosixFiles files("", "");
  return files.read(path, readLimits::desktopEntry);
}

// The absolute entries of a colon-separated list, or the defaults when there are none.
std::vector<std::string> folderList(const char* variable, std::vector<std::string> defaults) {
  // Relative and empty entries are dropped: "/a::b:/c" gives {"/a", "/c"}. A variable that is
  // unset or has no absolute entry yields the defaults.
  std::vector<std::string> folders;
  if (const char* value = std::getenv(variable)) {
    std::string_view rest(value);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      std::string_view entry = rest.substr(0, colon);
      if (entry.starts_with('/')) folders.emplace_back(entry);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return folders.empty() ? defaults : folders;
}

bool isExecutableFile(const std::string& path) {
  // stat follows symbolic links, so a link to an executable regular file passes too.
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// --- folders ---

XdgFolders XdgFolders::fromEnvironment() {
  XdgFolders folders;
  std::string home = linuxHomeFolder();
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME falls back to the home folder's default.
  folders.dataHome =
      dataHome != nullptr && dataHome[0] == '/' ? std::string(dataHome) : home + "/.local/share";
  folders.dataDirs = folderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
  folders.configHome = linuxConfigHome();
  folders.configDirs = folderList("XDG_CONFIG_DIRS", {"/etc/xdg"});
  // "GNOME:Unity" becomes {"gnome", "unity"}, which name the desktop-specific mimeapps lists.
  if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP")) {
    std::string_view rest(desktops);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      if (auto name = rest.substr(0, colon); !name.empty())
        folders.desktops.push_back(lowercased(name));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return folders;
}

std::vector<std::string> XdgFolders::applicationFolders() const {
  // dataHome comes first so the user's entries hide system entries with the same id in files().
  std::vector<std::string> result{dataHome + "/applications"};
  for (const auto& folder : dataDirs) result.push_back(folder + "/applications");
  return result;
}

std::vector<std::string> XdgFolders::mimeappsLists() const {
  // The order is precedence, which defaultFor relies on: within each folder the desktop-specific
  // lists come before the generic one, and folders go config home, config dirs, then application
  // folders.
  std::vector<std::string> lists;
  auto addFrom = [&](const std::string& folder) {
    for (const auto& desktop : desktops) lists.push_back(folder + "/" + desktop + "-mimeapps.list");
    lists.push_back(folder + "/mimeapps.list");
  };
  addFrom(configHome);
  for (const auto& folder : configDirs) addFrom(folder);
  for (const auto& folder : applicationFolders()) addFrom(folder);
  return lists;
}

// --- applications ---

XdgApplications::XdgApplications(XdgFolders folders, std::string locale)
    : folders_(std::move(folders)), locale_(std::move(locale)) {}

// An id is the path below its folder with '/' made '-': "<folder>/kde/foo.desktop" becomes
// "kde-foo.desktop".
std::vector<std::pair<std::string, std::string>> XdgApplications::files() const {
  std::vector<std::pair<std::string, std::string>> result;
  std::set<std::string> seen;
  for (const auto& folder : folders_.applicationFolders()) {
    std::vector<std::pair<std::string, std::string>> here;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    // A folder that is missing or fails mid-walk ends only its own walk; the others are still
    // read.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      const fs::path& path = it->path();
      // An entry that cannot be examined is passed over; it must not end the walk.
      std::error_code unreadable;
      if (path.extension() != kDesktopSuffix || !it->is_regular_file(unreadable)) continue;
      std::string relative = path.lexically_relative(folder).generic_string();
      std::replace(relative.begin(), relative.end(), '/', '-');
      here.emplace_back(std::move(relative), path.string());
    }
    // Sorting fixes the order within a folder; seen keeps the first folder's file for each id,
    // even if that file later fails to load.
    std::sort(here.begin(), here.end());
    for (auto& file : here)
      if (seen.insert(file.first).second) result.push_back(std::move(file));
  }
  return result;
}

std::optional<InstalledApplication> XdgApplications::load(std::string id, std::string path) const {
  auto text = readFile(path);
  if (!text) return std::nullopt;
  auto entry = DesktopEntry::parse(*text, locale_);
  if (!entry) return std::nullopt;
  InstalledApplication app{std::move(id), std::move(path), std::move(*entry)};
  // An entry that cannot start counts as not installed for every caller.
  if (!canStart(app)) return std::nullopt;
  return app;
}

bool XdgApplications::canStart(const InstalledApplication& app) {
  const DesktopEntry& entry = app.entry;
  if (!entry.isApplication() || entry.hidden) return false;
  // Without a target or extra arguments, this only checks that Exec expands.
  if (!commandFor(app)) return false;
  return entry.tryExec.empty() || isRunnableProgram(entry.tryExec);
}

std::optional<InstalledApplication> XdgApplications::byId(const std::string& id) const {
  // Each call walks all folders again; ids are unique in files(), so only one file is tried.
  for (auto& [fileId, path] : files())
    if (fileId == id) return load(fileId, path);
  return std::nullopt;
}

std::optional<InstalledApplication> XdgApplications::find(const std::string& name) const {
  std::string wanted = lowercased(name);
  std::string wantedStem = lowercased(withoutDesktopSuffix(name));
  auto all = files();
  // The first pass matches the id without ".desktop", in any case, and includes NoDisplay entries:
  // "Firefox.desktop" and "firefox" both match "firefox.desktop". The second pass matches the
  // shown name.
  for (auto& [id, path] : all) {
    if (lowercased(withoutDesktopSuffix(id)) != wantedStem) continue;
    // A matching id whose file does not load lets the search go on.
    if (auto app = load(id, path)) return app;
  }
  for (auto& [id, path] : all) {
    auto app = load(id, path);
    if (!app || app->entry.noDisplay) continue;
    if (lowercased(app->entry.name) == wanted || lowercased(app->entry.unlocalizedName) == wanted)
      return app;
  }
  return std::nullopt;
}

std::optional<InstalledApplication> XdgApplications::atPath(const std::string& path) const {
  return load(idForPath(path), path);
}

std::optional<InstalledApplication> XdgApplications::byWindowClass(
    const std::string& windowClass) const {
  auto installed = all();
  // The pointer points into the local vector, so the entry is copied out before it goes away.
  if (const InstalledApplication* app = withWindowClass(installed, windowClass)) return *app;
  return std::nullopt;
}

const InstalledApplication* XdgApplications::withWindowClass(
    const std::vector<InstalledApplication>& installed, const std::string& windowClass) {
  // An exact StartupWMClass match returns at once; otherwise the first entry whose id stem equals
  // the class is kept as a fallback.
  std::string wanted = lowercased(windowClass);
  if (wanted.empty()) return nullptr;
  const InstalledApplication* byStem = nullptr;
  for (const auto& app : installed) {
    if (lowercased(app.entry.startupWMClass) == wanted) return &app;
    if (byStem == nullptr && lowercased(withoutDesktopSuffix(app.id)) == wanted) byStem = &app;
  }
  return byStem;
}

std::string XdgApplications::idForPath(const std::string& path) const {
  for (const auto& folder : folders_.applicationFolders()) {
    std::string prefix = folder + "/";
    // Folders are tried in precedence order; a path that is a folder itself is skipped, and a path
    // outside every folder gets its bare file name as id.
    if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
    std::string relative = path.substr(prefix.size());
    std::replace(relative.begin(), relative.end(), '/', '-');
    return relative;
  }
  return fs::path(path).filename().string();
}

std::optional<InstalledApplication> XdgApplications::defaultFor(const std::string& mimeType) const {
  std::vector<std::map<std::string, KeyFileGroup>> lists;
  for (const auto& path : folders_.mimeappsLists())
    if (auto text = readFile(path)) lists.push_back(parseKeyFile(*text));
  auto idsIn = [&](const std::map<std::string, KeyFileGroup>& list, const std::string& group) {
    auto found = list.find(group);
    if (found == list.end()) return std::vector<std::string>();
    const std::string* value = found->second.find(mimeType);
    return value != nullptr ? splitList(*value) : std::vector<std::string>();
  };

  // Ids are tried list by list, in the order given, and the first that loads wins.
  for (const auto& list : lists)
    for (const auto& id : idsIn(list, "Default Applications"))
      if (auto app = byId(id)) return app;

  // A list's removals apply to itself and to every less important list.
  std::set<std::string> removed;
  for (const auto& list : lists) {
    // Removals are gathered before the same list's additions, so a list can hide its own entries
    // as well as those of later lists.
    for (auto& id : idsIn(list, "Removed Associations")) removed.insert(std::move(id));
    for (const auto& id : idsIn(list, "Added Associations"))
      if (removed.count(id) == 0)
        if (auto app = byId(id)) return app;
  }
  // As a last resort, any installed entry declaring the type that no list removed wins, in files()
  // order.
  for (auto& app : all()) {
    const auto& types = app.entry.mimeTypes;
    if (removed.count(app.id) == 0 &&
        std::find(types.begin(), types.end(), mimeType) != types.end())
      return app;
  }
  return std::nullopt;
}

std::vector<InstalledApplication> XdgApplications::all() const {
  std::vector<InstalledApplication> result;
  for (auto& [id, path] : files())
    if (auto app = load(id, path)) result.push_back(std::move(*app));
  return result;
}

// --- starting ---

std::optional<std::vector<std::string>> commandFor(const InstalledApplication& app,
                                                   const std::optional<std::string>& target,
                                                   const std::vector<std::string>& extra) {
  auto command =
      execArguments(app.entry.exec, target, ExecFields{app.entry.icon, app.entry.name, app.path});
  if (!command) return std::nullopt;
  command->insert(command->end(), extra.begin(), extra.end());
  return command;
}

bool startCommand(Processes& processes, const std::vector<std::string>& command) {
  if (command.empty()) return false;
  // The first element is the program, the rest its arguments.
  return processes.launch(command.front(), {command.begin() + 1, command.end()}).has_value();
}

bool isRunnableProgram(const std::string& program) {
  // A desktop entry is read, never run: one marked executable must not start as a script.
  if (program.empty() || lowercased(program).ends_with(kDesktopSuffix)) return false;
  // An absolute path is checked as it is; a relative path with a slash is refused; a bare name is
  // searched in PATH, or in the default folders when PATH has no absolute entry.
  if (program.front() == '/') return isExecutableFile(program);
  if (program.find('/') != std::string::npos) return false;
  for (const auto& folder : folderList("PATH", {"/usr/local/bin", "/usr/bin", "/bin"}))
    if (isExecutableFile(folder + "/" + program)) return true;
  return false;
}

}  // namespace vt
