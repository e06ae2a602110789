#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace vt {

// Why a text could not be read: the 1-based line it failed on (0 when the text as a whole is at
// fault, such as a recording without a device description) and what was wrong there.
struct ParseError {
  std::size_t line = 0;
  std::string message;
  friend bool operator==(const ParseError&, const ParseError&) = default;
};

// A value read from a text, or the reason it could not be read. Readers return this instead of
// throwing.
template <class T>
class ParseResult {
 public:
  ParseResult(T value) : content_(std::move(value)) {}           // NOLINT: implicit by design
  ParseResult(ParseError error) : content_(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(content_); }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  const T& value() const& { return std::get<T>(content_); }
  T& value() & { return std::get<T>(content_); }
  T&& value() && { return std::get<T>(std::move(content_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const ParseError& error() const { return std::get<ParseError>(content_); }

 private:
  std::variant<T, ParseError> content_;
};

}  // namespace vt
