#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vt {

// The HTTP client: one shared connection pool for small data requests and file downloads.
// Requests are made in the background; completions always run on the main queue.
class Http {
 public:
  using DataCompletion = std::function<void(std::optional<std::string> body)>;
  using DownloadCompletion = std::function<void(bool written)>;

  virtual ~Http() = default;
  // Requests `url` afresh, never answered from a cache, giving up after `timeout` seconds.
  // `done` receives the body whatever the status code, or nothing when no response arrived.
  virtual void fetch(const std::string& url, double timeout, DataCompletion done) = 0;
  // Saves the body at `url` into the file `path` (created or replaced). `done` receives true
  // when the whole body arrived and was written.
  virtual void download(const std::string& url, const std::string& path,
                        DownloadCompletion done) = 0;
};

}  // namespace vt
