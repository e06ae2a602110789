#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "actions/action_kind.h"
#include "actions/uuid.h"

namespace vt {

// One letter binding: when the stroke named `letter` is recognised and the binding is enabled,
// `kind` runs with `value` as its argument (app, file, address or key combination; empty when
// the kind needs none). `id` stays the same across edits and saves.
struct CharAction {
  CharAction(std::string letter_, ActionKind kind_, std::string value_ = "", bool enabled_ = true,
             Uuid id_ = Uuid::random())
      : id(id_),
        letter(std::move(letter_)),
        kind(kind_),
        value(std::move(value_)),
        enabled(enabled_) {}

  Uuid id;
  std::string letter;
  ActionKind kind;
  std::string value;
  bool enabled;

  // Two bindings with different identifiers differ even when everything else is the same.
  bool operator==(const CharAction&) const = default;
};

// The stored form: an object with "id", "letter", "kind", "value" and "enabled".
nlohmann::json toJson(const CharAction& action);
// Reads the stored form strictly: all five keys with their JSON types, an identifier in the
// 36-character text form and a kind spelled exactly as one of the raw values. Anything else
// is none; nothing is repaired.
std::optional<CharAction> charActionFromJson(const nlohmann::json& object);

}  // namespace vt
