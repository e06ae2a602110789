#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt {

// A small HTTP/1.1 server on 127.0.0.1 (or another loopback address) at a port the system picks,
// for tests of real network code. It answers GET requests from a table of paths (404 otherwise),
// one request per connection, and records what it was asked. It stops taking connections after
// `maxRequests`, gives a slow client 5 s, and stops at once when destroyed, also in the middle
// of a slow or endless answer.
class LoopbackServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
  };

  explicit LoopbackServer(int maxRequests = 32, const char* host = "127.0.0.1");
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "http://<host>:<port>"
  std::string address() const;
  void serve(const std::string& path, std::string body, int status = 200);
  // Answers `path` with a redirect to `location`.
  void redirect(const std::string& path, const std::string& location, int status = 302);
  // Sends the body of `path` one byte every `interval` seconds.
  void serveSlowly(const std::string& path, std::string body, double interval);
  // Sends bytes for `path` without a length until the client gives up.
  void serveEndlessly(const std::string& path);
  std::vector<Request> requests() const;
  std::vector<std::string> requestedPaths() const;

 private:
  struct Response {
    int status;
    std::string body;
    std::string location;
    double interval = 0;  // between bytes
    bool endless = false;
  };
  void sendBody(int connection, const Response& response);
  // Waits `seconds` unless the server is being destroyed; false then.
  bool pause(double seconds);
  void loop(int maxRequests);
  void answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written on destruction to end the accept loop at once
  std::uint16_t port_ = 0;
  std::string host_;
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace vt
