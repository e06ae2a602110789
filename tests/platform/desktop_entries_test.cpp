#include "platform/linux/desktop_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/posix_files.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntries, ReadsApplicationsAUserCanPickAndNothingElse) {
  const auto calculator = parseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nName=Calculator\nName[ko]=계산기\n"
      "Icon=accessories-calculator\nExec=gnome-calculator\n[Desktop Action new]\nName=New\n");
  ASSERT_TRUE(calculator);
  EXPECT_EQ(calculator->name, "계산기");
  EXPECT_EQ(calculator->icon, "accessories-calculator");

  const auto escaped = parseDesktopEntry("[Desktop Entry]\nType=Application\nName=Two\\sWords\n");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->name, "Two Words");

  for (const char* text : {
           "[Desktop Entry]\nType=Link\nName=Site\n",
           "[Desktop Entry]\nType=Application\nName=Hidden\nNoDisplay=true\n",
           "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n",
           "[Desktop Entry]\nType=Application\n",
           "[Other]\nType=Application\nName=Elsewhere\n",
           "",
       })
    EXPECT_FALSE(parseDesktopEntry(text)) << text;
}

TEST(DesktopEntries, EarlierFoldersHideLaterOnesWithTheSameFileId) {
  const fs::path root = makeTemporaryFolder("velkin-apps");
  auto write = [&](const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  };
  const std::string app = "[Desktop Entry]\nType=Application\nName=";
  write(root / "user/editor.desktop", app + "My Editor\n");
  write(root / "user/removed.desktop", app + "Removed\nHidden=true\n");
  write(root / "system/editor.desktop", app + "Editor\n");
  write(root / "system/removed.desktop", app + "Still Here?\n");
  write(root / "system/kde/konsole.desktop", app + "Konsole\nIcon=utilities-terminal\n");
  write(root / "system/readme.txt", app + "Not An Entry\n");

  const auto apps = installedApplications(
      {(root / "user").string(), (root / "system").string(), (root / "missing").string()});
  ASSERT_EQ(apps.size(), 2u);
  EXPECT_EQ(apps[0].name, "Konsole");
  EXPECT_EQ(apps[0].fileId, "kde-konsole.desktop");
  EXPECT_EQ(apps[0].path, (root / "system/kde/konsole.desktop").string());
  EXPECT_EQ(apps[1].name, "My Editor");
  fs::remove_all(root);
}

}  // namespace
}  // namespace vt
