#include "platform/linux/curl_http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace vt {

// The TLS and HTTP stack is set up on the transfer thread when the first transfer runs (the
// first update check comes a minute after start, if ever), not when the program starts.
struct CurlHttp::Session {
  CURL* handle = nullptr;
  bool started = false;
  CURL* get() {
    if (!started) {
      started = true;
      static std::once_flag once;
      std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
      handle = curl_easy_init();
    }
    return handle;
  }
  ~Session() {
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
};

namespace {

size_t appendToString(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Writes everything or reports a short count, which makes curl stop with a write error.
size_t appendToFile(char* data, size_t size, size_t count, void* target) {
  int fd = *static_cast<int*>(target);
  size_t left = size * count;
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return size * count;
}

int abortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// The options every transfer shares. Reset first, which keeps the handle's open connections.
void prepare(CURL* handle, const std::string& url, std::atomic<bool>& stopping) {
  curl_easy_reset(handle);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "VelkinTouch");
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stopping);
}

}  // namespace

CurlHttp::CurlHttp(MainQueue& mainQueue)
    : main_(mainQueue), session_(std::make_unique<Session>()) {}

CurlHttp::~CurlHttp() {
  stopping_ = true;
  queue_.waitUntilIdle();
}

void CurlHttp::fetch(const std::string& url, double timeout, DataCompletion done) {
  queue_.async([this, url, timeout, done = std::move(done)] {
    std::optional<std::string> body;
    if (CURL* handle = session_->get()) {
      std::string received;
      prepare(handle, url, stopping_);
      // curl keeps no cache of its own; the headers keep caches on the way from answering.
      curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
      headers = curl_slist_append(headers, "Pragma: no-cache");
      curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToString);
      curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
      if (curl_easy_perform(handle) == CURLE_OK) body = std::move(received);
      curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
      curl_slist_free_all(headers);
    }
    if (!stopping_) main_.post([done, body = std::move(body)] { done(body); });
  });
}

void CurlHttp::download(const std::string& url, const std::string& path, DownloadCompletion done) {
  queue_.async([this, url, path, done = std::move(done)] {
    bool written = false;
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (CURL* handle = fd >= 0 ? session_->get() : nullptr) {
      prepare(handle, url, stopping_);
      curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
      curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToFile);
      curl_easy_setopt(handle, CURLOPT_WRITEDATA, &fd);
      written = curl_easy_perform(handle) == CURLE_OK;
    }
    if (fd >= 0 && ::close(fd) != 0) written = false;
    if (!written) ::unlink(path.c_str());
    if (!stopping_) main_.post([done, written] { done(written); });
  });
}

}  // namespace vt
