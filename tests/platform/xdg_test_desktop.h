#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/linux_workspace.h"
#include "platform/linux/xdg_applications.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"

namespace vt {

// A desktop's XDG folders in a new temporary folder: a home with its data and configuration
// folders, two system data folders and one system configuration folder, on a "GNOME" desktop.
class XdgTree {
 public:
  XdgTree() : root(makeTemporaryFolder("velkin-xdg-")) {}
  ~XdgTree() { files.remove(root); }
  XdgTree(const XdgTree&) = delete;
  XdgTree& operator=(const XdgTree&) = delete;

  XdgFolders folders() const {
    return XdgFolders{root + "/home/.local/share",
                      {root + "/usr/local/share", root + "/usr/share"},
                      root + "/home/.config",
                      {root + "/etc/xdg"},
                      {"gnome"}};
  }
  std::string at(const std::string& relative) const { return root + "/" + relative; }
  // Writes a file (with its folders) and returns its path.
  std::string write(const std::string& relative, const std::string& text) {
    std::string path = at(relative);
    files.createFolder(std::filesystem::path(path).parent_path().string());
    files.write(path, text);
    return path;
  }
  // A program that appends its arguments, each in brackets, as one line to "launches.txt".
  std::string recorder(const std::string& relative = "bin/record") {
    std::string path = write(relative,
                             "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" +
                                 at("launches.txt") + "'\necho >> '" + at("launches.txt") + "'\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  std::string launches() const { return files.read(at("launches.txt")).value_or(""); }

  PosixFiles files{"", ""};
  std::string root;
};

// A desktop entry that starts `exec`.
inline std::string desktopEntry(const std::string& name, const std::string& exec,
                                const std::string& more = "") {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + more;
}

// Real child processes, but `launch` waits for the program to end, so a test reads what it did
// without waiting itself.
class FinishingProcesses : public Processes {
 public:
  std::optional<int> launch(const std::string& program,
                            const std::vector<std::string>& arguments) override {
    if (real_.run(program, arguments).exitCode < 0) return std::nullopt;
    return ++launched_;
  }
  ProcessResult run(const std::string& program,
                    const std::vector<std::string>& arguments) override {
    return real_.run(program, arguments);
  }
  int currentPid() const override { return real_.currentPid(); }

 private:
  PosixProcesses real_;
  int launched_ = 0;
};

// Running applications as a window system would report them; activation brings one to the front
// and is logged.
class FakeRunningApplications : public RunningApplicationsSource {
 public:
  class App : public RunningApplication {
   public:
    App(FakeRunningApplications& source, std::string id, int pid)
        : source_(source), id_(std::move(id)), pid_(pid) {}
    std::optional<std::string> bundleIdentifier() const override { return id_; }
    int processIdentifier() const override { return pid_; }
    std::string localizedName() const override { return id_; }
    std::optional<std::string> bundlePath() const override { return std::nullopt; }
    bool isActive() const override { return source_.front == pid_; }
    bool isHidden() const override { return false; }
    bool isTerminated() const override { return terminated; }
    bool activate() override {
      source_.front = pid_;
      source_.activated.push_back(id_);
      return true;
    }
    bool hide() override { return true; }
    bool terminated = false;

   private:
    FakeRunningApplications& source_;
    std::string id_;
    int pid_;
  };

  std::shared_ptr<App> add(const std::string& id, int pid) {
    apps.push_back(std::make_shared<App>(*this, id, pid));
    return apps.back();
  }
  std::vector<RunningApp> list() override { return {apps.begin(), apps.end()}; }
  RunningApp frontmost() override {
    for (auto& app : apps)
      if (app->processIdentifier() == front) return app;
    return nullptr;
  }

  std::vector<std::shared_ptr<App>> apps;
  int front = 0;
  std::vector<std::string> activated;
};

}  // namespace vt
