#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

// One group of a key file (desktop entries, mimeapps.list): its keys in file order with their
// values as written (escapes still in place). A key given twice counts the first time.
struct KeyFileGroup {
  std::vector<std::pair<std::string, std::string>> entries;

  const std::string* find(std::string_view key) const;
  // The value of `key` in the locale best matching `locale` ("ko_KR.UTF-8@mod" tries
  // key[ko_KR@mod], key[ko_KR], key[ko@mod], key[ko], then key).
  const std::string* findLocalized(std::string_view key, std::string_view locale) const;
};

// The groups of a key file by name. Blank lines and "#" comments are skipped, as are lines
// that are neither a group header nor "key=value"; a group named twice counts the first time.
std::map<std::string, KeyFileGroup> parseKeyFile(std::string_view text);

// A string value with its escapes ("\s", "\n", "\t", "\r", "\\") undone. Any other backslash is
// kept as written, so a later reader (the Exec rules) still sees it.
std::string unescapeString(std::string_view value);
// A list value ("a;b;c;") split at each ";" not escaped as "\;", empty items left out.
std::vector<std::string> splitList(std::string_view value);

// What a desktop entry says about an application. Only the "[Desktop Entry]" group is read.
struct DesktopEntry {
  std::string type;
  std::string name;  // in the preferred locale when the entry has it, else the default
  std::string unlocalizedName;
  std::string exec;  // string escapes undone, Exec quoting still in place
  std::string tryExec;
  std::string icon;
  std::string startupWMClass;
  std::vector<std::string> mimeTypes;
  bool noDisplay = false;
  bool hidden = false;

  // Korean first: every text the program shows is Korean.
  static constexpr const char* kPreferredLocale = "ko_KR";

  // None when the text has no "[Desktop Entry]" group.
  static std::optional<DesktopEntry> parse(std::string_view text,
                                           std::string_view locale = kPreferredLocale);

  bool isApplication() const { return type == "Application"; }
};

// What the field codes of an Exec value stand for, besides the file or address opened.
struct ExecFields {
  std::string icon;      // %i: "--icon" and this, when not empty
  std::string name;      // %c
  std::string location;  // %k: the desktop entry's own path
};

// The argument list (program first) an Exec value starts, read by the desktop entry quoting
// rules: arguments are separated by spaces; an argument holding a reserved character must be
// quoted whole in double quotes, inside which only \", \`, \$ and \\ are escapes. %f, %F, %u and
// %U become `target` as one argument (a target starting with "-" is passed as "./..." so it is
// never read as an option), or nothing without one; %i, %c and %k as in `fields`; %% a percent
// sign; other codes are dropped. None when the value breaks the rules (unbalanced quotes, a
// reserved character outside quotes, an unknown escape, a program that is a field code or a
// relative path, no program at all): such an entry is never started in part.
std::optional<std::vector<std::string>> execArguments(std::string_view exec,
                                                      const std::optional<std::string>& target,
                                                      const ExecFields& fields);

// `argument` written as one quoted Exec argument with the string escapes of a key file applied,
// ready to stand after "Exec="; `execArguments` reads it back unchanged. None for a text with a
// control character (a line break cannot be written on one line).
std::optional<std::string> quotedExecArgument(std::string_view argument);

}  // namespace vt
