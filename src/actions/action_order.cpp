/*
 * Builds the sort key for a binding's letter; keys compare member by member through the defaulted
 * <=>: group first, then the lower-cased name, then rank. Letters are decoded from UTF-8 by hand
 * into code points so that a one-character name in a non-Latin script counts as a single letter
 * and can be lower-cased. Only the listed scripts count as letters and only offset-mapped capitals
 * are lowered, so every other character keeps its own code point in the name.
 */
#include "actions/action_order.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vt {
namespace {

constexpr std::array<std::string_view, 6> kDirections{"Up",    "Down", "Left",
                                                      "Right", "/Up",  "/Down"};

// UTF-8 into code points; a byte that starts no valid sequence stands for itself, so every
// text decodes and nothing is dropped.
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> points;
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    // Length from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx
    // gives 4; a stray continuation byte or 0xF8..0xFF gives 0 and falls to the invalid path
    // below.
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    char32_t point = length == 1   ? byte
                     : length == 2 ? byte & 0x1Fu
                     : length == 3 ? byte & 0x0Fu
                                   : byte & 0x07u;
    // A sequence cut off by the end of the text, or one with a non-continuation byte inside, falls
    // back to its lead byte alone; the bytes after it are decoded afresh on the next turns. For
    // "é", C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      point = (point << 6) | (next & 0x3Fu);
    }
    if (!valid) {
      points.push_back(byte);
      ++i;
      continue;
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// The reverse of codePoints for valid points; a point kept from an invalid byte, e.g. 0xFF, comes
// out as the two-byte form C3 BF.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// Letters of the scripts a user is likely to name a stroke in: Latin, Greek, Cyrillic, Hangul,
// kana and the common CJK ideographs.
bool isLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
         (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) || (c >= 0x400 && c <= 0x481) ||
         (c >= 0x48A && c <= 0x52F) || (c >= 0x1100 && c <= 0x11FF) ||
         (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
         (c >= 0x3131 && c <= 0x318E) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7A3);
}

// Lower case for the cased alphabets above whose capitals map by a fixed offset.
char32_t lowered(char32_t c) {
  // Besides ASCII, Latin-1 capitals from 0xC0 to 0xDE except the multiplication sign map to their
  // small forms by +0x20.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // 0x3A2 is skipped because it has no capital letter of its own.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
  // Cyrillic capitals 0x400..0x40F sit 0x50 below their lower-case forms, unlike the main block
  // above.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// A character counts as upper case only when lowered changes it, so Hangul, kana and ideographs
// are never upper.
bool isUpper(char32_t c) {
  return lowered(c) != c;
}

std::string lowercased(const std::vector<char32_t>& points) {
  std::string text;
  for (char32_t point : points) appendUtf8(text, lowered(point));
  return text;
}

}  // namespace

// Direction names are matched first and exactly, so "up" falls to group 1; for a direction the
// name is empty and rank is its index in kDirections.
ActionOrderKey actionOrderKey(std::string_view letter) {
  for (std::size_t i = 0; i < kDirections.size(); ++i)
    if (letter == kDirections[i]) return {2, "", static_cast<int>(i)};
  std::vector<char32_t> points = codePoints(letter);
  // A single letter goes to group 0; "A" and "a" share the name "a" and differ only by rank, 0
  // against 1, so the capital comes first.
  if (points.size() == 1 && isLetter(points[0]))
    return {0, lowercased(points), isUpper(points[0]) ? 0 : 1};
  // Anything else, including an empty string or a single digit, goes to group 1; rank still puts a
  // name that starts with a capital ahead of the same name in lower case.
  return {1, lowercased(points), !points.empty() && isUpper(points[0]) ? 0 : 1};
}

}  // namespace vt
