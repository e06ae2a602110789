// Loads an arbitrary "config.json" (with no backup beside it) the way the program does at
// start-up, then checks what the store writes back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/config.h"
#include "fuzz_check.h"
#include "memory_files.h"
#include "platform/files.h"

namespace {

const std::string kFolder = vt::joinPath(vt::MemoryFiles::kSupportFolder, "VelkinTouch");
const std::string kMain = vt::joinPath(kFolder, "config.json");
const std::string kBackup = vt::joinPath(kFolder, "config.backup.json");

// Writing the same value is still a write, so this saves everything the store holds.
void forceSave(vt::Config& config) {
  config.setEnabled(config.enabled());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  vt::MemoryFiles files;
  files.createFolder(kFolder);
  files.write(kMain, input);

  vt::Config config(files);
  if (config.readFailed()) {
    // A file this run could not read is the user's only copy: it must survive any change.
    forceSave(config);
    FUZZ_CHECK(files.read(kMain) == input);
    FUZZ_CHECK(!files.exists(kBackup));
    return 0;
  }

  // Loading either wrote nothing or wrote both files alike (a migration).
  const std::optional<std::string> migrated = files.read(kMain);
  FUZZ_CHECK(migrated == input || migrated == files.read(kBackup));

  // Whatever was loaded is written so that the next run reads it back unchanged.
  forceSave(config);
  const std::optional<std::string> written = files.read(kMain);
  FUZZ_CHECK(written && written == files.read(kBackup));

  vt::Config next(files);
  FUZZ_CHECK(!next.readFailed());
  FUZZ_CHECK(files.read(kMain) == written);  // already current: no migration, no resort
  FUZZ_CHECK(next.actions().size() == config.actions().size());
  for (std::size_t i = 0; i < config.actions().size(); ++i) {
    FUZZ_CHECK(next.actions()[i].id == config.actions()[i].id);
    FUZZ_CHECK(next.actions()[i].kind == config.actions()[i].kind);
  }
  FUZZ_CHECK(next.threshold() == config.threshold());
  FUZZ_CHECK(next.spreadMM() == config.spreadMM());
  FUZZ_CHECK(next.winFixMax() == config.winFixMax());
  forceSave(next);
  FUZZ_CHECK(files.read(kMain) == written);
  return 0;
}
