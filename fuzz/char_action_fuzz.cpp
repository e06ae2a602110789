// Reads one stored binding and checks that its stored form reads back as the same binding.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "actions/char_action.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json object = nlohmann::json::parse(data, data + size, nullptr, false);
  if (object.is_discarded()) return 0;
  const std::optional<vt::CharAction> action = vt::charActionFromJson(object);
  if (!action) return 0;
  const nlohmann::json stored = vt::toJson(*action);
  FUZZ_CHECK(vt::charActionFromJson(stored) == action);
  // The stored form is what the file holds: it must print and parse back to itself.
  const std::string text = stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const nlohmann::json reread = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(!reread.is_discarded());
  const std::optional<vt::CharAction> again = vt::charActionFromJson(reread);
  FUZZ_CHECK(again && again->id == action->id && again->kind == action->kind &&
             again->enabled == action->enabled);
  return 0;
}
