/*
 * Times application lookups on a desktop built in a temporary folder. Every lookup reads the entry
 * files again, whether it searches by display name or by identifier, or looks for the default
 * handler of a type. That default is either named in the list file or found among the entries.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/linux/xdg_applications.h"
#include "platform/posix/posix_files.h"

namespace vt {
namespace {

// A desktop with as many applications as a full desktop installation has (about 300 system
// entries, a few of the user's), read anew at every lookup as the launcher does.
class Desktop {
 public:
  Desktop() : root_(makeTemporaryFolder("velkin-xdg-bench-")) {
    // These are system entries app0 to app299 and user entries mine0 to mine19, all 320 written
    // with the same layout.
    for (int i = 0; i < 300; ++i) add("usr/share/applications", "app" + std::to_string(i));
    for (int i = 0; i < 20; ++i) add("home/.local/share/applications", "mine" + std::to_string(i));
    files_.createFolder(root_ + "/home/.config");
    // The list names app150 for https links only, so the https lookup can be answered from it and
    // the image/png lookup cannot.
    files_.write(root_ + "/home/.config/mimeapps.list",
                 "[Default Applications]\nx-scheme-handler/https=app150.desktop\n");
  }
  // Removes the whole temporary tree that the constructor built.
  ~Desktop() { files_.remove(root_); }

  XdgFolders folders() const {
    return {root_ + "/home/.local/share", {root_ + "/usr/share"}, root_ + "/home/.config", {}, {}};
  }

 private:
  void add(const std::string& folder, const std::string& id) {
    files_.createFolder(root_ + "/" + folder);
    // Each entry lists text/plain and image/png, so every one of the 320 entries can answer an
    // image/png lookup.
    files_.write(root_ + "/" + folder + "/" + id + ".desktop",
                 "[Desktop Entry]\nType=Application\nName=Application " + id + "\nName[ko]=앱 " +
                     id + "\nComment=Something it does\nExec=/usr/bin/" + id + " --flag %U\nIcon=" +
                     id + "\nMimeType=text/plain;image/png;\n" + "Categories=Utility;\n");
  }

  PosixFiles files_{"", ""};
  std::string root_;
};

void BM_FindApplicationByName(benchmark::State& state) {
  Desktop desktop;
  XdgApplications applications(desktop.folders());
  // The search uses the display name of app299, the last system entry.
  for (auto _ : state) benchmark::DoNotOptimize(applications.find("Application app299"));
}
BENCHMARK(BM_FindApplicationByName)->Unit(benchmark::kMillisecond);

void BM_FindApplicationById(benchmark::State& state) {
  Desktop desktop;
  XdgApplications applications(desktop.folders());
  // The same entry as above, looked up by its identifier instead of its display name.
  for (auto _ : state) benchmark::DoNotOptimize(applications.find("app299"));
}
BENCHMARK(BM_FindApplicationById)->Unit(benchmark::kMillisecond);

void BM_DefaultBrowser(benchmark::State& state) {
  Desktop desktop;
  XdgApplications applications(desktop.folders());
  for (auto _ : state) benchmark::DoNotOptimize(applications.defaultFor("x-scheme-handler/https"));
}
BENCHMARK(BM_DefaultBrowser)->Unit(benchmark::kMillisecond);

// No list names a default: every entry is read for the types it lists.
void BM_DefaultFromTheEntries(benchmark::State& state) {
  Desktop desktop;
  XdgApplications applications(desktop.folders());
  for (auto _ : state) benchmark::DoNotOptimize(applications.defaultFor("image/png"));
}
BENCHMARK(BM_DefaultFromTheEntries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
