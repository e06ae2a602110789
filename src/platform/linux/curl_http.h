#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/main_queue.h"
#include "platform/posix/thread_work_queue.h"

namespace vt {

// HTTP through libcurl. Transfers run one at a time on the thread "velkintouch.http" with one
// reused handle, so connections are kept between requests. Redirects are followed here, not by
// curl, so that every address on the way is judged before it is asked: by `isSecureAddress`, and
// by `isSecureAddressAsParsed` on what curl's own parser makes of it, which is then what curl is
// given to connect to.
// Completions are posted to the main queue, which must outlive this object.
class CurlHttp : public Http {
 public:
  // A download that moves less than a byte per second for this long is given up.
  static constexpr long kStallSeconds = 60;
  static constexpr int kMaxRedirects = 10;

  // What a request may cost; the defaults are the interface's.
  struct Limits {
    std::uint64_t fetchBytes = kMaxFetchBytes;
    std::uint64_t downloadBytes = kMaxDownloadBytes;
    double downloadSeconds = kDownloadTimeout;
  };

  explicit CurlHttp(MainQueue& mainQueue);
  // Abandons transfers in progress; their completions never run.
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  void fetch(const std::string& url, double timeout, DataCompletion done) override;
  void download(const std::string& url, const std::string& path, DownloadCompletion done) override;
  // Other limits (tests); before the first request.
  void setLimits(const Limits& limits) { limits_ = limits; }
  // Names answered with fixed addresses, each "name:port:address" (tests, to show which hosts
  // would have been reached without asking any name server); before the first request.
  void setResolvedNames(std::vector<std::string> entries) { resolved_ = std::move(entries); }

 private:
  struct Session;

  MainQueue& main_;
  Limits limits_;
  std::vector<std::string> resolved_;
  std::atomic<bool> stopping_{false};
  std::unique_ptr<Session> session_;
  ThreadWorkQueue queue_{"velkintouch.http"};  // last: its thread ends before the rest goes
};

// `isSecureAddress`'s rule applied to the parts libcurl's URL parser reads in `address`: no user
// name, password or login options in any form; https to any host; plain http only when the host
// the parser found is 127.0.0.1, localhost or ::1 (with no zone).
bool isSecureAddressAsParsed(const std::string& address);

}  // namespace vt
