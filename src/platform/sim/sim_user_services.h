#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/choosers.h"
#include "platform/key_monitor.h"
#include "platform/login_item.h"
#include "platform/sim/sim_record.h"

namespace vt {

// The login registration as a flag. Records "login register" and "login unregister", with
// " refused" appended while `refuse` is set (the flag then stays as it was).
class SimLoginItem : public LoginItem {
 public:
  explicit SimLoginItem(SimRecord& record) : record_(record) {}
  bool isEnabled() const override { return enabled; }
  bool registerItem() override { return change(true, "login register"); }
  bool unregisterItem() override { return change(false, "login unregister"); }

  bool enabled = false;
  bool refuse = false;

 private:
  bool change(bool value, std::string line);
  SimRecord& record_;
};

// Local key monitors that tests feed with `press`. Records "key-monitor add" and
// "key-monitor remove"; while `refuse` is set no monitor is installed.
class SimKeyMonitors : public KeyMonitors {
 public:
  explicit SimKeyMonitors(SimRecord& record) : record_(record) {}
  std::optional<KeyMonitorHandle> addLocalKeyDownMonitor(Handler handler) override;
  void removeMonitor(KeyMonitorHandle handle) override;

  // A key press in one of the program's windows: every installed monitor sees it, newest
  // first, until one swallows it. True when it was swallowed.
  bool press(std::uint16_t keyCode, std::uint64_t flags);
  std::size_t installed() const { return handlers_.size(); }

  bool refuse = false;

 private:
  SimRecord& record_;
  std::map<KeyMonitorHandle, Handler> handlers_;
  KeyMonitorHandle next_ = 1;
};

// Modal choosers answered from scripts queued by the test; an unscripted chooser is cancelled.
// Records "prompt <title>" and "open-panel <prompt>"; the requests are kept for inspection.
class SimChoosers : public Choosers {
 public:
  explicit SimChoosers(SimRecord& record) : record_(record) {}
  std::optional<std::string> promptText(const TextPrompt& prompt) override;
  std::optional<std::string> chooseItem(const OpenPanel& panel) override;

  // The next prompt is confirmed with `text`, or left another way when none.
  void answerPrompt(std::optional<std::string> text) { promptAnswers_.push_back(std::move(text)); }
  // The next open panel returns `path`, or is cancelled when none.
  void answerPanel(std::optional<std::string> path) { panelAnswers_.push_back(std::move(path)); }

  const std::vector<TextPrompt>& prompts() const { return prompts_; }
  const std::vector<OpenPanel>& panels() const { return panels_; }

 private:
  SimRecord& record_;
  std::deque<std::optional<std::string>> promptAnswers_;
  std::deque<std::optional<std::string>> panelAnswers_;
  std::vector<TextPrompt> prompts_;
  std::vector<OpenPanel> panels_;
};

}  // namespace vt
