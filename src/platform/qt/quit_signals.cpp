#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vt::quit_signals {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t first = 0;
int pipeEnds[2] = {-1, -1};  // open for the process's life: a signal may come until its end

extern "C" void caught(int signal) {
  const int saved = errno;
  if (first == 0) first = signal;
  const char byte = 1;
  // Non-blocking: a full pipe already says enough.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

// After the program's own exit and its clean-up, the signal's default: the process ends of it.
void endOfTheSignal() {
  if (first == 0) return;
  std::signal(first, SIG_DFL);
  std::raise(first);
}

const char* nameOf(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace

bool install() {
  if (pipeEnds[0] >= 0) return true;
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "velkintouch: cannot make the pipe for quit signals (%s)\n",
                 std::strerror(errno));
    return false;
  }
  std::atexit(endOfTheSignal);
  struct sigaction action {};
  action.sa_handler = caught;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) {
    // One ignored from the start stays ignored: nohup, or a job a script put in the background,
    // asks for that.
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  return true;
}

void watch(std::function<void()> quit) {
  if (pipeEnds[0] < 0) return;
  // The application's child: it goes with the event loop it is watched by.
  auto* readable =
      new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(readable, &QSocketNotifier::activated, readable,
                   [quit = std::move(quit), quitting = false]() mutable {
                     char bytes[64];
                     while (::read(pipeEnds[0], bytes, sizeof(bytes)) > 0) {
                     }
                     if (quitting) return;
                     quitting = true;
                     std::fprintf(stderr, "velkintouch: %s: quitting\n", nameOf(first));
                     quit();
                   });
}

}  // namespace vt::quit_signals
