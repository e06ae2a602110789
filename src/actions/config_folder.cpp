#include "actions/config_folder.h"

#include "platform/files.h"

namespace vt {

std::string configFolder(Files& files) {
  std::string folder = joinPath(files.applicationSupportFolder(), "VelkinTouch");
  files.createFolder(folder);
  return folder;
}

}  // namespace vt
