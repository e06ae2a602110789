#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The HTTP client: one shared connection pool for small data requests and file downloads.
// Requests are made in the background; completions always run on the main queue.
//
// Whatever it fetches decides what gets installed next, so every address it asks, the first and
// every one a redirect leads to, must pass `isSecureAddress`, and again the same rule as the
// client's own address parser reads it, on the host it will connect to; anything else fails the
// request.
// Sizes and times are bounded while receiving, never after.
class Http {
 public:
  using DataCompletion = std::function<void(std::optional<std::string> body)>;
  using DownloadCompletion = std::function<void(bool written)>;

  // The largest body `fetch` answers with: a feed is a few hundred bytes.
  static constexpr std::uint64_t kMaxFetchBytes = 64 * 1024;
  // The largest file `download` writes.
  static constexpr std::uint64_t kMaxDownloadBytes = 100 * 1024 * 1024;
  // How long a download may take in all, connection and redirects included.
  static constexpr double kDownloadTimeout = 1800;

  virtual ~Http() = default;
  // Requests `url` afresh, never answered from a cache, giving up `timeout` seconds after the
  // request started. `done` receives the body whatever the status code, or nothing when no
  // complete response of at most kMaxFetchBytes arrived in time.
  virtual void fetch(const std::string& url, double timeout, DataCompletion done) = 0;
  // Saves the body at `url` into the file `path`, which must not exist yet; it is created
  // readable by the user only. `done` receives true when the whole body (at most
  // kMaxDownloadBytes) arrived within kDownloadTimeout and was written; otherwise the file is
  // removed.
  virtual void download(const std::string& url, const std::string& path,
                        DownloadCompletion done) = 0;
};

// An address the updater may ask: https, or plain http to this machine only (127.0.0.1,
// localhost, [::1]), which is what a test server or a local mirror uses. Never one with a user
// name or password ("http://127.0.0.1:1@other/" goes to "other"), or a backslash before the path.
bool isSecureAddress(std::string_view address);

}  // namespace vt
