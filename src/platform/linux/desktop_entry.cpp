/*
 * Reads the key file format of desktop entries and turns an entry's Exec value into an argument
 * list. parseKeyFile splits text into groups of raw key/value pairs. findLocalized, unescapeString
 * and splitList read single values out of those groups, and DesktopEntry::parse combines them for
 * the "[Desktop Entry]" group. An Exec value passes through two layers: unescapeString first
 * undoes the key file escapes, then splitExec undoes the Exec quoting and execArguments fills in
 * the field codes. quotedExecArgument applies the same two layers in reverse.
 */
#include "platform/linux/desktop_entry.h"

namespace vt {
namespace {

// Only spaces and tabs are blanks; parseKeyFile removes a line's trailing carriage return before
// calling this.
std::string_view trimmed(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool isControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Characters that make the shell do something: an argument holding one must be quoted.
bool isReserved(char c) {
  // Space is not listed because splitExec treats it as the separator; control characters, tab
  // among them, are reserved too.
  switch (c) {
    case '"':
    case '\'':
    case '\\':
    case '>':
    case '<':
    case '~':
    case '|':
    case '&':
    case ';':
    case '$':
    case '*':
    case '?':
    case '#':
    case '(':
    case ')':
    case '`':
      return true;
    default:
      return isControl(c);
  }
}

// The characters a backslash escapes inside a quoted argument.
bool isQuotedEscape(char c) {
  return c == '"' || c == '`' || c == '$' || c == '\\';
}

// Splits an Exec value into its arguments with the quoting undone (field codes still in place).
std::optional<std::vector<std::string>> splitExec(std::string_view exec) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  // Runs of spaces between arguments are skipped, so "a  b" gives two arguments and an all-space
  // value gives none.
  while (i < exec.size()) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (exec[i] == '"') {
      ++i;
      bool closed = false;
      while (i < exec.size()) {
        char c = exec[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        if (c == '\\') {
          // A backslash before any other character, or at the very end, rejects the whole value,
          // so "\a" inside quotes is refused.
          if (i + 1 >= exec.size() || !isQuotedEscape(exec[i + 1])) return std::nullopt;
          argument += exec[i + 1];
          i += 2;
          continue;
        }
        // Inside quotes, ` and $ must appear escaped; bare, they reject the value.
        if (c == '`' || c == '$') return std::nullopt;
        argument += c;
        ++i;
      }
      // A quote opens and closes a whole argument, never part of one.
      if (!closed || (i < exec.size() && exec[i] != ' ')) return std::nullopt;
    } else {
      // Unquoted text runs to the next space, and any reserved character in it rejects the value,
      // so a;b must be written as "a;b" in quotes.
      for (; i < exec.size() && exec[i] != ' '; ++i) {
        if (isReserved(exec[i])) return std::nullopt;
        argument += exec[i];
      }
    }
    // An empty quoted argument ("") is kept as an empty string.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

bool isFileCode(std::string_view argument) {
  return argument == "%f" || argument == "%F" || argument == "%u" || argument == "%U";
}

}  // namespace

// --- key files ---

const std::string* KeyFileGroup::find(std::string_view key) const {
  // Searches in file order; parseKeyFile never stores a key twice, so the first match is the only
  // one.
  for (const auto& [name, value] : entries)
    if (name == key) return &value;
  return nullptr;
}

const std::string* KeyFileGroup::findLocalized(std::string_view key,
                                               std::string_view locale) const {
  // lang_COUNTRY.ENCODING@MODIFIER; the encoding plays no part in matching.
  std::string_view modifier;
  // The modifier is cut off first, then the encoding, so "sr_RS.UTF-8@latin" gives lang "sr",
  // country "RS" and modifier "latin".
  if (auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  if (auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
  std::string_view lang = locale;
  std::string_view country;
  if (auto underscore = locale.find('_'); underscore != std::string_view::npos) {
    lang = locale.substr(0, underscore);
    country = locale.substr(underscore + 1);
  }
  std::vector<std::string> tried;
  std::string base(lang);
  if (!country.empty()) {
    std::string withCountry = base + "_" + std::string(country);
    if (!modifier.empty()) tried.push_back(withCountry + "@" + std::string(modifier));
    tried.push_back(withCountry);
  }
  if (!modifier.empty()) tried.push_back(base + "@" + std::string(modifier));
  // With an empty locale only the plain key is tried; "C" tries key[C] and then key.
  if (!base.empty()) tried.push_back(base);
  for (const auto& variant : tried) {
    if (const std::string* value = find(std::string(key) + "[" + variant + "]")) return value;
  }
  return find(key);
}

std::map<std::string, KeyFileGroup> parseKeyFile(std::string_view text) {
  std::map<std::string, KeyFileGroup> groups;
  // Lines before the first group header have no group and are dropped.
  KeyFileGroup* current = nullptr;
  bool currentIsRepeat = false;
  KeyFileGroup ignored;
  std::size_t start = 0;
  // The test is < so that empty text gives no groups and a final newline adds no extra line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string name(line.substr(1, line.size() - 2));
      currentIsRepeat = groups.count(name) > 0;
      // A repeated group's keys go into `ignored`, which is thrown away, so the first group keeps
      // its values; groups[name] adds a group even when it ends up with no keys.
      current = currentIsRepeat ? &ignored : &groups[name];
      continue;
    }
    auto equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    std::string key(trimmed(line.substr(0, equals)));
    // An empty key is skipped, and a key already present keeps its first value; keys match
    // exactly, including any [locale] suffix.
    if (key.empty() || current->find(key) != nullptr) continue;
    current->entries.emplace_back(std::move(key), std::string(trimmed(line.substr(equals + 1))));
  }
  return groups;
}

std::string unescapeString(std::string_view value) {
  std::string result;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '\\' || i + 1 >= value.size()) {
      result += c;
      continue;
    }
    char next = value[i + 1];
    switch (next) {
      case 's':
        result += ' ';
        break;
      case 'n':
        result += '\n';
        break;
      case 't':
        result += '\t';
        break;
      case 'r':
        result += '\r';
        break;
      case '\\':
        result += '\\';
        break;
      // Any other pair keeps both characters and is consumed as one, so "\;" and "\"" pass through
      // unchanged for splitList or the Exec rules.
      default:
        result += c;
        result += next;
        break;
    }
    ++i;
  }
  return result;
}

std::vector<std::string> splitList(std::string_view value) {
  std::vector<std::string> items;
  std::string item;
  auto finish = [&] {
    if (!item.empty()) items.push_back(unescapeString(item));
    item.clear();
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == ';') {
      finish();
    } else if (c == '\\' && i + 1 < value.size()) {
      if (value[i + 1] == ';') {
        item += ';';
      } else {
        item += c;
        item += value[i + 1];
      }
      ++i;
    } else {
      item += c;
    }
  }
  // The last item needs no closing ";", and an empty last item is dropped like any other.
  finish();
  return items;
}

