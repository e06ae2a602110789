#pragma once

#include <functional>
#include <optional>

#include "actions/char_action.h"

namespace vt {

class Config;

// The binding the settings hold under `id`; none once its row was deleted.
std::optional<CharAction> findBinding(const Config& config, const Uuid& id);

// Changes the binding under `id` in place and stores the list; nothing when it is gone.
void editBinding(Config& config, const Uuid& id, const std::function<void(CharAction&)>& edit);

}  // namespace vt
