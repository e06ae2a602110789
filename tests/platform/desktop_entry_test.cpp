/*
 * Checks how the text of a desktop entry becomes a program's argument list, and which keys the
 * parser keeps. execOf sends each Exec line through DesktopEntry::parse and then execArguments, so
 * every case covers the key-file escapes and the Exec quoting together. The quoting tests feed
 * quotedExecArgument's output back through the same chain. The file tests check group selection,
 * repeated keys and locale fallback in parseKeyFile.
 */
#include "platform/linux/desktop_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vt {
namespace {

using Arguments = std::vector<std::string>;

// The Exec line as a desktop file holds it, read through the whole chain: the key file's string
// escapes first, then the Exec quoting and field codes.
std::optional<Arguments> execOf(const std::string& line,
                                const std::optional<std::string>& target = std::nullopt) {
  // The line goes into a minimal application entry whose Name and Icon feed the %c and %i field
  // codes, so "--title=%c" becomes "--title=Editor".
  auto entry = DesktopEntry::parse(
      "[Desktop Entry]\nType=Application\nName=Editor\nIcon=ed\n"
      "Exec=" +
      line + "\n");
  // A parse failure and an execArguments refusal both come back as nullopt, so a case cannot tell
  // which of the two rejected it.
  if (!entry) return std::nullopt;
  // The third field is the desktop file's own path, which the %k case expects back as an argument.
  return execArguments(entry->exec, target,
                       ExecFields{entry->icon, entry->name, "/apps/editor.desktop"});
}

TEST(DesktopEntryExec, ArgumentsFollowTheQuotingRulesAndFieldCodes) {
  struct Case {
    const char* line;
    std::optional<std::string> target;
    Arguments expected;
  };
  // Each case gives the line, the file or URL being opened (or none), and the exact argv expected.
  // With no target, %U expands to nothing, while "--file=%f" keeps the text around the code. "%%"
  // yields one percent, and %d %D %n %N %v %m are dropped.
  for (const Case& c : {
           Case{"editor %U", std::nullopt, {"editor"}},
           Case{"editor %U", "https://example.com/a b", {"editor", "https://example.com/a b"}},
           Case{"/usr/bin/editor --title=%c %f",
                "/tmp/a b.txt",
                {"/usr/bin/editor", "--title=Editor", "/tmp/a b.txt"}},
           Case{"editor --file=%f", std::nullopt, {"editor", "--file="}},
           Case{"editor %i %k", std::nullopt, {"editor", "--icon", "ed", "/apps/editor.desktop"}},
           Case{"editor 100%% %d %D %n %N %v %m", std::nullopt, {"editor", "100%"}},
           Case{"editor   --a    --b ", std::nullopt, {"editor", "--a", "--b"}},
           Case{"editor \"\"", std::nullopt, {"editor", ""}},
           Case{"\"/opt/My App/editor\" \"a;b|c\" \"it's\"",
                std::nullopt,
                {"/opt/My App/editor", "a;b|c", "it's"}},
           // Escapes of the key file ("\\\\" is one backslash after both levels), then of the
           // quoting; the shell never sees any of it.
           Case{R"(sh -c "echo \"q\" \$HOME \\\\ \`x\`")",
                std::nullopt,
                {"sh", "-c", R"(echo "q" $HOME \ `x`)"}},
           Case{R"(editor\s--flag)", std::nullopt, {"editor", "--flag"}},
           // A file that looks like an option is passed so that it cannot be one.
           Case{"editor %f", "-h", {"editor", "./-h"}},
           Case{"\"/opt/100%% sure/editor\"", std::nullopt, {"/opt/100% sure/editor"}},
       }) {
    EXPECT_EQ(execOf(c.line, c.target), c.expected) << c.line;
  }
}

// Each line must give nullopt even though a target is supplied. The lines cover empty lines, shell
// syntax, unquoted metacharacters, quotes glued to other text, single quotes, disallowed escapes,
// "$" inside quotes, a lone percent, a field code as the program, and a relative program path.
TEST(DesktopEntryExec, MalformedOrUnsafeLinesStartNothing) {
  for (const char* line : {
           "",
           "   ",
           "editor \"unbalanced",
           "editor ok; touch /tmp/pwned",
           "editor $(id)",
           "editor `id`",
           "editor a\"b\"",
           "editor \"a\"b",
           "editor 'single'",
           "editor > /tmp/out",
           "editor | cat",
           "editor & disown",
           "editor ~/notes",
           "editor *.txt",
           "editor #comment",
           R"(editor\tx)",
           R"(editor "a\qb")",
           R"(editor "$HOME")",
           "editor 50%",
           "%f",
           "%f editor",
           "bin/editor",
           "./editor",
       }) {
    EXPECT_EQ(execOf(line, "/tmp/file"), std::nullopt) << line;
  }
}

