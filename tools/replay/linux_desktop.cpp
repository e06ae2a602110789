/*
 * Dresses the simulation as the Linux desktop: XDG application folders under the simulation root,
 * a missing-application reporter that also writes to the debug log, and a launcher that reports
 * through it. The constructor writes one desktop entry file per row of kEntries into
 * share/applications and makes the Firefox entry the default for addresses.
 */
#include "linux_desktop.h"

#include "gesture/debug_log.h"
#include "platform/format.h"
#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

struct Entry {
  const char* id;
  const char* name;
  const char* exec;
  const char* mimeTypes;
};

constexpr Entry kEntries[] = {
    {"firefox-esr.desktop", "Firefox ESR", "firefox-esr %u",
     "text/html;x-scheme-handler/http;x-scheme-handler/https;"},
    {"org.gnome.Nautilus.desktop", "Files", "nautilus --new-window %U", "inode/directory;"},
    {"thunderbird.desktop", "Thunderbird", "thunderbird %u", "x-scheme-handler/mailto;"},
    {"org.gnome.TextEditor.desktop", "Text Editor", "gnome-text-editor %U", "text/plain;"},
    {"org.gnome.Settings.desktop", "Settings", "gnome-control-center", ""},
    {"org.gnome.Calculator.desktop", "Calculator", "gnome-calculator", ""},
};

}  // namespace

XdgFolders SimLinuxDesktop::foldersUnder(const std::string& root) {
  return XdgFolders{joinPath(root, "share"), {}, joinPath(root, "config"), {}, {"gnome"}};
}

// launching_ takes applications_ and a lambda that reaches missing_ through this, so both must be
// constructed first; the header declares them in that order.
SimLinuxDesktop::SimLinuxDesktop(SimPlatform& sim, DesktopNotifications& notifications)
    : applications_(foldersUnder(sim.root())),
      missing_(notifications, [](const std::string& line) { DebugLog::log(line); }),
      launching_(applications_, sim.processes,
                 [this](const std::string& what) { missing_.report(what); }) {
  const std::string folder = joinPath(sim.root(), "share/applications");
  sim.files().createFolder(folder);
  for (const Entry& entry : kEntries) {
    const std::string path = joinPath(folder, entry.id);
    // For the calculator row this writes "[Desktop
    // Entry]\nType=Application\nName=Calculator\nExec=gnome-calculator\nMimeType=\n".
    sim.files().writeAtomically(path, std::string("[Desktop Entry]\nType=Application\nName=") +
                                          entry.name + "\nExec=" + entry.exec +
                                          "\nMimeType=" + entry.mimeTypes + "\n");
    if (std::string(entry.id) == "firefox-esr.desktop")
      sim.workspace.setDefaultApplicationForAddresses(path);
  }
}

}  // namespace vt
