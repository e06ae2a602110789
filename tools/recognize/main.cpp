// velkintouch-recognize: recognises strokes given as JSON, the way the program does, and
// measures the recogniser on published unistroke logs. See the README.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/format.h"
#include "recognition/recognizer.h"
#include "recognition/templates.h"
#include "unistroke_evaluation.h"

namespace {

using Json = nlohmann::json;
using vt::Point;
using vt::Stroke;

// Printed to standard error whenever the arguments fit neither form, and each such path then
// returns status 2.
constexpr const char* kUsage =
    "usage: velkintouch-recognize FILE|-\n"
    "       velkintouch-recognize --evaluate FOLDER [--seed N] [--rounds N] [--min-accuracy "
    "PERCENT]\n";

// Bad input: the message names the place in the document.
struct InputError {
  // Built from the JSON path to the fault, for example "strokes[1][2]: a point must be [x, y], two
  // numbers".
  std::string message;
};

// A name as a JSON string: quoted, with control characters escaped (the input was JSON, so it
// is valid UTF-8).
std::string quoted(const std::string& name) {
  return Json(name).dump();
}

// The first element that is not a two-number array throws with its index added to where. An empty
// array is accepted as an empty stroke.
Stroke strokeFrom(const Json& json, const std::string& where) {
  if (!json.is_array()) throw InputError{where + ": a stroke must be an array of [x, y] pairs"};
  Stroke stroke;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const Json& point = json[i];
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
      throw InputError{where + "[" + std::to_string(i) + "]: a point must be [x, y], two numbers"};
    }
    stroke.push_back({point[0].get<double>(), point[1].get<double>()});
  }
  return stroke;
}

struct Input {
  std::optional<std::map<std::string, std::vector<Stroke>>> templates;  // raw; absent: built in
  std::vector<Stroke> strokes;
};

// Checks run in a fixed order: parse, object, keys, strokes, then templates, so the first problem
// found is the one reported. Parsing with exceptions off turns a syntax error into a discarded
// value instead of a throw.
Input inputFrom(const std::string& text) {
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) throw InputError{"the input is not JSON"};
  if (!json.is_object()) throw InputError{"the input must be a JSON object"};
  for (const auto& [key, value] : json.items()) {
    // Any key besides the two is refused, so a misspelt "template" fails instead of silently
    // falling back to the built-in set.
    if (key != "templates" && key != "strokes") throw InputError{"unknown key " + quoted(key)};
  }
  if (!json.contains("strokes")) throw InputError{"\"strokes\" is missing"};
  const Json& strokes = json["strokes"];
  if (!strokes.is_array()) throw InputError{"\"strokes\" must be an array of strokes"};
  Input input;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    input.strokes.push_back(strokeFrom(strokes[i], "strokes[" + std::to_string(i) + "]"));
  }
  if (json.contains("templates")) {
    const Json& templates = json["templates"];
    if (!templates.is_object()) {
      throw InputError{"\"templates\" must be an object of names and stroke arrays"};
    }
    // Made present even when the object is empty, so "templates": {} gives an empty set of
    // candidates, not the built-in one.
    input.templates.emplace();
    for (const auto& [name, list] : templates.items()) {
      std::string where = "templates[" + quoted(name) + "]";
      if (!list.is_array()) throw InputError{where + ": must be an array of strokes"};
      // One output line per stroke.
      for (char c : name) {
        // The cast makes bytes of multi-byte UTF-8 characters large unsigned values, so only bytes
        // below 0x20 and DEL are refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          throw InputError{where + ": a name must not hold control characters"};
        }
      }
      // Created before the stroke loop, so a name with an empty array still becomes a candidate
      // with no strokes.
      auto& strokesOfName = (*input.templates)[name];
      for (std::size_t i = 0; i < list.size(); ++i) {
        strokesOfName.push_back(strokeFrom(list[i], where + "[" + std::to_string(i) + "]"));
      }
    }
  }
  return input;
}

