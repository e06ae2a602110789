#pragma once

#include <string>

namespace vt {

class OpenFile;

// Zip archives.
class Archive {
 public:
  virtual ~Archive() = default;
  // Unpacks the zip file read through `zip` (from its start, whatever was read of it before)
  // into the existing folder `folder`. An archive with an entry that
  // would land outside the folder (an absolute name, a ".." component, a path through a link) is
  // refused, and an archive that cannot be read or written in full fails: both answer false.
  // Blocks; call it off the main thread.
  virtual bool unzip(const OpenFile& zip, const std::string& folder) = 0;
};

}  // namespace vt