// --- desktop entries ---

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, std::string_view locale) {
  auto groups = parseKeyFile(text);
  auto found = groups.find("Desktop Entry");
  if (found == groups.end()) return std::nullopt;
  const KeyFileGroup& group = found->second;
  auto string = [&](const std::string* value) {
    return value != nullptr ? unescapeString(*value) : std::string();
  };
  // Only the exact text "true" sets a flag; "True" or "1" read as false.
  auto flag = [&](std::string_view key) {
    const std::string* value = group.find(key);
    return value != nullptr && *value == "true";
  };
  DesktopEntry entry;
  // A missing key gives an empty string, and a missing MimeType leaves the list empty.
  entry.type = string(group.find("Type"));
  // When no localized Name matches, findLocalized falls back to the plain Name, so name then
  // equals unlocalizedName.
  entry.name = string(group.findLocalized("Name", locale));
  entry.unlocalizedName = string(group.find("Name"));
  entry.exec = string(group.find("Exec"));
  entry.tryExec = string(group.find("TryExec"));
  entry.icon = string(group.find("Icon"));
  entry.startupWMClass = string(group.find("StartupWMClass"));
  if (const std::string* types = group.find("MimeType")) entry.mimeTypes = splitList(*types);
  entry.noDisplay = flag("NoDisplay");
  entry.hidden = flag("Hidden");
  return entry;
}