// quotedExecArgument must produce text that reads back as the exact single argument after the
// key-file and Exec passes. The second path packs quotes, dollar, backticks, a backslash, a
// percent and non-ASCII text into one string.
TEST(DesktopEntryExec, AQuotedArgumentReadsBackUnchanged) {
  for (const std::string path : {"/opt/velkin touch/bin/velkintouch",
                                 R"(/home/kim/"q"/$x/`y`/back\slash/100%/한글 폴더/app)"}) {
    auto quoted = quotedExecArgument(path);
    ASSERT_TRUE(quoted) << path;
    // A target is given, but the quoted line holds no field code, so the target must not appear in
    // the result.
    EXPECT_EQ(execOf(*quoted, "/tmp/x"), (Arguments{path})) << *quoted;
  }
  // A newline or a tab inside a path has no quoted form, so quoting refuses it.
  EXPECT_EQ(quotedExecArgument("/opt/a\nb"), std::nullopt);
  EXPECT_EQ(quotedExecArgument("/opt/a\tb"), std::nullopt);
}

// Only the first [Desktop Entry] group counts. Keys in [Other] and in the action group are
// ignored, and the later repeated header does not replace Exec. CRLF endings and spaces around "="
// are accepted, and the first plain Name wins over "Name=Second".
TEST(DesktopEntryFile, OnlyTheDesktopEntryGroupWithItsLocalizedName) {
  auto entry = DesktopEntry::parse(
      "# comment\r\n"
      "[Other]\nName=Wrong\nExec=wrong\n"
      "\n"
      "[Desktop Entry]\r\n"
      "Type = Application\r\n"
      "Name=Files\n"
      "Name[de]=Dateien\n"
      "Name[ko]=파일\n"
      "Name=Second\n"
      "Exec=nautilus --new-window %U\n"
      "MimeType=inode/directory;application/x-a\\;b;;\n"
      "NoDisplay=true\n"
      "Hidden=false\n"
      "StartupWMClass=org.gnome.Nautilus\n"
      "[Desktop Action new-window]\nName=New\nExec=other\n"
      "[Desktop Entry]\nExec=repeated\n");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isApplication());
  EXPECT_EQ(entry->name, "파일");
  EXPECT_EQ(entry->unlocalizedName, "Files");
  EXPECT_EQ(entry->exec, "nautilus --new-window %U");
  // MimeType splits on ";", keeps "\;" as a literal semicolon and drops empty items.
  EXPECT_EQ(entry->mimeTypes, (Arguments{"inode/directory", "application/x-a;b"}));
  EXPECT_TRUE(entry->noDisplay);
  EXPECT_FALSE(entry->hidden);
  EXPECT_EQ(entry->startupWMClass, "org.gnome.Nautilus");

  // Neither a file with only an action group nor keys outside any group yield an entry.
  EXPECT_FALSE(DesktopEntry::parse("[Desktop Action x]\nExec=a\n"));
  EXPECT_FALSE(DesktopEntry::parse("Exec=a\n"));
}

// Lookup goes from lang_COUNTRY@MODIFIER to lang_COUNTRY, then lang@MODIFIER, then lang, then the
// plain key, ignoring the encoding. For "ko_KP@x" there is no ko_KP key, so "ko@x" answers. For
// "sr" only sr_RS exists, which is more specific than asked, so the default wins.
TEST(DesktopEntryFile, LocaleVariantsFromTheMostToTheLeastSpecific) {
  auto groups = parseKeyFile(
      "[G]\nName=Default\nName[ko]=한국어\nName[ko_KR]=대한민국\nName[ko@x]=변형\n"
      "Name[ko_KR@x]=대한민국 변형\nName[sr_RS]=Serbian\n");
  const KeyFileGroup& group = groups.at("G");
  struct Case {
    const char* locale;
    const char* name;
  };
  for (const Case& c : {Case{"ko_KR.UTF-8@x", "대한민국 변형"}, Case{"ko_KR.UTF-8", "대한민국"},
                        Case{"ko_KP@x", "변형"}, Case{"ko", "한국어"}, Case{"sr", "Default"},
                        Case{"en_US.UTF-8", "Default"}, Case{"", "Default"}}) {
    const std::string* value = group.findLocalized("Name", c.locale);
    ASSERT_NE(value, nullptr) << c.locale;
    EXPECT_EQ(*value, c.name) << c.locale;
  }
}

}  // namespace
}  // namespace vt
