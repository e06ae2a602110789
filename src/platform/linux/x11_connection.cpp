#include "platform/linux/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <type_traits>

namespace vt {

static_assert(std::is_same_v<X11Display, Display> && std::is_same_v<X11Window, Window> &&
              std::is_same_v<X11Atom, Atom> && std::is_same_v<X11KeySym, KeySym>);

namespace {

// Xlib's error handlers are global to the process while connections are not, so one handler
// serves them all and finds the connection an error belongs to here. Displays this program did
// not open go on to whoever handled them before.
std::mutex registryMutex;
std::unordered_map<Display*, X11Connection*>& registry() {
  static std::unordered_map<Display*, X11Connection*> connections;
  return connections;
}
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIoHandler = nullptr;

// Long enough for any list a desktop holds (client lists, names), in 32-bit units.
constexpr long kPropertyLength = 1 << 16;

}  // namespace

// Xlib's callbacks, with access to the connections they report on.
class X11ErrorHandlers {
 public:
  static int onError(Display* display, XErrorEvent* event);
  static int onIoError(Display* display);
  static void onConnectionLost(Display* display, void* connection);
  static void install();
};

int X11ErrorHandlers::onError(Display* display, XErrorEvent* event) {
  XErrorHandler forward = nullptr;
  {
    std::lock_guard lock(registryMutex);
    auto found = registry().find(display);
    if (found != registry().end()) {
      X11Connection& connection = *found->second;
      connection.lastError_ = X11Error{event->error_code, event->request_code, event->minor_code,
                                       event->resourceid, event->serial};
      ++connection.errorCount_;
      return 0;
    }
    forward = previousErrorHandler;
  }
  return forward != nullptr ? forward(display, event) : 0;
}

int X11ErrorHandlers::onIoError(Display* display) {
  XIOErrorHandler forward = nullptr;
  {
    std::lock_guard lock(registryMutex);
    if (registry().contains(display)) return 0;  // our exit handler marks the connection dead
    forward = previousIoHandler;
  }
  return forward != nullptr ? forward(display) : 0;
}

// Another library (a toolkit) may install handlers of its own after us; putting ours back before
// each watched group of requests keeps our errors from vanishing into theirs.
void X11ErrorHandlers::install() {
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  XErrorHandler oldError = XSetErrorHandler(&onError);
  XIOErrorHandler oldIo = XSetIOErrorHandler(&onIoError);
  std::lock_guard lock(registryMutex);
  if (oldError != &onError) previousErrorHandler = oldError;
  if (oldIo != &onIoError) previousIoHandler = oldIo;
}

void X11ErrorHandlers::onConnectionLost(Display*, void* connection) {
  static_cast<X11Connection*>(connection)->alive_ = false;
}

std::unique_ptr<X11Connection> X11Connection::open(const std::string& name) {
  X11ErrorHandlers::install();
  Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (display == nullptr) return nullptr;
  return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display)
    : display_(display), root_(DefaultRootWindow(display)), screen_(DefaultScreen(display)) {
  {
    std::lock_guard lock(registryMutex);
    registry()[display_] = this;
  }
  XSetIOErrorExitHandler(display_, &X11ErrorHandlers::onConnectionLost, this);
}

X11Connection::~X11Connection() {
  XCloseDisplay(display_);
  std::lock_guard lock(registryMutex);
  registry().erase(display_);
}

int X11Connection::fileDescriptor() const {
  return ConnectionNumber(display_);
}

Atom X11Connection::atom(const std::string& name) {
  auto found = atoms_.find(name);
  if (found != atoms_.end()) return found->second;
  Atom value = XInternAtom(display_, name.c_str(), False);
  if (value != None) atoms_.emplace(name, value);
  return value;
}

std::optional<X11Error> X11Connection::lastError() const {
  std::lock_guard lock(registryMutex);
  return lastError_;
}

X11Connection::Check::Check(X11Connection& connection)
    : connection_(connection),
      firstSerial_(NextRequest(connection.display_)),
      errorsBefore_(connection.errorCount_.load()) {
  X11ErrorHandlers::install();
}

bool X11Connection::Check::ok() {
  if (!connection_.isAlive()) return false;
  XSync(connection_.display_, False);
  if (!connection_.isAlive()) return false;
  if (connection_.errorCount_.load() == errorsBefore_) return true;
  std::optional<X11Error> last = connection_.lastError();
  return !last || last->serial < firstSerial_;
}

namespace {

// A property as XGetWindowProperty returns it, freed with it.
struct RawProperty {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
  RawProperty() = default;
  RawProperty(const RawProperty&) = delete;
  RawProperty& operator=(const RawProperty&) = delete;
  ~RawProperty() {
    if (data != nullptr) XFree(data);
  }
  // The property exists with items of `bits` bits.
  bool read(Display* display, Window window, Atom property, int bits) {
    unsigned long remaining = 0;
    int status = XGetWindowProperty(display, window, property, 0, kPropertyLength, False,
                                    AnyPropertyType, &type, &format, &count, &remaining, &data);
    return status == Success && type != None && format == bits;
  }
};

}  // namespace

std::optional<std::vector<long>> X11Connection::longsProperty(Window window,
                                                              const std::string& property) {
  RawProperty raw;
  if (!isAlive() || window == None || !raw.read(display_, window, atom(property), 32))
    return std::nullopt;
  // Xlib hands 32-bit items over as C longs, whatever the size of a long.
  const long* items = reinterpret_cast<const long*>(raw.data);
  return std::vector<long>(items, items + raw.count);
}

std::optional<std::string> X11Connection::textProperty(Window window, const std::string& property) {
  RawProperty raw;
  if (!isAlive() || window == None || !raw.read(display_, window, atom(property), 8))
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(raw.data), raw.count);
}

bool X11Connection::sendToWindowManager(Window window, const std::string& messageType,
                                        const std::array<long, 5>& data) {
  if (!isAlive()) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(messageType);
  event.xclient.format = 32;
  for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
  auto watch = check();
  Status sent =
      XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  return sent != 0 && watch.ok();
}

void X11Connection::dropPendingEvents() {
  while (isAlive() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
  }
}

}  // namespace vt
