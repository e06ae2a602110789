/*
 * Exercises how Config loads its settings from a main file and a backup in a simulated file tree
 * and saves them back, along with binding sort and lookup. Loading reads the main file, falls back
 * to the backup when the main one is missing or unreadable, migrates older records by
 * defaultsVersion, brings numbers into range, and writes nothing. Each later change writes both
 * files, except a file that exists but could not be read, which that run never overwrites. Other
 * cases cover folder and file permissions, paths that are not small regular files, failing writes,
 * and saves killed midway.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/config.h"
#include "platform/posix/posix_files.h"
#include "platform/sim/sim_platform.h"
#include "recognition/template_store.h"
#include "support/child_deadline.h"
#include "support/failing_files.h"
#include "support/kept_files.h"
#include "support/killed_saves.h"

namespace vt {
namespace {

using nlohmann::json;

// Each call gives the binding a fresh random id, so two bindings built here never share one.
json binding(const std::string& letter, const std::string& kind, const std::string& value = "",
             bool enabled = true) {
  return {{"id", Uuid::random().string()},
          {"letter", letter},
          {"kind", kind},
          {"value", value},
          {"enabled", enabled}};
}

// A complete record as the current version writes it.
json record(json actions, std::optional<int> version = 3) {
  // Most values differ from the defaults (threshold 0.8 against 0.75, moveSpeed 2.5 against 1.6),
  // so a test can tell a loaded record from the defaults.
  json r = {{"enabled", false},    {"drawEnabled", true},    {"moveEnabled", false},
            {"threshold", 0.8},    {"moveSpeed", 2.5},       {"actions", std::move(actions)},
            {"spreadMM", 31.5},    {"palmMajor", 0.0},       {"winFixMax", 1.5},
            {"winSlideMin", 6.0},  {"winSlideRight", false}, {"winMoveUp", true},
            {"winSpreadMin", 18.0}};
  // With nullopt the key is left out; the migration test expects that to be treated as version 1.
  if (version) r["defaultsVersion"] = *version;
  return r;
}

class ConfigStore : public ::testing::Test {
 protected:
  std::string folder() { return joinPath(sim.files().applicationSupportFolder(), "VelkinTouch"); }
  std::string mainPath() { return joinPath(folder(), "config.json"); }
  std::string backupPath() { return joinPath(folder(), "config.backup.json"); }
  void writeMain(const std::string& bytes) {
    sim.files().createFolder(folder());
    ASSERT_TRUE(sim.files().write(mainPath(), bytes));
  }
  void writeBackup(const std::string& bytes) {
    sim.files().createFolder(folder());
    ASSERT_TRUE(sim.files().write(backupPath(), bytes));
  }
  std::optional<std::string> mainFile() { return sim.files().read(mainPath()); }
  std::optional<std::string> backupFile() { return sim.files().read(backupPath()); }

  static std::vector<std::string> letters(const Config& config) {
    std::vector<std::string> result;
    for (const auto& action : config.actions()) result.push_back(action.letter);
    return result;
  }
  // Returns the first binding with that letter, or nullptr. The pointer is into the config's
  // vector, so it is valid only until the actions change.
  static const CharAction* find(const Config& config, const std::string& letter) {
    for (const auto& action : config.actions())
      if (action.letter == letter) return &action;
    return nullptr;
  }

  // Each test gets a fresh simulated platform, so no files carry over between tests.
  SimPlatform sim;
};

TEST_F(ConfigStore, FirstRunUsesDefaultsAndWritesNothingUntilAChange) {
  Config config(sim.files());
  // The constructor creates the settings folder even though it writes no file.
  EXPECT_TRUE(sim.files().isFolder(folder()));
  EXPECT_FALSE(sim.files().exists(mainPath()));
  EXPECT_FALSE(sim.files().exists(backupPath()));
  EXPECT_EQ(config.actions(), Config::defaults());
  EXPECT_EQ(letters(config),
            (std::vector<std::string>{"A", "B",  "C",    "E",    "F",     "G",   "J",    "K",
                                      "L", "M",  "N",    "O",    "P",     "S",   "T",    "V",
                                      "Z", "Up", "Down", "Left", "Right", "/Up", "/Down"}));
  EXPECT_EQ(config.actionFor("Left")->value, "cmd+[");
  EXPECT_EQ(config.actionFor("N")->value, "Numbers Creator Studio");
  // D has no default binding, so the lookup comes back empty.
  EXPECT_FALSE(config.actionFor("D"));

  // The first change writes the main file and the backup with the same bytes.
  config.setThreshold(0.8);
  ASSERT_TRUE(mainFile());
  EXPECT_EQ(mainFile(), backupFile());
  EXPECT_EQ(mainFile()->find('\n'), std::string::npos) << "compact JSON";
  json written = json::parse(*mainFile());
  // 14 keys: the twelve settings, actions and defaultsVersion.
  EXPECT_EQ(written.size(), 14u);
  EXPECT_EQ(written["defaultsVersion"], 3);
  EXPECT_EQ(written["actions"].size(), 23u);
}

TEST_F(ConfigStore, EverythingWrittenReadsBackInANewRun) {
  {
    Config config(sim.files());
    config.setEnabled(false);
    config.setDrawEnabled(false);
    config.setMoveEnabled(false);
    config.setThreshold(0.66);
    config.setMoveSpeed(3.25);
    config.setSpreadMM(30.5);
    config.setPalmMajor(0.0);
    config.setWinFixMax(1.9);
    config.setWinSlideMin(5.5);
    config.setWinSlideRight(false);
    config.setWinMoveUp(true);
    config.setWinSpreadMin(19.0);
    config.setActions({CharAction("한", ActionKind::openWebsite, " example.org ", false),
                       CharAction("Q", ActionKind::shortcut, "rcmd+f5")});
  }
  // A second Config on the same files must load everything the first one wrote when it went out of
  // scope.
  Config again(sim.files());
  EXPECT_FALSE(again.enabled());
  EXPECT_FALSE(again.drawEnabled());
  EXPECT_FALSE(again.moveEnabled());
  EXPECT_EQ(again.threshold(), 0.66);
  EXPECT_EQ(again.moveSpeed(), 3.25);
  EXPECT_EQ(again.spreadMM(), 30.5);
  EXPECT_EQ(again.palmMajor(), 0.0);
  EXPECT_EQ(again.winFixMax(), 1.9);
  EXPECT_EQ(again.winSlideMin(), 5.5);
  EXPECT_FALSE(again.winSlideRight());
  EXPECT_TRUE(again.winMoveUp());
  EXPECT_EQ(again.winSpreadMin(), 19.0);
  // Sorted on loading: the single letter Q before the other name.
  ASSERT_EQ(again.actions().size(), 2u);
  EXPECT_EQ(again.actions()[0].letter, "Q");
  // The id is copied from the loaded binding because a new CharAction would get a random one. The
  // spaces around the value survive the round trip.
  EXPECT_EQ(again.actions()[1], CharAction("한", ActionKind::openWebsite, " example.org ", false,
                                           again.actions()[1].id));
}

TEST_F(ConfigStore, LoadingWritesNothingAndEveryLaterChangeWritesBothFiles) {
  const std::string stored =
      record(json::array({binding("A", "copy"), binding("Up", "paste")})).dump();
  writeMain(stored);
  Config config(sim.files());
  EXPECT_EQ(config.threshold(), 0.8);
  EXPECT_EQ(config.winSpreadMin(), 18.0);
  // Loading leaves the stored bytes exactly as they were and creates no backup.
  EXPECT_EQ(mainFile(), stored);
  EXPECT_FALSE(sim.files().exists(backupPath()));

  std::vector<std::string> told;
  config.addObserver([&](std::string_view name) { told.emplace_back(name); });
  config.setMoveEnabled(false);  // the same value still writes
  EXPECT_EQ(told, std::vector<std::string>{"moveEnabled"});
  ASSERT_TRUE(backupFile());
  EXPECT_EQ(mainFile(), backupFile());
}

TEST_F(ConfigStore, OptionalKeysMayBeMissingRequiredOnesMayNot) {
  // Keys left out (spreadMM, winFixMax, winSlideMin and others) take their defaults, a null
  // winMoveUp counts as missing, and the unknown key is ignored.
  json minimal = {{"enabled", true},      {"drawEnabled", false}, {"moveEnabled", true},
                  {"threshold", 0.7},     {"moveSpeed", 1},       {"actions", json::array()},
                  {"defaultsVersion", 3}, {"palmMajor", 0},       {"winMoveUp", nullptr},
                  {"future", "ignored"}};
  writeMain(minimal.dump());
  Config config(sim.files());
  EXPECT_FALSE(config.readFailed());
  EXPECT_FALSE(config.drawEnabled());
  EXPECT_EQ(config.moveSpeed(), 1.0) << "an integer is a number";
  EXPECT_EQ(config.spreadMM(), 28.0);
  EXPECT_EQ(config.winFixMax(), 1.2);
  EXPECT_FALSE(config.winMoveUp());
  EXPECT_TRUE(config.actions().empty());
}

TEST_F(ConfigStore, WinFixMaxIsLimitedToTwoMillimetres) {
  // A stored 3.5 loads as 2.0, while 1.7 and the bound 2.0 itself load unchanged.
  for (auto [stored, loaded] : {std::pair{3.5, 2.0}, {1.7, 1.7}, {2.0, 2.0}}) {
    json r = record(json::array());
    r["winFixMax"] = stored;
    writeMain(r.dump());
    Config config(sim.files());
    EXPECT_EQ(config.winFixMax(), loaded) << stored;
  }
}

// A hand-edited or damaged file cannot give a setting a value its control never allows: each
// stored number comes in within its range, is told once for the diagnostic log, and the file
// stays byte for byte until the user changes something.
TEST_F(ConfigStore, StoredNumbersAreBroughtIntoTheirRanges) {
  // JSON has no infinity or NaN, but a number may come from elsewhere: those take the default.
  for (double odd :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(settingRanges::threshold.clamp(odd), 0.75) << odd;
  // Maps each numeric key to its getter, so one loop can check every setting.
  const std::map<std::string, double (Config::*)() const> read = {
      {"threshold", &Config::threshold},      {"moveSpeed", &Config::moveSpeed},
      {"spreadMM", &Config::spreadMM},        {"palmMajor", &Config::palmMajor},
      {"winFixMax", &Config::winFixMax},      {"winSlideMin", &Config::winSlideMin},
      {"winSpreadMin", &Config::winSpreadMin}};
  // The cases mark each range's ends: threshold 0.6 to 0.9, moveSpeed from 0.1, spreadMM 15 to 60,
  // palmMajor 0 to 100, winFixMax from 1.0, winSlideMin 3 to 8, winSpreadMin 0 to 100.
  const struct {
    const char* key;
    const char* stored;  // as written in the file
    double loaded;
  } cases[] = {
      {"threshold", "1e308", 0.9},  {"threshold", "0.1", 0.6},      {"threshold", "0.65", 0.65},

      {"moveSpeed", "-1e308", 0.1}, {"moveSpeed", "2.5", 2.5},      {"spreadMM", "5", 15},
      {"spreadMM", "1e5", 60},      {"palmMajor", "-3", 0},         {"palmMajor", "1e308", 100},
      {"palmMajor", "14.4", 14.4},  {"winFixMax", "0.2", 1.0},      {"winSlideMin", "-5", 3},
      {"winSlideMin", "8.5", 8},    {"winSpreadMin", "1e308", 100}, {"winSpreadMin", "0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored);
    // Removing the folder clears the main file and any backup left by the previous case.
    sim.files().remove(folder());
    json r = record(json::array({binding("Q", "save")}));
    r.erase(c.key);
    std::string bytes = r.dump();
    // The closing brace becomes a comma and the key is appended as raw text, so numbers like 1e308
    // reach the reader exactly as written. For example, the file ends in ,"threshold":1e308}.
    bytes.back() = ',';
    bytes += "\"" + std::string(c.key) + "\":" + c.stored + "}";
    writeMain(bytes);
    Config config(sim.files());
    EXPECT_FALSE(config.readFailed());
    EXPECT_EQ((config.*read.at(c.key))(), c.loaded);
    // A case counts as clamped when the loaded value differs from the written number. For example,
    // 0.65 loads unchanged, so no entry is expected.
    const bool clamped = std::strtod(c.stored, nullptr) != c.loaded;
    ASSERT_EQ(config.clampedOnLoad().size(), clamped ? 1u : 0u);
    if (clamped) {
      EXPECT_NE(config.clampedOnLoad()[0].find(c.key), std::string::npos);
    }
    // Clamping rewrites neither file.
    EXPECT_EQ(mainFile(), bytes);
    EXPECT_FALSE(backupFile());
  }

  // The user's next change writes the value as it was loaded.
  writeMain(R"({"enabled": true, "drawEnabled": true, "moveEnabled": true, "threshold": 1e308,
                "moveSpeed": -1e308, "actions": [], "defaultsVersion": 3})");
  Config config(sim.files());
  // Both threshold and moveSpeed lie outside their ranges, so two entries are expected.
  EXPECT_EQ(config.clampedOnLoad().size(), 2u);
  config.setEnabled(false);
  // The write after the change stores the clamped values, 0.9 and 0.1, not the originals.
  EXPECT_EQ(json::parse(*mainFile())["threshold"], 0.9);
  EXPECT_EQ(json::parse(*mainFile())["moveSpeed"], 0.1);
}

// Whatever stands at the settings file's name, loading passes it over at once like a file it
// cannot read: a FIFO (which would wait for a writer), a link to /dev/zero (which never ends) or
// to a file elsewhere (settings are never read through a link), a file too large for settings.
TEST_F(ConfigStore, AnythingButASmallRegularFileIsPassedOverAtOnce) {
  const std::string good = record(json::array({binding("Q", "save")})).dump();
  const std::string elsewhere = joinPath(sim.files().temporaryFolder(), "elsewhere.json");
  json other = record(json::array());
  // moveSpeed 3.25 differs from both the backup's 2.5 and the default 1.6, so a load through the
  // link would show up in the result.
  other["moveSpeed"] = 3.25;
  ASSERT_TRUE(sim.files().write(elsewhere, other.dump()));
  json large = other;  // readable but for its size
  // One mebibyte of spaces makes the file readable JSON that is too large for settings.
  large["padding"] = std::string(std::size_t{1} << 20, ' ');

  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"link to /dev/zero",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"link to a file",
       [&](const std::string& path) { std::filesystem::create_symlink(elsewhere, path); }},
      {"too large",
       [&](const std::string& path) { ASSERT_TRUE(sim.files().write(path, large.dump())); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool withBackup : {true, false}) {
      sim.files().remove(folder());
      sim.files().createFolder(folder());
      c.make(mainPath());
      // The type is recorded first so the test can later confirm that nothing was written over the
      // path.
      const auto kind = std::filesystem::symlink_status(mainPath()).type();
      if (withBackup) writeBackup(good);
      // Runs in a child under a deadline, so a load that blocks on the FIFO or reads /dev/zero
      // without end fails the test instead of hanging it.
      const auto loaded = inChildWithin(10, [&] {
        Config config(sim.files());
        config.setSpreadMM(40);  // written only where loading allows
        return std::to_string(config.moveSpeed()) + (config.readFailed() ? " failed" : "");
      });
      ASSERT_TRUE(loaded) << "loading did not end";
      // With the backup its values; without, the defaults and nothing written this run.
      EXPECT_EQ(*loaded, withBackup ? "2.500000" : "1.600000 failed");
      EXPECT_EQ(std::filesystem::symlink_status(mainPath()).type(), kind) << "never written";
      // Without a backup, the change made in the child creates none.
      EXPECT_EQ(backupFile().has_value(), withBackup);
    }
  }
}

// Bindings and trained strokes are the user's: the folder is made 0700 at the first start, an
// older one open to others is tightened, and every store and backup file is 0600.
TEST_F(ConfigStore, TheSettingsFolderAndItsFilesAreTheUsersAlone) {
  // Under umask 022, new folders would default to 0755 and files to 0644, so the modes checked
  // below must come from the code itself.
  const mode_t previous = ::umask(022);
  auto modeOf = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  };
  {
    Config config(sim.files());
    EXPECT_EQ(modeOf(folder()), 0700u);
    config.setEnabled(false);
    TemplateStore templates(sim.files());
    // The template store writes its own files into the same folder, and they are checked too.
    templates.add({{1.5, 2}, {3, 4}, {5, 2}}, "A");
  }
  int stores = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    EXPECT_EQ(modeOf(entry.path().string()), 0600u) << entry.path();
    ++stores;
  }
  // The folder holds four entries: the config's main file and backup, plus the template store's
  // files.
  EXPECT_EQ(stores, 4);

  // Loosening the folder lets the test check that the next constructor tightens it again.
  ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
  Config again(sim.files());
  EXPECT_EQ(modeOf(folder()), 0700u);
  EXPECT_FALSE(again.enabled());
  ::umask(previous);
}

TEST_F(ConfigStore, OlderRecordsAreMigratedAndWrittenBack) {
  struct Case {
    const char* why;
    std::optional<int> version;
    json actions;
    std::vector<std::pair<std::string, ActionKind>> expected;  // letter and kind to find
    std::vector<std::string> expectedValues;                   // values of those, in order
    std::size_t count;
    bool rewritten;
  };
  // Version 1 turns the capture shortcut into captureClipboard with an empty value and adds
  // defaults for unbound letters: 23 defaults plus X gives 24. The modifier-symbol form migrates
  // the same way. A bound lower-case a keeps default A out, giving 22 plus 1. Version 2 only
  // rewrites the shortcut, whatever its case or modifier order; other shortcuts and non-shortcut
  // kinds stay, and no defaults are added. Version 3 is left alone.
  const Case cases[] = {
      {"version 1: capture shortcut becomes a kind, defaults fill unbound letters",
       1,
       json::array({binding("X", "shortcut", "ctrl+shift+cmd+4")}),
       {{"X", ActionKind::captureClipboard}, {"A", ActionKind::captureClipboard}},
       {"", ""},
       24,
       true},
      {"no version counts as version 1",
       std::nullopt,
       json::array({binding("X", "shortcut", "^⇧⌘4")}),
       {{"X", ActionKind::captureClipboard}},
       {""},
       24,
       true},
      {"a lower-case letter keeps the default for its capital out",
       1,
       json::array({binding("a", "copy")}),
       {{"a", ActionKind::copy}},
       {""},
       23,
       true},
      {"version 2: only the shortcut step, compared in printed form",
       2,
       json::array({binding("X", "shortcut", "Cmd+Shift+4"),
                    binding("Y", "shortcut", "shift+cmd+5"),
                    binding("W", "openApp", "shift+cmd+4")}),
       {{"X", ActionKind::captureFile}, {"Y", ActionKind::shortcut}, {"W", ActionKind::openApp}},
       {"", "shift+cmd+5", "shift+cmd+4"},
       3,
       true},
      {"version 3: nothing to do",
       3,
       json::array({binding("X", "shortcut", "shift+cmd+4")}),
       {{"X", ActionKind::shortcut}},
       {"shift+cmd+4"},
       1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    sim.files().remove(folder());
    writeMain(record(c.actions, c.version).dump());
    Config config(sim.files());
    EXPECT_EQ(config.actions().size(), c.count);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const CharAction* action = find(config, c.expected[i].first);
      ASSERT_NE(action, nullptr) << c.expected[i].first;
      EXPECT_EQ(action->kind, c.expected[i].second) << c.expected[i].first;
      EXPECT_EQ(action->value, c.expectedValues[i]) << c.expected[i].first;
    }
    // A migration writes both files at once, but only when there was something to migrate.
    EXPECT_EQ(sim.files().exists(backupPath()), c.rewritten);
    if (c.rewritten) {
      EXPECT_EQ(mainFile(), backupFile());
      EXPECT_EQ(json::parse(*mainFile())["defaultsVersion"], 3);
      EXPECT_EQ(json::parse(*mainFile())["actions"].size(), c.count);
    }
  }
}

// Files no run can read: each makes the whole record unreadable.
const std::pair<const char*, std::string> kUnreadable[] = {
    {"not JSON", "this is not json"},
    {"truncated", record(json::array({binding("A", "copy")})).dump().substr(0, 60)},
    {"empty", ""},
    {"deeply nested", std::string(100000, '[')},
    {"a list", "[]"},
    {"binding with an unknown kind", record(json::array({binding("A", "launchRocket")})).dump()},
    {"missing required key",
     [] {
       json r = record(json::array());
       r.erase("threshold");
       return r.dump();
     }()},
    {"mistyped required key",
     [] {
       json r = record(json::array());
       r["enabled"] = "yes";
       return r.dump();
     }()},
    {"mistyped optional key",
     [] {
       json r = record(json::array());
       // A string where a number belongs fails the whole record, even for an optional key, unlike
       // a null.
       r["spreadMM"] = "28";
       return r.dump();
     }()},
    {"fractional version",
     [] {
       json r = record(json::array());
       // The version must be a whole number.
       r["defaultsVersion"] = 2.5;
       return r.dump();
     }()},
};

// The unreadable main file may be the user's only copy of their settings (a newer version's
// file, one being repaired by hand): the backup takes the changes, the main file is kept.
TEST_F(ConfigStore, UnreadableMainFileFallsBackToTheBackupAndIsKept) {
  for (const auto& [why, bytes] : kUnreadable) {
    SCOPED_TRACE(why);
    sim.files().remove(folder());
    const std::string good = record(json::array({binding("Q", "save")})).dump();
    writeMain(bytes);
    writeBackup(good);
    Config config(sim.files());
    EXPECT_FALSE(config.readFailed());
    EXPECT_EQ(config.threshold(), 0.8);
    ASSERT_EQ(config.actions().size(), 1u);
    EXPECT_EQ(config.actions()[0].letter, "Q");
    EXPECT_EQ(backupFile(), good) << "nothing written while nothing changed";
    config.setSpreadMM(29.0);
    // The unreadable main file keeps its bytes, and the change goes to the backup alone.
    EXPECT_EQ(mainFile(), bytes);
    EXPECT_EQ(json::parse(*backupFile())["spreadMM"], 29.0);
    EXPECT_EQ(json::parse(*backupFile())["actions"][0]["letter"], "Q");
  }
}

// Whichever of the two files is there but cannot be read, this run never writes it; with
// neither readable, it writes nothing at all and the changes stay in memory.
TEST_F(ConfigStore, AFileThereButUnreadableIsNeverOverwritten) {
  const std::string good = record(json::array({binding("Q", "save")})).dump();
  const std::string newer = [] {
    json r = record(json::array({binding("Q", "save")}));
    r["actions"][0]["kind"] = "aKindFromANewerVersion";
    return r.dump();
  }();
  const std::string aFolder = LaidOutFile::kUnreadable;
  // Each case gives the main and backup contents, then whether each may be written. A backup with
  // an unknown kind counts as unreadable and is kept.
  const LaidOutFile::Pair cases[] = {
      {"no main file, a backup from a newer version", std::nullopt, newer, false, false},
      {"no main file, an unreadable backup", std::nullopt, aFolder, false, false},
      {"a good main file, a backup from a newer version", good, newer, true, false},
      {"a good main file, an unreadable backup", good, aFolder, true, false},
      {"an unreadable main file, no backup", aFolder, std::nullopt, false, false},
  };
  for (const LaidOutFile::Pair& c : cases) {
    SCOPED_TRACE(c.why);
    sim.files().remove(folder());
    sim.files().createFolder(folder());
    LaidOutFile::place(sim.files(), mainPath(), c.main);
    LaidOutFile::place(sim.files(), backupPath(), c.backup);
    Config config(sim.files());
    // readFailed is set exactly when neither file may be written.
    EXPECT_EQ(config.readFailed(), !c.mainWritten && !c.backupWritten);
    config.setThreshold(0.55);
    // Sorting counts as a change too and must follow the same rule about which files may be
    // written.
    config.sortActions();
    EXPECT_EQ(config.threshold(), 0.55);
    EXPECT_EQ(LaidOutFile::untouched(sim.files(), mainPath(), c.main), !c.mainWritten);
    EXPECT_EQ(LaidOutFile::untouched(sim.files(), backupPath(), c.backup), !c.backupWritten);
    if (c.mainWritten) {
      EXPECT_EQ(json::parse(*mainFile())["threshold"], 0.55);
    }
  }
}

TEST_F(ConfigStore, UnreadableMainFileWithoutABackupIsNeverOverwritten) {
  for (const auto& [why, bytes] : kUnreadable) {
    SCOPED_TRACE(why);
    sim.files().remove(folder());
    writeMain(bytes);
    Config config(sim.files());
    EXPECT_TRUE(config.readFailed());
    // With no readable copy, the defaults are loaded into memory.
    EXPECT_EQ(config.actions(), Config::defaults());
    EXPECT_EQ(config.threshold(), 0.75);
    config.setThreshold(0.9);
    config.setActions({});
    EXPECT_EQ(config.threshold(), 0.9) << "changes stay in memory";
    EXPECT_EQ(mainFile(), bytes);
    EXPECT_FALSE(sim.files().exists(backupPath()));
  }
}

TEST_F(ConfigStore, BothFilesUnreadableKeepsBoth) {
  // Neither a lone opening brace nor a lone closing brace is valid JSON.
  writeMain("{");
  writeBackup("}");
  Config config(sim.files());
  EXPECT_TRUE(config.readFailed());
  config.setEnabled(false);
  EXPECT_EQ(mainFile(), "{");
  EXPECT_EQ(backupFile(), "}");
}

TEST_F(ConfigStore, MissingMainFileComesBackFromTheBackup) {
  writeBackup(record(json::array({binding("Q", "save")})).dump());
  Config config(sim.files());
  EXPECT_FALSE(config.readFailed());
  EXPECT_EQ(config.actions().size(), 1u);
  EXPECT_FALSE(sim.files().exists(mainPath())) << "not before the next change";
  config.setWinSlideMin(4.5);
  EXPECT_EQ(mainFile(), backupFile());
}

TEST_F(ConfigStore, AFailingWriteLeavesTheOtherFileWritten) {
  FailingWrites files(sim.files());
  Config config(files);
  config.setThreshold(0.7);
  const std::string before = *mainFile();

  // Writes are refused by file name, so only the main file fails here.
  files.failing = {"config.json"};
  config.setThreshold(0.85);
  EXPECT_EQ(mainFile(), before) << "the old content survives a failed write";
  EXPECT_EQ(json::parse(*backupFile())["threshold"], 0.85);

  files.failing = {"config.backup.json"};
  config.setThreshold(0.65);
  EXPECT_EQ(json::parse(*mainFile())["threshold"], 0.65);
  // After a partial failure the two files can hold different values, and memory keeps the latest
  // one.
  EXPECT_EQ(json::parse(*backupFile())["threshold"], 0.85);
  EXPECT_EQ(config.threshold(), 0.65);
}

TEST_F(ConfigStore, AFolderThatRefusesEveryWriteLosesNothingStored) {
  const std::string stored = record(json::array({binding("Q", "save")})).dump();
  writeMain(stored);
  writeBackup(stored);
  FailingWrites files(sim.files());
  files.failEverything = true;
  Config config(files);
  EXPECT_EQ(config.threshold(), 0.8);
  config.setThreshold(0.6);
  config.setActions({});
  EXPECT_EQ(config.threshold(), 0.6) << "changes stay in memory";
  EXPECT_EQ(mainFile(), stored);
  EXPECT_EQ(backupFile(), stored);

  // Once the folder takes writes again, the next change stores everything held in memory.
  files.failEverything = false;
  // The next write stores the whole state in memory, including changes whose writes were refused.
  config.setSpreadMM(30.0);
  Config again(sim.files());
  EXPECT_EQ(again.threshold(), 0.6);
  EXPECT_EQ(again.spreadMM(), 30.0);
  EXPECT_TRUE(again.actions().empty());
}

TEST(ConfigFolderFaults, AFolderThatCannotBeMadeLeavesTheSettingsWorking) {
  // Running as root ignores permission bits, so the folder is blocked by a regular file.
  const std::string root = makeTemporaryFolder("velkin-config-");
  const std::string blocker = joinPath(root, "blocker");
  // The support folder lies below a regular file, so creating it must fail.
  PosixFiles files(joinPath(blocker, "support"), root);
  ASSERT_TRUE(files.write(blocker, "not a folder"));
  {
    Config config(files);
    // With no file to read, readFailed stays false even though nothing can be written.
    EXPECT_FALSE(config.readFailed());
    EXPECT_EQ(config.actions(), Config::defaults());
    config.setThreshold(0.9);
    config.setActions({});
    EXPECT_EQ(config.threshold(), 0.9);
    EXPECT_TRUE(config.actions().empty());
  }
  EXPECT_EQ(files.read(blocker), "not a folder");
  files.remove(root);
}

// Another process killed in the middle of saving, at random moments: whatever it leaves, each
// of the two files still loads on its own.
TEST_F(ConfigStore, FilesLeftByAKilledSaveAlwaysLoad) {
  // Large records, so that a write takes long enough to be cut.
  constexpr std::size_t kBindings = 600;
  // Never returns; each round rewrites every binding with a new value and changes the threshold,
  // so each round saves.
  auto saveForever = [](Files& files) {
    Config config(files);
    for (int round = 0;; ++round) {
      std::vector<CharAction> actions(kBindings,
                                      CharAction("A", ActionKind::openApp, std::to_string(round)));
      config.setActions(std::move(actions));
      config.setThreshold(0.5 + (round % 40) / 100.0);
    }
  };
  // Whatever bytes a killed save leaves in either file are placed alone as the main file and
  // loaded.
  killWhileSaving(saveForever, {"config.json", "config.backup.json"},
                  [&](const std::string& bytes) {
                    sim.files().remove(folder());
                    writeMain(bytes);
                    Config loaded(sim.files());
                    EXPECT_FALSE(loaded.readFailed());
                    // Every binding must be present, so no half-written record ever loads.
                    EXPECT_EQ(loaded.actions().size(), kBindings);
                  });
}

TEST_F(ConfigStore, ConfigWithoutFilesNeverWrites) {
  Config config;
  config.setEnabled(false);
  // A Config built without files has an empty folder, and its setters create nothing on disk.
  EXPECT_EQ(config.folder(), "");
  EXPECT_FALSE(sim.files().exists(folder()));
  EXPECT_EQ(config.actions(), Config::defaults());
}

TEST(ConfigBindings, SortingOrdersLettersThenNamesThenDirections) {
  Config config;
  std::vector<CharAction> actions;
  for (const char* letter : {"b", "Up", "A", "a", "ab", "/Down", "1"})
    actions.emplace_back(letter, ActionKind::copy);
  config.setActions(actions);
  int writes = 0;
  // The observer is added after setActions, so only the sort's write is counted.
  config.addObserver([&](std::string_view) { ++writes; });
  config.sortActions();
  std::vector<std::string> order;
  for (const auto& action : config.actions()) order.push_back(action.letter);
  // Single letters come first, with A before a; then other single characters such as 1; then
  // longer names; then slash-prefixed directions.
  EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "b", "1", "ab", "Up", "/Down"}));
  EXPECT_EQ(writes, 1);
  config.sortActions();
  EXPECT_EQ(writes, 1) << "an unchanged order is not written back";
}

TEST(ConfigBindings, SortingIsStableAndPlacesOtherNames) {
  Config config;
  CharAction first("K", ActionKind::copy), second("K", ActionKind::paste);
  config.setActions({CharAction("Right", ActionKind::copy), CharAction("Left", ActionKind::copy),
                     second, CharAction("가", ActionKind::copy), first,
                     CharAction("Zigzag", ActionKind::copy), CharAction("zigzag", ActionKind::copy),
                     CharAction("", ActionKind::copy), CharAction("/Up", ActionKind::copy)});
  config.sortActions();
  std::vector<std::string> order;
  for (const auto& action : config.actions()) order.push_back(action.letter);
  // Other single characters and the empty letter follow the letters. Other names come before the
  // direction names, and the slash-prefixed directions come last. The two K bindings keep their
  // given order.
  EXPECT_EQ(order, (std::vector<std::string>{"K", "K", "가", "", "Zigzag", "zigzag", "Left",
                                             "Right", "/Up"}));
  EXPECT_EQ(config.actions()[0], second);
  EXPECT_EQ(config.actions()[1], first);
}

TEST(ConfigBindings, LookupTakesTheFirstEnabledExactMatch) {
  Config config;
  CharAction disabled("A", ActionKind::copy, "", false);
  CharAction winner("A", ActionKind::paste);
  CharAction later("A", ActionKind::save);
  config.setActions({disabled, winner, later, CharAction("Down", ActionKind::quit, "", false)});
  // The earlier disabled binding is skipped, and the later match is never reached.
  EXPECT_EQ(config.actionFor("A"), winner);
  // Lookup is case-sensitive, and a letter whose only binding is disabled gives nothing.
  EXPECT_FALSE(config.actionFor("a"));
  EXPECT_FALSE(config.actionFor("Down"));
  // Only letters with at least one enabled binding count as active.
  EXPECT_EQ(config.activeLetters(), std::set<std::string>{"A"});
}

}  // namespace
}  // namespace vt
