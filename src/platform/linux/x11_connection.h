#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/linux/x11_types.h"

namespace vt {

// One request the X server refused.
struct X11Error {
  int errorCode = 0;    // BadWindow, BadAccess, ...
  int requestCode = 0;  // major opcode of the refused request
  int minorCode = 0;
  unsigned long resource = 0;
  unsigned long serial = 0;
};

// One connection to an X server. Every X11 class of the program works through one of these; a
// connection belongs to one thread (the main thread's, or the event tap's own), which also
// closes it: Xlib can hang closing a display from another thread than the one that saw its
// connection break.
//
// X errors never end the program: the server's refusals are recorded here and turn into failed
// calls (see `Check`), and a lost connection leaves every later call failing quietly instead of
// exiting, which is what Xlib does by default.
class X11Connection {
 public:
  // Opens the named display, or $DISPLAY when the name is empty. Absent when no display can be
  // opened (no server, no permission, no DISPLAY).
  static std::unique_ptr<X11Connection> open(const std::string& name = {});

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  X11Display* display() const { return display_; }
  X11Window root() const { return root_; }
  int screen() const { return screen_; }
  // File descriptor to wait on for events.
  int fileDescriptor() const;

  // False once the connection to the server was lost; every call fails from then on.
  bool isAlive() const { return alive_.load(); }

  // The atom of a name, interned on first use and cached.
  X11Atom atom(const std::string& name);

  // Watches the requests made while it lives. `ok()` waits until the server has answered all of
  // them and tells whether it refused none (and the connection is still alive).
  class Check {
   public:
    explicit Check(X11Connection& connection);
    bool ok();

   private:
    X11Connection& connection_;
    unsigned long firstSerial_;
    std::uint64_t errorsBefore_;
  };
  Check check() { return Check(*this); }

  // How many requests the server refused since the connection opened, and the last of them.
  std::uint64_t errorCount() const { return errorCount_.load(); }
  std::optional<X11Error> lastError() const;

  // Properties. A missing property, a wrong format or a refused request read as absent.
  // 32-bit items (CARDINAL, WINDOW, ATOM, ...), whatever their type.
  std::optional<std::vector<long>> longsProperty(X11Window window, const std::string& property);
  // 8-bit text (STRING or UTF8_STRING), possibly holding several NUL-separated strings.
  std::optional<std::string> textProperty(X11Window window, const std::string& property);

  // Sends an EWMH client message about `window` to the root window, where the window manager
  // listens.
  bool sendToWindowManager(X11Window window, const std::string& messageType,
                           const std::array<long, 5>& data);

  // Reads the events waiting on this connection. Keyboard mapping changes refresh Xlib's tables;
  // everything else is dropped, so a connection that only makes requests never piles them up.
  void dropPendingEvents();

 private:
  explicit X11Connection(X11Display* display);
  friend class X11ErrorHandlers;

  X11Display* display_;
  X11Window root_;
  int screen_;
  std::atomic<bool> alive_{true};
  std::atomic<std::uint64_t> errorCount_{0};
  std::optional<X11Error> lastError_;  // written and read under the registry lock
  std::unordered_map<std::string, X11Atom> atoms_;
};

}  // namespace vt
