#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vt {

// Accuracy of the recogniser on published unistroke logs: one folder per person, below it one
// folder per drawing speed, below that one XML file per stroke named after its gesture and a
// number ("check07.xml"). For each person and each number of templates per gesture, some
// rounds pick that many of each gesture's samples as templates at random and recognise all the
// person's other samples against them.
struct EvaluationOptions {
  std::string folder;
  std::uint32_t seed = 1;
  int rounds = 10;
  std::vector<int> templatesPerGesture{1, 3};
};

struct PersonAccuracy {
  std::string person;
  std::size_t samples = 0;
  std::vector<double> accuracy;  // per entry of templatesPerGesture, 0 to 1
};

// The people in name order; a folder whose name says "pilot" is left out. Absent, with the
// reason in `error`, when the folder holds no usable logs.
std::optional<std::vector<PersonAccuracy>> evaluateUnistrokeLogs(const EvaluationOptions& options,
                                                                 std::string& error);

}  // namespace vt
