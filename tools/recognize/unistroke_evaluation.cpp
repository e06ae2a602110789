/*
 * Reads folders of XML stroke logs, one per person, groups each person's strokes by the gesture
 * named in the file name, and measures how often the recogniser names held-out strokes correctly.
 * evaluateUnistrokeLogs lists the person folders in sorted order and hands each to readPerson,
 * which collects strokes through readLog and gestureName. accuracy then repeatedly shuffles each
 * gesture's samples, normalises the first perGesture of them as templates and recognises the rest
 * against them. Each generator is seeded from the options' seed, the person's index and the
 * template count, so the same folder and seed give the same numbers.
 */
#include "unistroke_evaluation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "recognition/recognizer.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The value of attribute `name` in the tag text, if it is a number.
std::optional<double> attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a name from matching the end of a longer attribute name, and only the
  // first occurrence is read. The whole quoted value must parse: X="12.5" gives 12.5, while
  // X="12px" or X="" gives nothing.
  std::string key = " " + name + "=\"";
  std::size_t at = tag.find(key);
  if (at == std::string::npos) return std::nullopt;
  at += key.size();
  std::size_t end = tag.find('"', at);
  if (end == std::string::npos) return std::nullopt;
  try {
    std::size_t used = 0;
    double value = std::stod(tag.substr(at, end - at), &used);
    if (used != end - at) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The <Point X=.. Y=..> children in order, y flipped so that it grows upwards as the
// recogniser expects (the logs use screen coordinates).
Stroke readLog(const fs::path& path) {
  // A file that cannot be opened yields empty text, so the stroke comes back empty and readPerson
  // drops it.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  Stroke stroke;
  for (std::size_t at = xml.find("<Point "); at != std::string::npos;
       at = xml.find("<Point ", at + 1)) {
    // A "<Point " with no '>' after it ends the scan; a tag lacking a numeric X or Y is skipped,
    // and Y=100 is stored as -100.
    std::size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    std::string tag = xml.substr(at, end - at);
    auto x = attribute(tag, "X");
    auto y = attribute(tag, "Y");
    if (x && y) stroke.push_back({*x, -*y});
  }
  return stroke;
}

// "left_sq_bracket03.xml" → "left_sq_bracket".
std::string gestureName(const fs::path& path) {
  std::string stem = path.stem().string();
  while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
  return stem;
}

using Samples = std::map<std::string, std::vector<Stroke>>;  // gesture → its strokes

Samples readPerson(const fs::path& folder) {
  std::vector<fs::path> files;
  // The walk is recursive, so the logs in the speed subfolders are found; every .xml file anywhere
  // below the person's folder counts. Sorting makes each gesture's sample order fixed, which the
  // seeded shuffle relies on to repeat.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") files.push_back(entry);
  }
  std::sort(files.begin(), files.end());  // directory order is not fixed
  Samples samples;
  for (const fs::path& file : files) {
    Stroke stroke = readLog(file);
    if (!stroke.empty()) samples[gestureName(file)].push_back(std::move(stroke));
  }
  return samples;
}

// Fisher–Yates with the engine's raw output, so the draw is the same with every standard
// library (the standard distributions are not).
void shuffle(std::vector<std::size_t>& items, std::mt19937& random) {
  // Walks i from the size down to 2, swapping item i-1 with item random() % i. With three items
  // and draws 5 then 4: i=3 swaps items[2] with items[2], leaving it in place, then i=2 swaps
  // items[1] with items[0].
  for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random() % i]);
}

// Every sample is either a template or a test in each round, and templates are rebuilt each round.
// The result pools all rounds, right divided by tried; an absent result counts as wrong, and
// nothing tried gives 0.
double accuracy(const Samples& samples, int perGesture, int rounds, std::mt19937& random) {
  std::size_t right = 0;
  std::size_t tried = 0;
  for (int round = 0; round < rounds; ++round) {
    std::map<std::string, std::vector<Stroke>> templates;
    // Holds pointers to the gesture key and stroke inside samples, which stay valid because
    // samples is not changed during the call.
    std::vector<std::pair<const std::string*, const Stroke*>> tests;
    for (const auto& [gesture, strokes] : samples) {
      std::vector<std::size_t> order(strokes.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      shuffle(order, random);
      for (std::size_t k = 0; k < order.size(); ++k) {
        if (k < static_cast<std::size_t>(perGesture)) {
          templates[gesture].push_back(Recognizer::normalize(strokes[order[k]]));
        } else {
          tests.emplace_back(&gesture, &strokes[order[k]]);
        }
      }
    }
    Recognizer::CandidateMap candidates;
    for (const auto& [gesture, list] : templates) candidates.emplace(gesture, std::cref(list));
    for (const auto& [gesture, stroke] : tests) {
      auto result = Recognizer::recognize(*stroke, candidates);
      if (result && result->name == *gesture) ++right;
      ++tried;
    }
  }
  return tried == 0 ? 0.0 : static_cast<double>(right) / static_cast<double>(tried);
}

}  // namespace

std::optional<std::vector<PersonAccuracy>> evaluateUnistrokeLogs(const EvaluationOptions& options,
                                                                 std::string& error) {
  std::error_code failure;
  // The error_code overloads report failure instead of throwing; a failed check counts as not a
  // folder.
  if (!fs::is_directory(options.folder, failure)) {
    error = "not a folder: " + options.folder;
    return std::nullopt;
  }
  std::vector<fs::path> people;
  // A folder name containing "pilot" anywhere is skipped, and plain files at this level are
  // ignored.
  for (const auto& entry : fs::directory_iterator(options.folder, failure)) {
    if (entry.is_directory() &&
        entry.path().filename().string().find("pilot") == std::string::npos) {
      people.push_back(entry.path());
    }
  }
  std::sort(people.begin(), people.end());

  std::vector<PersonAccuracy> results;
  for (std::size_t p = 0; p < people.size(); ++p) {
    Samples samples = readPerson(people[p]);
    std::size_t count = 0;
    // Starts at the largest size_t so the first gesture sets it.
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const auto& [gesture, strokes] : samples) {
      count += strokes.size();
      fewest = std::min(fewest, strokes.size());
    }
    // A person with no readable logs is skipped; the run fails only when every person is skipped.
    if (samples.empty()) continue;
    PersonAccuracy person{people[p].filename().string(), count, {}};
    for (int perGesture : options.templatesPerGesture) {
      // Each gesture needs at least perGesture + 1 samples so one is left to test: with 3
      // templates, a gesture with only 3 samples ends the whole run and discards the results
      // gathered so far.
      if (perGesture < 1 || static_cast<std::size_t>(perGesture) >= fewest) {
        error = people[p].filename().string() + " has too few samples of a gesture";
        return std::nullopt;
      }
      // Each person and template count has its own draw, so a result does not depend on
      // which others were evaluated.
      std::seed_seq seeds{options.seed, static_cast<std::uint32_t>(p),
                          static_cast<std::uint32_t>(perGesture)};
      std::mt19937 random(seeds);
      person.accuracy.push_back(accuracy(samples, perGesture, options.rounds, random));
    }
    results.push_back(std::move(person));
  }
  if (results.empty()) {
    error = "no unistroke logs below " + options.folder;
    return std::nullopt;
  }
  return results;
}

}  // namespace vt
