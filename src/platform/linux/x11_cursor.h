#pragma once

namespace vt {

class X11Connection;

// Hides and shows the pointer on the whole screen through XFixes. The server counts hide
// requests per client and refuses a show it owes nothing for, so this keeps its own count:
// `show` never sends more shows than `hide` sent hides, and the destructor sends the shows still
// owed. (The server also shows the pointer again when the connection closes.)
class X11CursorHider {
 public:
  explicit X11CursorHider(X11Connection& connection);
  ~X11CursorHider();
  X11CursorHider(const X11CursorHider&) = delete;
  X11CursorHider& operator=(const X11CursorHider&) = delete;

  // XFixes 4 or later is there.
  bool isAvailable() const { return available_; }
  // Hides the pointer once more; false when the server refused or XFixes is missing.
  bool hide();
  // Undoes one `hide`; false (and nothing sent) when nothing is hidden.
  bool show();
  int hiddenCount() const { return hidden_; }

 private:
  X11Connection& connection_;
  bool available_ = false;
  int hidden_ = 0;
};

}  // namespace vt
