#pragma once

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

  // Ends every procedure but `next`, in the order they joined.
  void starting(const Procedure& next) {
    for (Procedure* procedure : procedures_)
      if (procedure != &next) procedure->end();
  }

  void endAll() {
    for (Procedure* procedure : procedures_) procedure->end();
  }

 private:
  std::vector<Procedure*> procedures_;
};

}  // namespace vt
