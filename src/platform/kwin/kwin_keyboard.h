#pragma once

#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/kwin/fake_input.h"
#include "platform/kwin/kwin_state.h"

namespace vt {

class KWinSession;

// Synthetic keys on KWin through the fake-input Wayland protocol (org_kde_kwin_fake_input,
// version 4 or later for keys), on a Wayland connection of its own (main thread).
//
// KWin lets a client use the protocol only when the desktop entry whose Exec is that client's
// program lists org_kde_kwin_fake_input in X-KDE-Wayland-Interfaces; without it, the requests
// are dropped without an answer. System-wide keys are passed on as they come: the logic posts a
// combination one key at a time, modifiers first and last. Keys for one process come as the
// main key alone with its modifier flags; the modifier keys are pressed around it.
//
// Wayland sends keys only to the window with the focus, so keys for one process activate that
// process's front window first; they and every key after them wait until KWin reports it
// active, without holding up the main thread, and are dropped if that takes more than 1 s.
class KWinKeyboard : public Keyboard {
 public:
  // `session` outlives the keyboard. Connects to the compositor of WAYLAND_DISPLAY.
  explicit KWinKeyboard(KWinSession& session);
  ~KWinKeyboard() override;
  KWinKeyboard(const KWinKeyboard&) = delete;
  KWinKeyboard& operator=(const KWinKeyboard&) = delete;

  // The compositor offers the protocol with keys; why not when it does not.
  bool isAvailable() const { return input_.fakeInput() != nullptr; }
  const std::string& failureReason() const { return input_.failureReason(); }

  void postKey(int code, bool down, std::uint64_t flags) override;
  void postKeyToPid(int pid, int code, bool down, std::uint64_t flags) override;
  void postMediaKey(std::int64_t data1, std::uint64_t flags) override;

 private:
  struct PendingKey {
    std::uint32_t code;
    bool down;
  };
  void key(std::uint32_t code, bool down);
  void send(std::uint32_t code, bool down);
  bool isActive(int pid) const;
  // Asks KWin to activate the process's front window unless it is active; false without one.
  bool bringForward(int pid);
  void sessionChanged();

  KWinSession& session_;
  FakeInputConnection input_;
  std::optional<int> waitingFor_;
  std::deque<PendingKey> pending_;
  QTimer focusTimer_;
};

}  // namespace vt
