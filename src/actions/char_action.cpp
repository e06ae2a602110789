/*
 * Converts a letter binding to its stored JSON object and reads it back, rejecting any object that
 * does not match that form exactly.
 */
#include "actions/char_action.h"

#include <nlohmann/json.hpp>

namespace vt {

// The identifier is written in its text form and the kind as its raw value, which are the forms
// charActionFromJson expects back.
nlohmann::json toJson(const CharAction& action) {
  return nlohmann::json{{"id", action.id.string()},
                        {"letter", action.letter},
                        {"kind", rawValue(action.kind)},
                        {"value", action.value},
                        {"enabled", action.enabled}};
}

std::optional<CharAction> charActionFromJson(const nlohmann::json& object) {
  if (!object.is_object()) return std::nullopt;
  // Returns a pointer into object, or null when the key is absent, so presence and type can be
  // checked together below.
  auto field = [&](const char* key) -> const nlohmann::json* {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  };
  const nlohmann::json* id = field("id");
  const nlohmann::json* letter = field("letter");
  const nlohmann::json* kind = field("kind");
  const nlohmann::json* value = field("value");
  const nlohmann::json* enabled = field("enabled");
  if (!id || !id->is_string() || !letter || !letter->is_string() || !kind || !kind->is_string() ||
      !value || !value->is_string() || !enabled || !enabled->is_boolean())
    return std::nullopt;
  // The type checks have passed, so get_ref cannot throw here. The text must still parse as an
  // identifier and name a known kind.
  std::optional<Uuid> uuid = Uuid::parse(id->get_ref<const std::string&>());
  std::optional<ActionKind> actionKind = actionKindFromRaw(kind->get_ref<const std::string&>());
  if (!uuid || !actionKind) return std::nullopt;
  return CharAction(letter->get<std::string>(), *actionKind, value->get<std::string>(),
                    enabled->get<bool>(), *uuid);
}

}  // namespace vt
