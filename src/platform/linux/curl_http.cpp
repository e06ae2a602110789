#include "platform/linux/curl_http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>

namespace vt {

// The TLS and HTTP stack is set up on the transfer thread when the first transfer runs (the
// first update check comes a minute after start, if ever), not when the program starts.
struct CurlHttp::Session {
  CURL* handle = nullptr;
  curl_slist* resolved = nullptr;
  bool started = false;
  CURL* get(const std::vector<std::string>& resolvedNames) {
    if (!started) {
      started = true;
      static std::once_flag once;
      std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
      handle = curl_easy_init();
      for (const auto& entry : resolvedNames) resolved = curl_slist_append(resolved, entry.c_str());
    }
    return handle;
  }
  ~Session() {
    if (handle != nullptr) curl_easy_cleanup(handle);
    curl_slist_free_all(resolved);
  }
};

namespace {

using Clock = std::chrono::steady_clock;

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using ParsedUrl = std::unique_ptr<CURLU, UrlCleanup>;

std::optional<std::string> partOf(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string copy(text);
  curl_free(text);
  return copy;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The parser writes an IPv6 host in brackets and gives any other spelling of 127.0.0.1 ("127.1",
// "0x7f.0.0.1") as the dotted four numbers it is.
bool isThisMachine(const std::string& host) {
  if (host == "localhost" || host == "127.0.0.1") return true;
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  in6_addr address{};
  return ::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &address) == 1 &&
         IN6_IS_ADDR_LOOPBACK(&address);
}

// `address` as curl's parser reads it, when that passes the rule; null otherwise. What is handed
// to curl is this parsed address, never the text again, so the host judged is the one connected.
ParsedUrl parseSecure(const std::string& address) {
  ParsedUrl url(curl_url());
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_DISALLOW_USER) != CURLUE_OK)
    return nullptr;
  for (CURLUPart credentials : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS})
    if (partOf(url.get(), credentials)) return nullptr;
  auto scheme = partOf(url.get(), CURLUPART_SCHEME);
  auto host = partOf(url.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return nullptr;
  if (lowerCase(*scheme) == "https") return url;
  if (lowerCase(*scheme) == "http" && !partOf(url.get(), CURLUPART_ZONEID) &&
      isThisMachine(lowerCase(*host)))
    return url;
  return nullptr;
}

// Where a transfer's body goes: a string or an open file, never more than `limit` bytes. A hop
// that ends in a redirect starts it again.
struct Sink {
  std::string* text = nullptr;
  int fd = -1;
  std::uint64_t limit = 0;
  std::uint64_t received = 0;

  bool restart() {
    received = 0;
    if (text != nullptr) text->clear();
    return fd < 0 || (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0);
  }
};

bool writeAll(int fd, const char* data, size_t left) {
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// A short count makes curl stop with a write error: for a body over the limit as soon as it
// passes it, and for a file that cannot be written.
size_t receive(char* data, size_t size, size_t count, void* target) {
  auto& sink = *static_cast<Sink*>(target);
  const size_t bytes = size * count;
  if (bytes > sink.limit - sink.received) return 0;
  sink.received += bytes;
  if (sink.text != nullptr) {
    sink.text->append(data, bytes);
    return bytes;
  }
  return writeAll(sink.fd, data, bytes) ? bytes : 0;
}

int abortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// The options every transfer shares. Reset first, which keeps the handle's open connections.
void prepare(CURL* handle, Sink& sink, std::atomic<bool>& stopping, curl_slist* resolved) {
  curl_easy_reset(handle);
  curl_easy_setopt(handle, CURLOPT_RESOLVE, resolved);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "VelkinTouch");
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stopping);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
}

// Asks `url` and follows its redirects, each address judged before it is asked, all of it
// within `seconds` on the monotonic clock (curl measures each hop's share on it too). True when
// a final response arrived whole.
bool performHops(CURL* handle, std::string url, double seconds, Sink& sink, ParsedUrl& asked) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (int hop = 0; hop <= CurlHttp::kMaxRedirects; ++hop) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (!isSecureAddress(url) || left.count() <= 0 || !sink.restart()) return false;
    ParsedUrl parsed = parseSecure(url);
    if (!parsed) return false;
    curl_easy_setopt(handle, CURLOPT_CURLU, parsed.get());
    asked = std::move(parsed);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    if (curl_easy_perform(handle) != CURLE_OK) return false;
    long status = 0;
    char* next = nullptr;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status > 399 ||
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || next == nullptr)
      return true;
    url = next;
  }
  return false;
}

// The handle holds on to the parsed address it was given until it is told to let go.
bool perform(CURL* handle, const std::string& url, double seconds, Sink& sink) {
  ParsedUrl asked;
  const bool complete = performHops(handle, url, seconds, sink, asked);
  curl_easy_setopt(handle, CURLOPT_CURLU, nullptr);
  return complete;
}

}  // namespace

bool isSecureAddressAsParsed(const std::string& address) {
  return parseSecure(address) != nullptr;
}

CurlHttp::CurlHttp(MainQueue& mainQueue)
    : main_(mainQueue), session_(std::make_unique<Session>()) {}

CurlHttp::~CurlHttp() {
  stopping_ = true;
  queue_.waitUntilIdle();
}

void CurlHttp::fetch(const std::string& url, double timeout, DataCompletion done) {
  queue_.async([this, url, timeout, done = std::move(done)] {
    std::optional<std::string> body;
    if (CURL* handle = session_->get(resolved_)) {
      std::string received;
      Sink sink{&received, -1, limits_.fetchBytes};
      prepare(handle, sink, stopping_, session_->resolved);
      // curl keeps no cache of its own; the headers keep caches on the way from answering.
      curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
      headers = curl_slist_append(headers, "Pragma: no-cache");
      curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
      if (perform(handle, url, timeout, sink)) body = std::move(received);
      curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
      curl_slist_free_all(headers);
    }
    if (!stopping_) main_.post([done, body = std::move(body)] { done(body); });
  });
}

// The file is made new, readable by the user only; a name that exists already is never written
// through.
void CurlHttp::download(const std::string& url, const std::string& path, DownloadCompletion done) {
  queue_.async([this, url, path, done = std::move(done)] {
    bool written = false;
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (CURL* handle = fd >= 0 ? session_->get(resolved_) : nullptr) {
      Sink sink{nullptr, fd, limits_.downloadBytes};
      prepare(handle, sink, stopping_, session_->resolved);
      curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
      curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
      written = perform(handle, url, limits_.downloadSeconds, sink);
    }
    if (fd >= 0) {
      if (::close(fd) != 0) written = false;
      if (!written) ::unlink(path.c_str());
    }
    if (!stopping_) main_.post([done, written] { done(written); });
  });
}

}  // namespace vt