// Returns 0 on success and 2 for an unreadable file, bad input or a failed write; every message
// goes to standard error before any result is written.
int recognize(const std::string& source) {
  std::string text;
  if (source == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    FILE* file = std::fopen(source.c_str(), "rb");
    if (file == nullptr) {
      std::fprintf(stderr, "velkintouch-recognize: cannot read %s\n", source.c_str());
      return 2;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
      std::fprintf(stderr, "velkintouch-recognize: cannot read %s\n", source.c_str());
      return 2;
    }
  }
  Input input;
  try {
    input = inputFrom(text);
  } catch (const InputError& error) {
    std::fprintf(stderr, "velkintouch-recognize: %s\n", error.message.c_str());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velkintouch-recognize: bad input (%s)\n", error.what());
    return 2;
  }

  // Normalised once, as the template store does.
  const auto& raw = input.templates ? *input.templates : vt::Templates::builtIn();
  std::map<std::string, std::vector<Stroke>> normalized;
  for (const auto& [name, strokes] : raw) {
    auto& list = normalized[name];
    for (const Stroke& stroke : strokes) list.push_back(vt::Recognizer::normalize(stroke));
  }
  vt::Recognizer::CandidateMap candidates;
  for (const auto& [name, list] : normalized) candidates.emplace(name, std::cref(list));

  std::string out;
  for (const Stroke& stroke : input.strokes) {
    auto result = vt::Recognizer::recognize(stroke, candidates);
    // One line per stroke, in input order: the best name and its score to four places, such as
    // "circle 0.9123", or "-" when nothing is recognised.
    out += result ? vt::formatted("%s %.4f\n", result->name.c_str(), result->score) : "-\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A failed flush, such as a full disk, turns success into status 2.
  return std::fflush(stdout) == 0 ? 0 : 2;
}

// Only text that stod consumes to the end counts: "12" gives 12, while "12x" and "" give nothing.
std::optional<double> number(const std::string& text) {
  try {
    std::size_t used = 0;
    double value = std::stod(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// args[0] is "--evaluate" and args[1] the folder; options follow as name and value pairs. A
// missing or non-numeric value, an unknown name or an out-of-range value prints the usage and
// returns 2, and a repeated option overwrites the earlier one.
int evaluate(const std::vector<std::string>& args) {
  vt::EvaluationOptions options;
  options.folder = args[1];
  std::optional<double> floor;
  for (std::size_t i = 2; i < args.size(); i += 2) {
    auto value = i + 1 < args.size() ? number(args[i + 1]) : std::nullopt;
    if (!value) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    // 4294967295 is the largest uint32_t, so the cast stays in range; a fraction is dropped, so
    // 7.9 gives seed 7.
    if (args[i] == "--seed" && *value >= 0 && *value <= 4294967295.0) {
      options.seed = static_cast<std::uint32_t>(*value);
    } else if (args[i] == "--rounds" && *value >= 1 && *value <= 1000) {
      options.rounds = static_cast<int>(*value);
    } else if (args[i] == "--min-accuracy") {
      floor = *value;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  std::string error;
  auto people = vt::evaluateUnistrokeLogs(options, error);
  if (!people) {
    std::fprintf(stderr, "velkintouch-recognize: %s\n", error.c_str());
    return 2;
  }
  std::printf("seed %u, %d rounds; accuracy with 1 and 3 templates per gesture\n", options.seed,
              options.rounds);
  std::printf("%-8s %8s %12s %12s\n", "person", "samples", "1 template", "3 templates");
  // One sum per entry of templatesPerGesture; column k accumulates each person's accuracy[k].
  std::vector<double> sums(options.templatesPerGesture.size(), 0.0);
  for (const auto& person : *people) {
    std::printf("%-8s %8zu", person.person.c_str(), person.samples);
    for (std::size_t k = 0; k < person.accuracy.size(); ++k) {
      std::printf(" %10.2f %%", 100 * person.accuracy[k]);
      sums[k] += person.accuracy[k];
    }
    std::printf("\n");
  }
  std::printf("%-8s %8s", "mean", "");
  bool belowFloor = false;
  for (double sum : sums) {
    // people is not empty here, since evaluateUnistrokeLogs returns nothing when it finds no one.
    // Each person weighs the same whatever their sample count: 0.9 and 0.8 give 85.00 %.
    double mean = 100 * sum / static_cast<double>(people->size());
    std::printf(" %10.2f %%", mean);
    // The floor is compared in percent against every column's mean; the full table is printed
    // before status 1 is returned, which keeps it apart from the 2 of usage and input errors.
    if (floor && mean < *floor) belowFloor = true;
  }
  std::printf("\n");
  if (belowFloor) {
    std::fprintf(stderr, "velkintouch-recognize: mean accuracy below %.2f %%\n", *floor);
    return 1;
  }
  return 0;
}

}  // namespace

// Exactly one argument other than "--evaluate" names the input file or "-"; "--evaluate" needs at
// least a folder after it, so "--evaluate" alone prints the usage.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] != "--evaluate") return recognize(args[0]);
  if (args.size() >= 2 && args[0] == "--evaluate") return evaluate(args);
  std::fputs(kUsage, stderr);
  return 2;
}
