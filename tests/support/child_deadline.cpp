/*
 * Forks a child that runs the work and writes its text into a pipe, while the parent polls that
 * pipe until end-of-file or the deadline. Text comes back only when the read finished and the
 * child exited with status 0; otherwise the child is killed, reaped, and nothing is returned.
 */
#include "support/child_deadline.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace vt {

std::optional<std::string> inChildWithin(double seconds, const std::function<std::string()>& work) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(out[0]);
    const std::string text = work();
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t written = ::write(out[1], data, left);
      // A failed write ends the child with status 3, which the parent turns into no result.
      if (written <= 0) ::_exit(3);
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  std::string text;
  bool ended = false;
  while (!ended && Clock::now() < deadline) {
    pollfd ready{out[0], POLLIN, 0};
    // Polling in 100 ms slices rechecks the deadline even while the child writes nothing; a failed
    // poll also just retries.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      ended = true;
    else
      text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace vt
