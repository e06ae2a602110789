/*
 * Finds the applications installed on a Linux desktop and reads each one's name and icon from its
 * desktop file. applicationFolders builds the search list from the XDG environment.
 * installedApplications walks each folder in that order, reads files through readSmallFile and
 * parseDesktopEntry, and lets the first file with a given id win before sorting the result by
 * name. parseDesktopEntry works on text alone, so it can be given any string.
 */
#include "platform/linux/desktop_entries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace vt {
namespace {

namespace fs = std::filesystem;

// Desktop files are small; anything larger is not one.
constexpr std::uintmax_t kLargestEntry = 1 << 20;

// Carriage returns count as blanks here, so a file with CRLF endings reads the same as one with
// LF.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The value escapes of the desktop entry format.
std::string unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept; an unknown pair such as "\x"
    // is kept whole, both characters.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += value[i];
    }
  }
  return out;
}

std::optional<std::string> readSmallFile(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  // A size that cannot be read, or one over 1 MiB, gives no text, and the caller then skips the
  // file.
  if (error || size > kLargestEntry) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
  std::map<std::string, std::string, std::less<>> keys;
  bool inEntry = false;
  std::size_t start = 0;
  // The test is <= so that a last line without a newline is still read; text ending in "\n" yields
  // one more empty line, which is skipped.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inEntry || equals == std::string_view::npos) continue;
    const std::string key(trimmed(line.substr(0, equals)));
    // The first occurrence of a key counts.
    keys.emplace(key, unescaped(trimmed(line.substr(equals + 1))));
  }
  auto value = [&](std::string_view key) -> std::string {
    auto found = keys.find(key);
    return found == keys.end() ? std::string() : found->second;
  };
  // A missing key reads as empty, so an entry without Type is rejected, and NoDisplay or Hidden
  // count only when exactly "true".
  if (value("Type") != "Application" || value("NoDisplay") == "true" || value("Hidden") == "true")
    return std::nullopt;
  DesktopEntry entry;
  // An empty value counts as missing: with "Name[ko_KR]=" and "Name=Files", the name is "Files".
  for (const char* key : {"Name[ko_KR]", "Name[ko]", "Name"}) {
    entry.name = value(key);
    if (!entry.name.empty()) break;
  }
  if (entry.name.empty()) return std::nullopt;
  entry.icon = value("Icon");
  return entry;
}

std::vector<std::string> applicationFolders() {
  std::vector<std::string> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Only an absolute XDG_DATA_HOME is used; otherwise HOME is used, and with neither absolute
  // there is no per-user folder.
  if (dataHome != nullptr && dataHome[0] == '/')
    folders.push_back(std::string(dataHome) + "/applications");
  else if (home != nullptr && home[0] == '/')
    folders.push_back(std::string(home) + "/.local/share/applications");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view dirs = dataDirs != nullptr && dataDirs[0] != '\0'
                              ? std::string_view(dataDirs)
                              : std::string_view("/usr/local/share:/usr/share");
  // Empty and relative items are skipped: "/opt/share::rel:/usr/share" gives
  // /opt/share/applications and /usr/share/applications.
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty() && dir.front() == '/') folders.push_back(std::string(dir) + "/applications");
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return folders;
}

std::vector<DesktopEntry> installedApplications(const std::vector<std::string>& folders) {
  std::set<std::string> seen;
  std::vector<DesktopEntry> entries;
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    std::vector<fs::path> files;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
      if (it->path().extension() == ".desktop" && it->is_regular_file(error))
        files.push_back(it->path());
    // Sorting fixes which of two files sharing an id, such as "a-b.desktop" and "a/b.desktop", is
    // taken, whatever order the directory walk returned them in.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string id = fs::relative(file, folder, error).generic_string();
      if (error || id.empty()) continue;
      std::replace(id.begin(), id.end(), '/', '-');
      // The id is claimed before the file is read, so an earlier file that is unreadable, too
      // large or not a usable application still hides every later one with that id.
      if (!seen.insert(id).second) continue;
      const auto text = readSmallFile(file);
      if (!text) continue;
      auto entry = parseDesktopEntry(*text);
      if (!entry) continue;
      entry->path = file.string();
      entry->fileId = id;
      entries.push_back(std::move(*entry));
    }
  }
  // Names compare byte by byte; the stable sort keeps folder order, then path order, among equal
  // names.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DesktopEntry& a, const DesktopEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace vt
