#include "actions/config.h"

#include <vector>

namespace vt {

Config& Config::shared() {
  static Config* instance = new Config();
  return *instance;
}

int Config::addObserver(Observer observer) {
  int token = nextObserver_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void Config::removeObserver(int token) {
  observers_.erase(token);
}

void Config::notify(std::string_view property) {
  // Copy first: an observer may add or remove observers while being told.
  std::vector<Observer> current;
  current.reserve(observers_.size());
  for (const auto& [token, observer] : observers_) current.push_back(observer);
  for (const auto& observer : current) observer(property);
}

}  // namespace vt
