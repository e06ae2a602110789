// Loads an arbitrary "config.json" (with no backup beside it) the way the program does at
// start-up, then checks what the store writes back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/config.h"
#include "actions/config_folder.h"
#include "fuzz_check.h"
#include "memory_files.h"
#include "platform/files.h"

namespace {

// Writing the same value is still a write, so this saves everything the store holds.
void forceSave(vt::Config& config) {
  config.setEnabled(config.enabled());
}

bool within(const vt::NumberSetting& setting, double value) {
  return value >= setting.min && value <= setting.max;
}

// Every number as loaded lies in the range of the control that sets it.
bool allWithinRanges(const vt::Config& config) {
  namespace r = vt::settingRanges;
  return within(r::threshold, config.threshold()) && within(r::moveSpeed, config.moveSpeed()) &&
         within(r::spreadMM, config.spreadMM()) && within(r::palmMajor, config.palmMajor()) &&
         within(r::winFixMax, config.winFixMax()) && within(r::winSlideMin, config.winSlideMin()) &&
         within(r::winSpreadMin, config.winSpreadMin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  vt::MemoryFiles files;
  const std::string mainPath = vt::joinPath(vt::configFolder(files), "config.json");
  const std::string backupPath = vt::joinPath(vt::configFolder(files), "config.backup.json");
  files.write(mainPath, input);

  vt::Config config(files);
  if (config.readFailed()) {
    // A file this run could not read is the user's only copy: it must survive any change.
    forceSave(config);
    FUZZ_CHECK(files.read(mainPath) == input);
    FUZZ_CHECK(!files.exists(backupPath));
    return 0;
  }

  FUZZ_CHECK(allWithinRanges(config));
  // Loading either wrote nothing or wrote both files alike (a migration).
  const std::optional<std::string> migrated = files.read(mainPath);
  FUZZ_CHECK(migrated == input || migrated == files.read(backupPath));

  // Whatever was loaded is written so that the next run reads it back unchanged.
  forceSave(config);
  const std::optional<std::string> written = files.read(mainPath);
  FUZZ_CHECK(written && written == files.read(backupPath));

  vt::Config next(files);
  FUZZ_CHECK(!next.readFailed());
  FUZZ_CHECK(next.clampedOnLoad().empty());     // what was written is already in range
  FUZZ_CHECK(files.read(mainPath) == written);  // already current: no migration, no resort
  FUZZ_CHECK(next.actions().size() == config.actions().size());
  for (std::size_t i = 0; i < config.actions().size(); ++i) {
    FUZZ_CHECK(next.actions()[i].id == config.actions()[i].id);
    FUZZ_CHECK(next.actions()[i].kind == config.actions()[i].kind);
  }
  FUZZ_CHECK(next.threshold() == config.threshold());
  FUZZ_CHECK(next.spreadMM() == config.spreadMM());
  FUZZ_CHECK(next.winFixMax() == config.winFixMax());
  forceSave(next);
  FUZZ_CHECK(files.read(mainPath) == written);
  return 0;
}
