#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vt {

// A procedure of the settings window that borrows one of the gesture engine's hooks while it
// runs (training a letter, calibrating the finger spread, learning the window gesture).
class Procedure {
 public:
  // Gives the borrowed hook back; nothing happens when the procedure does not run.
  virtual void end() = 0;

 protected:
  ~Procedure() = default;
};

// The procedures that share the engine: at most one of them runs at a time, so each start ends
// the others first. Shortcut recording borrows the keyboard instead and is not one of them.
class ExclusiveProcedures {
 public:
  void join(Procedure& procedure) { procedures_.push_back(&procedure); }

  // Why no procedure can run now (no touchpad to read them from); empty while they can.
  std::function<std::string()> obstacle;

  // Ends every procedure but `next`, in the order they joined. False when `obstacle` names a
  // reason: then nothing ends, `refusal` holds the reason, and `next` must not start (it would
  // wait for samples that never come).
  [[nodiscard]] bool starting(const Procedure& next) {
    refusal = obstacle ? obstacle() : std::string();
    if (!refusal.empty()) return false;
    for (Procedure* procedure : procedures_)
      if (procedure != &next) procedure->end();
    return true;
  }
  // The reason the last start was refused; empty after a start that went ahead.
  std::string refusal;

  void endAll() {
    for (Procedure* procedure : procedures_) procedure->end();
  }

 private:
  std::vector<Procedure*> procedures_;
};

}  // namespace vt
