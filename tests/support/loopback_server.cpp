/*
 * Runs an HTTP server on one background thread: the constructor binds a loopback socket on a
 * system-chosen port and starts `loop`, which accepts connections one at a time and lets `answer`
 * read the request head, record it and reply from `routes_`. `routes_` and `requests_` are shared
 * with the test thread under `mutex_`. One byte in the wake pipe ends `loop`'s poll and cuts short
 * every `pause`, so destruction also stops slow and endless bodies.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vt {
namespace {

// A client that sends more than this without a blank line is answered from what arrived so far.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    default:
      return "Status";
  }
}

bool sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; the send fails and this returns false
    // instead.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

LoopbackServer::LoopbackServer(int maxRequests, const char* host) : host_(host) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, host, &address.sin_addr);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    return;  // address() then names port 0, and every request fails
  port_ = ntohs(address.sin_port);
  // The thread starts only after every setup step succeeded; otherwise the destructor just closes
  // what was opened.
  thread_ = std::thread([this, maxRequests] { loop(maxRequests); });
}

LoopbackServer::~LoopbackServer() {
  // The byte wakes both `loop`'s poll and any `pause` in progress, so the join returns promptly.
  if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
}

std::string LoopbackServer::address() const {
  return "http://" + host_ + ":" + std::to_string(port_);
}

void LoopbackServer::serve(const std::string& path, std::string body, int status) {
  std::lock_guard lock(mutex_);
  routes_[path] = Response{status, std::move(body), "", 0, false};
}

void LoopbackServer::redirect(const std::string& path, const std::string& location, int status) {
  std::lock_guard lock(mutex_);
  routes_[path] = Response{status, "moved", location, 0, false};
}

void LoopbackServer::serveSlowly(const std::string& path, std::string body, double interval) {
  std::lock_guard lock(mutex_);
  routes_[path] = Response{200, std::move(body), "", interval, false};
}

void LoopbackServer::serveEndlessly(const std::string& path) {
  std::lock_guard lock(mutex_);
  routes_[path] = Response{200, "", "", 0, true};
}

bool LoopbackServer::pause(double seconds) {
  pollfd wake{wake_[0], POLLIN, 0};
  // True only when the whole wait passed with nothing on the wake pipe; a wake byte or a poll
  // error gives false and the caller stops sending.
  return ::poll(&wake, 1, static_cast<int>(seconds * 1000)) == 0;
}

void LoopbackServer::sendBody(int connection, const Response& response) {
  if (response.endless) {
    const std::string block(64 * 1024, 'x');
    // `pause(0)` checks for the wake byte without waiting, so the stream runs until the client
    // stops reading or the server is destroyed.
    while (sendAll(connection, block) && pause(0)) {
    }
    return;
  }
  if (response.interval <= 0) {
    sendAll(connection, response.body);
    return;
  }
  // Each byte is its own send followed by a wait, so a 3-byte body at 0.5 s takes about 1.5 s.
  for (char byte : response.body)
    if (!sendAll(connection, std::string(1, byte)) || !pause(response.interval)) return;
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> LoopbackServer::requestedPaths() const {
  std::vector<std::string> paths;
  for (const auto& request : requests()) paths.push_back(request.path);
  return paths;
}

void LoopbackServer::loop(int maxRequests) {
  for (int served = 0; served < maxRequests; ++served) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A wake byte or a poll error ends the loop; every pass counts toward maxRequests, failed
    // accepts included.
    if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) return;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    ::close(connection);
  }
}

void LoopbackServer::answer(int connection) {
  timeval limit{5, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  std::string received;
  char buffer[4096];
  // Reading stops at the blank line ending the head; any request body is never read.
  while (received.find("\r\n\r\n") == std::string::npos && received.size() < kMaxRequestBytes) {
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  Request request;
  std::istringstream lines(received.substr(0, received.find("\r\n\r\n")));
  std::string line;
  std::getline(lines, line);
  std::istringstream(line) >> request.method >> request.path;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto value = line.find_first_not_of(' ', colon + 1);
    // Names are lower-cased, a repeated name keeps its last value, and leading spaces are dropped
    // from values.
    request.headers[name] = value == std::string::npos ? "" : line.substr(value);
  }
  Response response{404, "not found", "", 0, false};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // The query is cut off only for the lookup, so "/a?x=1" matches "/a" but is recorded whole;
    // non-GET requests are recorded and get 404.
    auto found = routes_.find(request.path.substr(0, request.path.find('?')));
    if (request.method == "GET" && found != routes_.end()) response = found->second;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status);
  // Endless answers carry no Content-Length; with Connection: close the client reads until the
  // socket closes.
  if (!response.endless) head += "\r\nContent-Length: " + std::to_string(response.body.size());
  if (!response.location.empty()) head += "\r\nLocation: " + response.location;
  head += "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
  if (sendAll(connection, head)) sendBody(connection, response);
}

}  // namespace vt
