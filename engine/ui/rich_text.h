#pragma once
// Rich-text markup of text labels and the UTF-16 lengths the game counts characters in.
//
// Tags: <b>...</b>, <i>...</i>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB>, <color=red> (a named
// colour, optionally quoted), <size=36> ... </size>, </color>. Tags nest; a closing tag ends the
// latest open tag of its kind and one with none open is dropped; tags still open at the end run to
// the end (so a half-typed text keeps its style). Anything else in angle brackets is plain text.
// A colour or size value that cannot be read leaves the style as it was.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
  Color color{1, 1, 1, 1};
  float size = 14;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of visible text in one style.
struct TextRun {
  std::string text;
  TextStyle style;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base);
// The visible text: markup removed.
std::string stripRichText(std::string_view text);
// A colour name or #hex as rich text writes it.
bool parseColorValue(std::string_view value, Color& out);

// UTF-16 code units of a UTF-8 text (a malformed byte counts as one unit).
size_t utf16Length(std::string_view utf8);
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// The first `units` UTF-16 units; a character that would be cut in half is left out.
std::string utf16Prefix(std::string_view utf8, size_t units);
// `count` units from `start` (both in UTF-16 units), with the same rule at both ends.
std::string utf16Substring(std::string_view utf8, size_t start, size_t count);

}  // namespace engine
