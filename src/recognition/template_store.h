#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/config_folder.h"
#include "recognition/recognizer.h"
#include "recognition/stroke.h"

namespace vt {

class Files;

// The strokes the user trained for each name, kept in "templates.json" and its twin
// "templates.backup.json" in the configuration folder, and the candidate map the recogniser is
// given. A name with trained strokes is recognised by those alone; any other name falls back to
// its built-in templates. Every template is normalised once: a trained one when it enters the
// store, the built-in set when it is first asked for (most often the first stroke), since a
// program at rest may run for hours before a letter is drawn and need not hold them meanwhile.
class TemplateStore {
 public:
  using Lists = std::map<std::string, std::vector<Stroke>>;

  static constexpr const char* kFileName = "templates.json";
  static constexpr const char* kBackupFileName = "templates.backup.json";

  // Reads the main file or, failing that, the backup.
  explicit TemplateStore(Files& files);
  TemplateStore(const TemplateStore&) = delete;
  TemplateStore& operator=(const TemplateStore&) = delete;

  static TemplateStore& shared();

  std::size_t count(const std::string& name) const;
  // Appends the raw stroke to the name's training (whatever its length) and saves.
  void add(const Stroke& stroke, const std::string& name);
  // Forgets the name's training, so its built-in templates count again, and saves.
  void clear(const std::string& name);

  // For each of `names`: its trained templates, else its built-in ones, else nothing. The map
  // refers to the store's lists; use it before the next `add` or `clear`.
  Recognizer::CandidateMap candidates(const std::set<std::string>& names) const;

  struct Preview {
    Stroke points;
    bool learned = false;  // true: the latest trained stroke; false: the first built-in one
  };
  // The shape to show for a name: its latest trained stroke when that has more than one point,
  // else its first built-in template, else nothing.
  std::optional<Preview> previewStroke(const std::string& name) const;

  const Lists& user() const { return user_; }
  const Lists& normalizedBuiltIn() const;
  const Lists& normalizedUser() const { return normalizedUser_; }

 private:
  void load();
  void save();

  // A file found unusable may hold the user's only copy of their training: never overwritten
  // in this run.
  StoreFiles files_;
  Lists user_;
  // Built once, by whichever thread asks first; never changed after.
  mutable std::once_flag builtInOnce_;
  mutable Lists normalizedBuiltIn_;
  Lists normalizedUser_;
};

}  // namespace vt
