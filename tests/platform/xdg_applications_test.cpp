/*
 * Checks how XdgApplications resolves desktop entries in a temporary XdgTree: by id, by plain or
 * localized name, by path and by window class, and which entry is the default for a MIME type. The
 * fixture builds XdgApplications before any test writes a file, so every lookup sees entries and
 * mimeapps.list files written afterwards, and the default changes between line-by-line writes. The
 * helpers reduce each answer to a path or an id so that a refused entry compares as nullopt.
 */
#include "platform/linux/xdg_applications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "xdg_test_desktop.h"

namespace vt {
namespace {

class XdgApplicationsTest : public ::testing::Test {
 protected:
  // Returns only the path so that a case table can compare it with the paths `tree.write`
  // returned.
  std::optional<std::string> found(const std::string& name) const {
    auto app = applications.find(name);
    return app ? std::optional<std::string>(app->path) : std::nullopt;
  }
  // Reduces the default entry to its id, as mimeapps.list files name it.
  std::optional<std::string> defaultId(const std::string& type) const {
    auto app = applications.defaultFor(type);
    return app ? std::optional<std::string>(app->id) : std::nullopt;
  }

  XdgTree tree;
  // Declared after `tree`: members are built in declaration order, so the folders exist in name
  // before XdgApplications reads them.
  XdgApplications applications{tree.folders()};
};

TEST_F(XdgApplicationsTest, FindsByIdOrNameAndTheMostImportantFolderDecides) {
  // This entry is reached four ways: its Name, its Name[ko], its id in any case, and its
  // StartupWMClass in any case (see byWindowClass below).
  std::string files = tree.write("usr/share/applications/org.gnome.Nautilus.desktop",
                                 desktopEntry("Files", "nautilus --new-window %U",
                                              "Name[ko]=파일\nStartupWMClass=Nautilus-Window\n"));
  tree.write("usr/share/applications/firefox.desktop", desktopEntry("Firefox", "firefox %u"));
  // The home data folder ranks above both system data folders, so this copy hides the one written
  // just before.
  std::string myFirefox = tree.write("home/.local/share/applications/firefox.desktop",
                                     desktopEntry("My Firefox", "/opt/firefox/firefox %u"));
  std::string konsole = tree.write("usr/local/share/applications/kde/konsole.desktop",
                                   desktopEntry("Konsole", "konsole"));
  tree.write("usr/share/applications/gimp.desktop", desktopEntry("GIMP", "gimp %U"));
  // A valid system copy does not survive a Hidden=true copy in a more important folder: the most
  // important file for an id decides, even when it removes the entry.
  tree.write("home/.local/share/applications/gimp.desktop",
             desktopEntry("GIMP", "gimp %U", "Hidden=true\n"));
  // NoDisplay hides the entry from name lookups only: its id still finds it, and all() still
  // counts it.
  std::string helper = tree.write("usr/share/applications/helper.desktop",
                                  desktopEntry("Background Helper", "helper", "NoDisplay=true\n"));
  // TryExec names a path that does not exist, so the entry is dropped.
  tree.write("usr/share/applications/missing.desktop",
             desktopEntry("Missing", "missing", "TryExec=" + tree.at("bin/none") + "\n"));
  // Type=Link is not an application, so it is never returned.
  tree.write("usr/share/applications/link.desktop",
             "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.com\n");
  // The unbalanced quote makes Exec unreadable, so the entry is refused.
  tree.write("usr/share/applications/bad.desktop", desktopEntry("Bad", "bad \"open"));
  // Only .desktop files are read, whatever their content.
  tree.write("usr/share/applications/notes.txt", desktopEntry("Notes", "notes"));
  // Broken links sort before, among and after the real entries, and lookups must still find the
  // entries around them.
  for (const char* dangling : {"a-dangling.desktop", "m-dangling.desktop", "z-dangling.desktop"})
    std::filesystem::create_symlink(tree.at("nowhere"),
                                    tree.at(std::string("usr/share/applications/") + dangling));

  struct Case {
    const char* name;
    std::optional<std::string> path;
  };
  // Names match with any case and with or without the .desktop suffix; an id under a subfolder
  // takes the folder as a dash prefix, as kde/konsole.desktop becomes kde-konsole.desktop.
  for (const Case& c : {
           Case{"firefox", myFirefox},
           Case{"Firefox.DESKTOP", myFirefox},
           Case{"my firefox", myFirefox},
           Case{"Firefox", myFirefox},  // the id comes before a name
           Case{"파일", files},
           Case{"files", files},
           Case{"org.gnome.nautilus", files},
           Case{"kde-konsole.desktop", konsole},
           Case{"KONSOLE", konsole},
           Case{"gimp", std::nullopt},  // the user's copy deletes it
           Case{"Background Helper", std::nullopt},
           Case{"helper", helper},  // not in menus, but its id still starts it
           Case{"missing", std::nullopt},
           Case{"Link", std::nullopt},
           Case{"bad", std::nullopt},
           Case{"notes", std::nullopt},
           Case{"nothing at all", std::nullopt},
       }) {
    // Streaming the name labels which case of the table failed.
    EXPECT_EQ(found(c.name), c.path) << c.name;
  }

  EXPECT_EQ(applications.idForPath(konsole), "kde-konsole.desktop");
  // A path outside every applications folder keeps only its file name as the id.
  EXPECT_EQ(applications.idForPath("/elsewhere/tool.desktop"), "tool.desktop");
  EXPECT_EQ(applications.byId("firefox.desktop")->path, myFirefox);
  // byId also treats the hidden home copy as a deletion.
  EXPECT_FALSE(applications.byId("gimp.desktop"));
  EXPECT_EQ(applications.byWindowClass("nautilus-window")->path, files);
  // This entry has no StartupWMClass, so the class matches its id without regard to case.
  EXPECT_EQ(applications.byWindowClass("Firefox")->path, myFirefox);
  // The shadowed system copy is not counted. Neither are the hidden, TryExec-failed, link,
  // unreadable and non-.desktop entries or the broken links.
  EXPECT_EQ(applications.all().size(), 4u);  // files, my firefox, konsole, helper
}

TEST_F(XdgApplicationsTest, DefaultApplicationsFollowTheMimeappsChain) {
  // Only the chromium entry lists the https handler type; the other four list inode/directory.
  for (const char* id : {"firefox", "chromium", "org.gnome.Nautilus", "thunar", "thunderbird"})
    tree.write(std::string("usr/share/applications/") + id + ".desktop",
               desktopEntry(id, id,
                            std::string(id) == "chromium"
                                ? "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n"
                                : "MimeType=inode/directory;\n"));
  // With no mimeapps.list anywhere, the only entry that declares the type is the default.
  EXPECT_EQ(defaultId("x-scheme-handler/https"), "chromium.desktop");  // from its MimeType

  // The lists are layered. This one, in a system data folder, ranks below the configuration
  // folders.
  tree.write("usr/share/applications/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=chromium.desktop\n"
             "[Added Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n");
  tree.write("home/.config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=chromium.desktop\n");
  // The desktop's own list in the user's folder comes first; an id that is not installed is
  // passed over.
  tree.write("home/.config/gnome-mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=gone.desktop;firefox.desktop;\n");
  // The firefox entry lists only inode/directory, yet a Default Applications line makes it the
  // https default. It does not need to declare the type.
  EXPECT_EQ(defaultId("x-scheme-handler/https"), "firefox.desktop");
  // No list has a Default line for mailto, so the added association in the lowest-ranked list
  // still supplies it.
  EXPECT_EQ(defaultId("x-scheme-handler/mailto"), "thunderbird.desktop");

  // No default for folders: the entries that list the type, less the removed association.
  EXPECT_EQ(defaultId("inode/directory"), "firefox.desktop");
  // A removal in the system configuration list applies even though no user list mentions the type.
  // The last id is read although no ';' ends it.
  tree.write(
      "etc/xdg/mimeapps.list",
      "[Removed Associations]\ninode/directory=firefox.desktop;org.gnome.Nautilus.desktop\n");
  // thunar.desktop is the first remaining entry that lists the type.
  EXPECT_EQ(defaultId("inode/directory"), "thunar.desktop");
  // A type that no entry or list names has no default.
  EXPECT_EQ(defaultId("application/x-nothing"), std::nullopt);
}

}  // namespace
}  // namespace vt
