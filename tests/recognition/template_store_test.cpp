#include "recognition/template_store.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "actions/config_folder.h"
#include "platform/sim/sim_platform.h"
#include "recognition/recognizer.h"
#include "recognition/templates.h"
#include "support/failing_files.h"
#include "support/kept_files.h"
#include "support/killed_saves.h"

namespace vt {
namespace {

using Json = nlohmann::json;

class TemplateStoreTest : public ::testing::Test {
 protected:
  std::string mainPath() { return joinPath(configFolder(sim.files()), "templates.json"); }
  std::string backupPath() { return joinPath(configFolder(sim.files()), "templates.backup.json"); }
  void writeFiles(const std::string& main, const std::string& backup) {
    if (!main.empty()) sim.files().write(mainPath(), main);
    if (!backup.empty()) sim.files().write(backupPath(), backup);
  }
  // Both files, which must hold the same JSON.
  Json saved() {
    auto main = sim.files().read(mainPath());
    auto backup = sim.files().read(backupPath());
    EXPECT_TRUE(main && backup);
    if (!main || !backup) return nullptr;
    EXPECT_EQ(*main, *backup);
    return Json::parse(*main);
  }
  static void expectInStep(const TemplateStore& store) {
    EXPECT_EQ(store.user().size(), store.normalizedUser().size());
    for (const auto& [name, strokes] : store.user()) {
      const auto& normalized = store.normalizedUser().at(name);
      ASSERT_EQ(normalized.size(), strokes.size()) << name;
      for (std::size_t i = 0; i < strokes.size(); ++i) {
        EXPECT_EQ(normalized[i], Recognizer::normalize(strokes[i])) << name << " " << i;
      }
    }
  }
  SimPlatform sim;
  const Stroke stroke{{1.5, 2}, {3, 4}, {5, 2}};
};

TEST_F(TemplateStoreTest, FreshInstallOffersOnlyTheBuiltInShapesAndWritesNothing) {
  TemplateStore store(sim.files());
  EXPECT_EQ(store.count("A"), 0u);
  EXPECT_EQ(store.count("Up"), 0u);
  auto candidates = store.candidates({"A", "K", "Up", "7"});
  EXPECT_EQ(candidates.size(), 3u);
  EXPECT_FALSE(candidates.count("7"));  // neither trained nor built in
  EXPECT_EQ(&candidates.at("K").get(), &store.normalizedBuiltIn().at("K"));
  EXPECT_EQ(candidates.at("K").get().size(), 2u);
  EXPECT_EQ(store.normalizedBuiltIn().size(), 32u);
  EXPECT_EQ(store.normalizedBuiltIn().at("A").front(),
            Recognizer::normalize(Templates::builtIn().at("A").front()));
  EXPECT_FALSE(sim.files().exists(mainPath()));
  EXPECT_FALSE(sim.files().exists(backupPath()));
}

TEST_F(TemplateStoreTest, TrainingReplacesTheBuiltInShapesUntilCleared) {
  TemplateStore store(sim.files());
  store.add(stroke, "A");
  EXPECT_EQ(store.count("A"), 1u);
  auto candidates = store.candidates({"A", "B"});
  ASSERT_EQ(candidates.at("A").get().size(), 1u);
  EXPECT_EQ(candidates.at("A").get().front(), Recognizer::normalize(stroke));
  EXPECT_EQ(&candidates.at("B").get(), &store.normalizedBuiltIn().at("B"));
  EXPECT_EQ(saved(), Json::parse(R"({"A": [[[1.5, 2], [3, 4], [5, 2]]]})"));

  store.add(stroke, "my shape");  // any name can be trained
  EXPECT_EQ(store.candidates({"my shape"}).at("my shape").get().size(), 1u);
  expectInStep(store);

  store.clear("A");
  EXPECT_EQ(store.count("A"), 0u);
  EXPECT_EQ(&store.candidates({"A"}).at("A").get(), &store.normalizedBuiltIn().at("A"));
  EXPECT_FALSE(saved().contains("A"));
  EXPECT_TRUE(saved().contains("my shape"));
  expectInStep(store);

  TemplateStore reloaded(sim.files());
  EXPECT_EQ(reloaded.user(), store.user());
  expectInStep(reloaded);
}

TEST_F(TemplateStoreTest, PreviewShowsTheLatestTrainedStrokeElseTheFirstBuiltInOne) {
  TemplateStore store(sim.files());
  auto preview = store.previewStroke("K");
  ASSERT_TRUE(preview);
  EXPECT_FALSE(preview->learned);
  EXPECT_EQ(preview->points, Templates::builtIn().at("K").front());
  EXPECT_EQ(store.previewStroke("O")->points, Templates::builtIn().at("O").front());
  EXPECT_FALSE(store.previewStroke("7"));

  store.add(stroke, "K");
  Stroke later{{0, 0}, {9, 9}};
  store.add(later, "K");
  EXPECT_TRUE(store.previewStroke("K")->learned);
  EXPECT_EQ(store.previewStroke("K")->points, later);

  // A single point is stored and counted, but cannot be shown.
  store.add({{4, 4}}, "K");
  EXPECT_EQ(store.count("K"), 3u);
  EXPECT_FALSE(store.previewStroke("K")->learned);
  store.add({{4, 4}}, "7");
  EXPECT_FALSE(store.previewStroke("7"));
}

TEST_F(TemplateStoreTest, OldDirectionKeysLoadUnderTheCurrentNames) {
  writeFiles(R"({"UP": [[[0, 0], [0, 5]]], "/DOWN": [[[5, 5], [0, 0]]], "Left": [], "A": []})", "");
  TemplateStore store(sim.files());
  EXPECT_EQ(store.count("Up"), 1u);
  EXPECT_EQ(store.count("/Down"), 1u);
  EXPECT_EQ(store.count("UP"), 0u);
  expectInStep(store);
  // An empty list counts as untrained.
  EXPECT_EQ(&store.candidates({"A"}).at("A").get(), &store.normalizedBuiltIn().at("A"));

  store.add(stroke, "B");
  Json json = saved();
  EXPECT_TRUE(json.contains("Up"));
  EXPECT_TRUE(json.contains("/Down"));
  EXPECT_FALSE(json.contains("UP"));
  EXPECT_FALSE(json.contains("/DOWN"));
}

TEST_F(TemplateStoreTest, WhenOldAndCurrentKeysMeetTheCurrentOneStays) {
  writeFiles(R"({"UP": [[[0, 0], [0, 5]], [[1, 1], [1, 2]]], "Up": [[[7, 7], [7, 9]]]})", "");
  TemplateStore store(sim.files());
  ASSERT_EQ(store.count("Up"), 1u);
  EXPECT_EQ(store.user().at("Up").front(), (Stroke{{7, 7}, {7, 9}}));
}

TEST_F(TemplateStoreTest, PointsThatAreNotTwoNumbersAreDropped) {
  writeFiles(R"({"A": [[[1, 2], [3], ["a", 1], [4, 5, 6], 7, null, [8.5, -9]], [["x", "y"]]]})",
             "");
  TemplateStore store(sim.files());
  ASSERT_EQ(store.count("A"), 2u);  // a template left empty still counts
  EXPECT_EQ(store.user().at("A")[0], (Stroke{{1, 2}, {8.5, -9}}));
  EXPECT_TRUE(store.user().at("A")[1].empty());
  expectInStep(store);
}

// A main file that cannot be used sends the store to the backup. The main file may be the
// user's only copy of their training (a newer version's file, one repaired by hand), so this run
// trains into the backup alone.
TEST_F(TemplateStoreTest, UnusableMainFileFallsBackToTheBackupAndIsKept) {
  const std::string backup = R"({"A": [[[1, 1], [2, 2], [3, 1]]]})";
  const std::vector<std::string> badMainFiles = {
      "not json at all",
      R"({"A": [[[1, 1], [2, 2)",  // cut off
      "",
      "[1, 2]",
      R"({"A": 5})",
      R"({"A": [5]})",
      R"({"A": [[[1, 1]]], "B": "x"})",
      "null",
      R"({"A": )" + std::string(100000, '['),  // deep, and cut off
  };
  for (const std::string& main : badMainFiles) {
    SCOPED_TRACE(main);
    sim.files().write(mainPath(), main);
    sim.files().write(backupPath(), backup);
    TemplateStore store(sim.files());
    EXPECT_EQ(store.user().at("A").front(), (Stroke{{1, 1}, {2, 2}, {3, 1}}));
    expectInStep(store);
    EXPECT_EQ(sim.files().read(mainPath()), main);
    EXPECT_EQ(sim.files().read(backupPath()), backup);

    store.add(stroke, "B");
    EXPECT_EQ(sim.files().read(mainPath()), main);
    Json json = Json::parse(sim.files().read(backupPath()).value_or("null"));
    EXPECT_EQ(json["A"], Json::parse(backup)["A"]);
    EXPECT_EQ(json["B"].size(), 1u);
  }
}

// The unusable main file may be the user's only copy of their training: this run trains in
// memory and never overwrites either file.
TEST_F(TemplateStoreTest, BothFilesUnusableMeansNoTrainingAndNoWrite) {
  writeFiles("{", R"({"A": {}})");
  TemplateStore store(sim.files());
  EXPECT_TRUE(store.user().empty());
  store.add(stroke, "A");
  store.clear("B");
  EXPECT_EQ(store.count("A"), 1u);
  expectInStep(store);
  EXPECT_EQ(sim.files().read(mainPath()), "{");
  EXPECT_EQ(sim.files().read(backupPath()), R"({"A": {}})");
}

// Whichever of the two files is there but cannot be used, this run never writes it; with
// neither usable, it writes nothing at all and training goes on in memory.
TEST_F(TemplateStoreTest, AFileThereButUnusableIsNeverOverwritten) {
  const std::string good = R"({"A":[[[1,1],[2,2],[3,1]]]})";
  const std::string newer = R"({"A":[[[1,1],[2,2],[3,1]]],"version":2})";  // an extra key
  const std::string aFolder = LaidOutFile::kUnreadable;
  const LaidOutFile::Pair cases[] = {
      {"no main file, a backup with an extra key", std::nullopt, newer, false, false},
      {"no main file, an unreadable backup", std::nullopt, aFolder, false, false},
      {"a good main file, a backup with an extra key", good, newer, true, false},
      {"a good main file, an unreadable backup", good, aFolder, true, false},
      {"an unreadable main file, a good backup", aFolder, good, false, true},
  };
  for (const LaidOutFile::Pair& c : cases) {
    SCOPED_TRACE(c.why);
    sim.files().remove(configFolder(sim.files()));
    LaidOutFile::place(sim.files(), mainPath(), c.main);
    LaidOutFile::place(sim.files(), backupPath(), c.backup);
    const std::size_t loaded = c.mainWritten || c.backupWritten ? 1 : 0;
    {
      TemplateStore store(sim.files());
      EXPECT_EQ(store.count("A"), loaded);
      store.add(stroke, "A");
      store.clear("B");
      EXPECT_EQ(store.count("A"), loaded + 1) << "training goes on";
      EXPECT_EQ(LaidOutFile::untouched(sim.files(), mainPath(), c.main), !c.mainWritten);
      EXPECT_EQ(LaidOutFile::untouched(sim.files(), backupPath(), c.backup), !c.backupWritten);
    }
    // The next run finds the training where it was written.
    TemplateStore again(sim.files());
    EXPECT_EQ(again.count("A"), loaded == 1 ? 2u : 0u);
  }
}

TEST_F(TemplateStoreTest, AFolderThatRefusesEveryWriteLosesNothingStored) {
  const std::string stored = R"({"A":[[[1,1],[2,2],[3,1]]]})";
  writeFiles(stored, stored);
  FailingWrites files(sim.files());
  files.failEverything = true;
  TemplateStore store(files);
  store.add(stroke, "B");
  store.clear("A");
  EXPECT_EQ(store.count("B"), 1u) << "training stays in memory";
  EXPECT_EQ(sim.files().read(mainPath()), stored);
  EXPECT_EQ(sim.files().read(backupPath()), stored);

  // Once the folder takes writes again, the next change stores everything held in memory.
  files.failEverything = false;
  store.add(stroke, "C");
  TemplateStore again(sim.files());
  EXPECT_EQ(again.user(), store.user());
  EXPECT_EQ(again.count("A"), 0u);
}

// Another process killed in the middle of saving, at random moments: whatever it leaves, each
// of the two files still loads on its own.
TEST_F(TemplateStoreTest, FilesLeftByAKilledSaveAlwaysLoad) {
  // Long strokes, so that a write takes long enough to be cut; each letter is cleared before
  // its third, so the file stays the same size however many rounds run.
  Stroke longStroke;
  for (int i = 0; i < 200; ++i) longStroke.push_back({i * 0.25, (i % 50) * 0.5 + 0.125});
  auto saveForever = [&](Files& files) {
    TemplateStore store(files);
    for (int round = 0;; ++round) {
      const std::string letter = "letter " + std::to_string(round % 10);
      if (store.count(letter) == 2) store.clear(letter);
      store.add(longStroke, letter);
    }
  };
  killWhileSaving(saveForever, {"templates.json", "templates.backup.json"},
                  [&](const std::string& bytes) {
                    sim.files().remove(mainPath());
                    sim.files().remove(backupPath());
                    writeFiles(bytes, "");
                    TemplateStore loaded(sim.files());
                    EXPECT_FALSE(loaded.user().empty());
                    for (const auto& [letter, strokes] : loaded.user())
                      for (const Stroke& each : strokes) EXPECT_EQ(each, longStroke) << letter;
                  });
}

TEST_F(TemplateStoreTest, AFileThatCannotBeWrittenDoesNotStopTheOther) {
  TemplateStore store(sim.files());
  sim.files().createFolder(mainPath());  // a folder where the main file should be
  store.add(stroke, "A");
  EXPECT_EQ(store.count("A"), 1u);
  auto backup = sim.files().read(backupPath());
  ASSERT_TRUE(backup);
  EXPECT_EQ(Json::parse(*backup), Json::parse(R"({"A": [[[1.5, 2], [3, 4], [5, 2]]]})"));
}

TEST_F(TemplateStoreTest, ANameThatCannotBeEncodedWritesNothing) {
  TemplateStore store(sim.files());
  store.add(stroke, "A");
  auto before = sim.files().read(mainPath());
  store.add(stroke, "\xff\xfe");  // not UTF-8
  EXPECT_EQ(store.count("\xff\xfe"), 1u);
  EXPECT_EQ(sim.files().read(mainPath()), before);
  EXPECT_EQ(sim.files().read(backupPath()), before);
}

}  // namespace
}  // namespace vt