// --- Exec ---

std::optional<std::vector<std::string>> execArguments(std::string_view exec,
                                                      const std::optional<std::string>& target,
                                                      const ExecFields& fields) {
  auto split = splitExec(exec);
  // An empty or all-space Exec has no program and is refused.
  if (!split || split->empty()) return std::nullopt;

  // The program is written out: a percent sign in it can only be a literal one.
  std::string program;
  const std::string& written = split->front();
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '%') {
      program += written[i];
      continue;
    }
    // Any percent sign in the program other than "%%" rejects the value, so a field code such as
    // "%f" can never be the program.
    if (i + 1 >= written.size() || written[i + 1] != '%') return std::nullopt;
    program += '%';
    ++i;
  }
  // A bare name is looked up on PATH; anything else must be a full path.
  if (program.empty() || (program.find('/') != std::string::npos && program.front() != '/'))
    return std::nullopt;

  std::optional<std::string> safeTarget = target;
  if (safeTarget && safeTarget->starts_with('-')) safeTarget = "./" + *safeTarget;

  std::vector<std::string> arguments{program};
  for (std::size_t a = 1; a < split->size(); ++a) {
    const std::string& argument = (*split)[a];
    // Only an argument that is exactly a file code becomes the target as a whole argument; without
    // a target it adds nothing, not even an empty string.
    if (isFileCode(argument)) {
      if (safeTarget) arguments.push_back(*safeTarget);
      continue;
    }
    if (argument == "%i") {
      if (!fields.icon.empty()) {
        arguments.push_back("--icon");
        arguments.push_back(fields.icon);
      }
      continue;
    }
    // Example: "--file=%f" with no target gives "--file=", which is kept because of its literal
    // text, while "%c" with an empty name gives nothing and is dropped.
    std::string expanded;
    // literal marks text that stands for itself; an empty argument from "" counts as literal and
    // is kept.
    bool literal = argument.empty();
    for (std::size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] != '%') {
        expanded += argument[i];
        literal = true;
        continue;
      }
      // A lone "%" at the end of an argument rejects the value.
      if (i + 1 >= argument.size()) return std::nullopt;
      switch (argument[++i]) {
        case '%':
          expanded += '%';
          literal = true;
          break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
          if (safeTarget) expanded += *safeTarget;
          break;
        case 'c':
          expanded += fields.name;
          break;
        case 'k':
          expanded += fields.location;
          break;
        default:  // %i inside a word, and the deprecated codes
          break;
      }
    }
    // An argument made only of codes that stand for nothing goes away.
    if (literal || !expanded.empty()) arguments.push_back(std::move(expanded));
  }
  return arguments;
}

// Example: 50% "off" becomes "50%% \"off\"", then, with backslashes doubled, "50%% \\"off\\""; on
// reading back, unescapeString halves the backslashes, splitExec undoes \", and %% turns back into
// %.
std::optional<std::string> quotedExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (isControl(c)) return std::nullopt;
    if (isQuotedEscape(c)) quoted += '\\';
    quoted += c;
    // Percent signs are doubled so that execArguments reads them as literal text, not as field
    // codes.
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  // The key file's own escaping comes on top: each backslash is written twice.
  std::string written;
  for (char c : quoted) {
    written += c;
    if (c == '\\') written += '\\';
  }
  return written;
}

}  // namespace vt
