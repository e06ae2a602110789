#pragma once

#include <string>

#include "platform/archive.h"

namespace vt {

// Zip archives through libarchive. Every entry name is checked before anything is written, and
// the extraction itself refuses to follow links out of the folder.
class LinuxArchive : public Archive {
 public:
  bool unzip(const OpenFile& zip, const std::string& folder) override;
};

// Whether an entry called `name` stays inside the folder it is unpacked into: not empty, not
// absolute, no ".." component.
bool entryStaysInside(const std::string& name);

}  // namespace vt
