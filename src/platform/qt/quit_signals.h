#pragma once

#include <functional>

namespace vt {

// SIGTERM, SIGINT and SIGHUP (a service manager, Ctrl+C, the end of the session) quit the program
// the way its menu does, so that what it holds of the desktop is given back: its grabs, the
// touchpad scrolling it switched off, its KWin script, its single-instance socket. A signal
// handler may do next to nothing safely, so it only writes a byte to a pipe; the event loop reads
// the pipe and quits from there.
namespace quit_signals {

// Catches the signals from now on. Called before anything that must be given back exists: a
// signal that comes before `watch` waits in the pipe. A signal the program was started with
// ignored (nohup) stays ignored. False (with the reason on standard error) when the pipe cannot
// be made; the signals then end the program as before.
bool install();

// Calls `quit` on the main thread at the first signal, also one caught before this call; later
// ones are let be, so that the clean-up the first one started runs to its end. Needs the
// toolkit's application object. Once the program has exited after a signal, it ends of that
// signal as well, so that whoever started it (a shell, a service manager) sees how it ended.
void watch(std::function<void()> quit);

}  // namespace quit_signals
}  // namespace vt
