#pragma once

#include <string>

namespace vt {

// Zip archives.
class Archive {
 public:
  virtual ~Archive() = default;
  // Unpacks the zip file `zip` into the existing folder `folder`. An archive with an entry that
  // would land outside the folder (an absolute name, a ".." component, a path through a link) is
  // refused, and an archive that cannot be read or written in full fails: both answer false.
  // Blocks; call it off the main thread.
  virtual bool unzip(const std::string& zip, const std::string& folder) = 0;
};

}  // namespace vt
