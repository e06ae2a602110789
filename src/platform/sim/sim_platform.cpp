/*
 * Builds the simulated desktop on a fresh temporary folder and hands out a Platform whose services
 * point at its members.
 */
#include "platform/sim/sim_platform.h"

namespace vt {

SimPlatform::SimPlatform() : root_(makeTemporaryFolder("velkin-sim-")) {
  files_ =
      std::make_unique<PosixFiles>(joinPath(root_, "Application Support"), joinPath(root_, "tmp"));
  files_->createFolder(files_->applicationSupportFolder());
  files_->createFolder(files_->temporaryFolder());
}

SimPlatform::~SimPlatform() {
  // Removes the whole folder tree, including anything the program wrote there.
  if (!root_.empty()) files_->remove(root_);
}

Platform SimPlatform::platform() {
  Platform p;
  // time serves as both clock and main queue, and background serves as both log and background
  // queue, so such work runs inline; these pointers stay valid only while this object lives.
  p.clock = &time;
  p.mainQueue = &time;
  p.files = files_.get();
  p.defaults = &defaults;
  p.processes = &processes;
  p.functions = &functions;
  p.logQueue = &background;
  p.background = &background;
  p.screens = &screens;
  p.keyboard = &keyboard;
  p.accessibility = &accessibility;
  p.workspace = &workspace;
  p.windowList = &windowList;
  p.http = &http;
  p.archive = &archive;
  p.updateVerifier = &updateVerifier;
  p.application = &application;
  p.dialogs = &dialogs;
  p.panels = &panels;
  p.pointer = &pointer;
  p.eventTap = &eventTap;
  p.loginItem = &loginItem;
  p.keyMonitors = &keyMonitors;
  p.choosers = &choosers;
  return p;
}

}  // namespace vt
