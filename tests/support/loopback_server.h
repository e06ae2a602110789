#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt {

// A small HTTP/1.1 server on 127.0.0.1 at a port the system picks, for tests of real network
// code. It answers GET requests from a table of paths (404 otherwise), one request per
// connection, and records what it was asked. It stops taking connections after `maxRequests`,
// gives a slow client 5 s, and stops at once when destroyed.
class LoopbackServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
  };

  explicit LoopbackServer(int maxRequests = 32);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string address() const;
  void serve(const std::string& path, std::string body, int status = 200);
  std::vector<Request> requests() const;
  std::vector<std::string> requestedPaths() const;

 private:
  struct Response {
    int status;
    std::string body;
  };
  void loop(int maxRequests);
  void answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written on destruction to end the accept loop at once
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace vt
