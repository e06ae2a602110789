#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vt {

// Everything the program asked the simulated desktop to do, one line per effect, in order
// ("key cmd+t", "run /usr/bin/open -a Mail", "window 0 25 720 875", ...). Tests assert on it and
// the replay tool prints it. The first word names the kind of effect.
class SimRecord {
 public:
  void add(std::string line) {
    if (listener_) listener_(line);
    lines_.push_back(std::move(line));
  }
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines whose first word is `kind`, without that word.
  std::vector<std::string> of(const std::string& kind) const {
    std::vector<std::string> found;
    for (const auto& line : lines_) {
      if (line == kind)
        found.emplace_back();
      else if (line.size() > kind.size() && line.compare(0, kind.size(), kind) == 0 &&
               line[kind.size()] == ' ')
        found.push_back(line.substr(kind.size() + 1));
    }
    return found;
  }
  void clear() { lines_.clear(); }
  // Called with each line as it is added (the replay tool prints from here).
  void setListener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace vt
