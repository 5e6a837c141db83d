/*
 * Shortens outside text for messages, cutting between UTF-8 characters and adding the full byte
 * count when something was left out.
 */
#include "engine/platform/quote.h"

namespace engine {

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of the first `maxCharacters` characters.
size_t prefixLength(std::string_view s, size_t maxCharacters) {
  size_t pos = 0;
  for (size_t chars = 0; pos < s.size() && chars < maxCharacters; ++chars) {
    // One lead byte takes up to three continuation bytes with it, so the two bytes of "é" count
    // once. A stray byte counts as one character, so invalid input still advances.
    size_t len = 1;
    while (len < 4 && pos + len < s.size() && isContinuation(s[pos + len])) ++len;
    pos += len;
  }
  return pos;
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

}  // namespace

std::string quoted(std::string_view outside, size_t maxCharacters) {
  const size_t cut = prefixLength(outside, maxCharacters);
  std::string out = "\"";
  out.append(outside.substr(0, cut));
  // quoted("abcdef", 3) gives "abc…" in quotes, then (6 bytes).
  if (cut >= outside.size()) return out + "\"";
  out.append(kEllipsis);
  return out + "\" (" + std::to_string(outside.size()) + " bytes)";
}

std::string excerpt(std::string_view outside, size_t maxCharacters) {
  const size_t cut = prefixLength(outside, maxCharacters);
  std::string out(outside.substr(0, cut));
  if (cut >= outside.size()) return out;
  out.append(kEllipsis);
  return out + " (" + std::to_string(outside.size()) + " bytes)";
}

}  // namespace engine
