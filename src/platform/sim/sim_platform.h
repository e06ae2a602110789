#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_tap.h"
#include "platform/sim/sim_keyboard.h"
#include "platform/sim/sim_panels.h"
#include "platform/sim/sim_record.h"
#include "platform/sim/sim_screens.h"
#include "platform/sim/sim_services.h"
#include "platform/sim/sim_time.h"
#include "platform/sim/sim_update.h"
#include "platform/sim/sim_user_services.h"
#include "platform/sim/sim_workspace.h"

namespace vt {

// The whole simulated desktop in one object: virtual time and main queue, real files in a new
// temporary folder (removed again on destruction), and the record of effects.
class SimPlatform {
 public:
  SimPlatform();
  ~SimPlatform();
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  Platform platform();

  SimRecord record;
  SimTime time;
  InlineWorkQueue background;
  SimUserDefaults defaults;
  SimProcesses processes{record};
  SimFunctionLookup functions{record};
  SimScreens screens;
  SimKeyboard keyboard{record};
  SimAccessibility accessibility{record};
  SimWorkspace workspace{record, time};
  SimWindowList windowList;
  SimHttp http{time, record};
  SimArchive archive{record};
  SimUpdateVerifier updateVerifier{record};
  SimApplication application{record};
  SimDialogs dialogs{record};
  SimPanels panels{record};
  SimPointer pointer{record};
  SimEventTap eventTap;
  SimLoginItem loginItem{record};
  SimKeyMonitors keyMonitors{record};
  SimChoosers choosers{record};
  // The root of this desktop's file system: applicationSupportFolder() and temporaryFolder()
  // are folders inside it.
  const std::string& root() const { return root_; }
  PosixFiles& files() { return *files_; }

 private:
  std::string root_;
  std::unique_ptr<PosixFiles> files_;
};

}  // namespace vt
