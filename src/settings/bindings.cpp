/*
 * Finds or edits one binding by id in the settings' action list; an edit copies the whole list,
 * changes the match and stores the full list back.
 */
#include "settings/bindings.h"

#include <algorithm>

#include "actions/config.h"

namespace vt {

std::optional<CharAction> findBinding(const Config& config, const Uuid& id) {
  const auto& actions = config.actions();
  auto found = std::find_if(actions.begin(), actions.end(),
                            [&](const CharAction& action) { return action.id == id; });
  if (found == actions.end()) return std::nullopt;
  return *found;
}

// An id that matches no binding leaves `edit` uncalled and the settings unchanged.
void editBinding(Config& config, const Uuid& id, const std::function<void(CharAction&)>& edit) {
  auto actions = config.actions();
  auto found = std::find_if(actions.begin(), actions.end(),
                            [&](const CharAction& action) { return action.id == id; });
  if (found == actions.end()) return;
  edit(*found);
  config.setActions(std::move(actions));
}

}  // namespace vt
