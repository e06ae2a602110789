// Loads an arbitrary "templates.json" (with no backup beside it) into the trained-template
// store, recognises a stroke against what it holds, and checks what the store writes back.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "actions/config_folder.h"
#include "fuzz_check.h"
#include "memory_files.h"
#include "platform/files.h"
#include "recognition/template_store.h"
#include "recognition/templates.h"

namespace {

void expectInStep(const vt::TemplateStore& store) {
  FUZZ_CHECK(store.user().size() == store.normalizedUser().size());
  for (const auto& [name, strokes] : store.user()) {
    auto normalized = store.normalizedUser().find(name);
    FUZZ_CHECK(normalized != store.normalizedUser().end());
    FUZZ_CHECK(normalized->second.size() == strokes.size());
  }
}

// A letter as a finger would draw it: the built-in "A" in trackpad millimetres.
vt::Stroke drawnStroke() {
  vt::Stroke stroke;
  for (vt::Point point : vt::Templates::builtIn().at("A").front())
    stroke.push_back({20 + point.x * 30, 10 + point.y * 30});
  return stroke;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  vt::MemoryFiles files;
  const std::string mainPath = vt::joinPath(vt::configFolder(files), vt::TemplateStore::kFileName);
  const std::string backupPath =
      vt::joinPath(vt::configFolder(files), vt::TemplateStore::kBackupFileName);
  files.write(mainPath, input);

  vt::TemplateStore store(files);
  expectInStep(store);
  FUZZ_CHECK(files.read(mainPath) == input && !files.exists(backupPath));  // loading writes nothing

  std::set<std::string> names{"A", "B", "Up"};
  for (const auto& [name, strokes] : store.user()) {
    names.insert(name);
    (void)store.previewStroke(name);
  }
  const std::optional<vt::Recognizer::Result> result =
      vt::Recognizer::recognize(drawnStroke(), store.candidates(names));
  if (result) {
    FUZZ_CHECK(names.count(result->name) == 1);
    FUZZ_CHECK(result->score >= 0 && result->score <= 1);
  }

  // What was loaded, plus one new stroke, is written so that the next run reads it back;
  // unless the file could not be used, which then stays as it was.
  const bool empty = store.user().empty();
  store.add(drawnStroke(), "A");
  if (!files.exists(backupPath)) {
    FUZZ_CHECK(empty && files.read(mainPath) == input);
    return 0;
  }
  const std::optional<std::string> written = files.read(mainPath);
  FUZZ_CHECK(written && written == files.read(backupPath));
  vt::TemplateStore next(files);
  expectInStep(next);
  FUZZ_CHECK(next.user() == store.user());
  return 0;
}
