/*
 * Simulated login item, key monitors and choosers record each request and answer from test
 * settings or from queued scripted answers.
 */
#include "platform/sim/sim_user_services.h"

namespace vt {
namespace {

// The next scripted answer, or none when the script has run out.
std::optional<std::string> nextAnswer(std::deque<std::optional<std::string>>& answers) {
  // A queued answer may itself be empty, so a scripted cancel looks the same as an exhausted
  // script.
  if (answers.empty()) return std::nullopt;
  auto answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

bool SimLoginItem::change(bool value, std::string line) {
  // A refused change records the line with " refused" added and leaves enabled as it was.
  if (refuse) {
    record_.add(line + " refused");
    return false;
  }
  record_.add(std::move(line));
  enabled = value;
  return true;
}

std::optional<KeyMonitorHandle> SimKeyMonitors::addLocalKeyDownMonitor(Handler handler) {
  if (refuse) return std::nullopt;
  record_.add("key-monitor add");
  KeyMonitorHandle handle = next_++;
  handlers_.emplace(handle, std::move(handler));
  return handle;
}

void SimKeyMonitors::removeMonitor(KeyMonitorHandle handle) {
  if (handlers_.erase(handle) > 0) record_.add("key-monitor remove");
}

bool SimKeyMonitors::press(std::uint16_t keyCode, std::uint64_t flags) {
  // Handlers may remove monitors (their own included) while they run.
  std::vector<KeyMonitorHandle> order;
  // Handles are copied first, from the container's last to its first, so removals during a handler
  // do not break the walk; handles already removed are skipped.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) order.push_back(it->first);
  for (KeyMonitorHandle handle : order) {
    auto found = handlers_.find(handle);
    if (found == handlers_.end()) continue;
    // Copied so the handler survives if it removes its own monitor; the first handler that returns
    // true consumes the key.
    Handler handler = found->second;
    if (handler(keyCode, flags)) return true;
  }
  return false;
}

std::optional<std::string> SimChoosers::promptText(const TextPrompt& prompt) {
  // Each prompt is recorded and kept before the next scripted answer is taken.
  record_.add("prompt " + prompt.title);
  prompts_.push_back(prompt);
  return nextAnswer(promptAnswers_);
}

std::optional<std::string> SimChoosers::chooseItem(const OpenPanel& panel) {
  record_.add("open-panel " + panel.prompt);
  panels_.push_back(panel);
  return nextAnswer(panelAnswers_);
}

}  // namespace vt
