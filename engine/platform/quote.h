#pragma once
// Outside text (a file, a server's answer, a table cell, a script line) quoted in an error or log
// line: at most a short prefix, cut where a UTF-8 character begins, followed by the full length when
// it was cut, so a 50 MB value never lands whole in one line.
//
//   "not an int: " + engine::quoted(text)   // not an int: "12x"
//                                           // not an int: "aaaa…" (52428800 bytes)
//
// A character is a lead byte with the continuation bytes that follow it (at most four bytes), so a
// stray continuation byte counts as one and the prefix never grows past four bytes a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kQuotedCharacters = 80;

// The text in double quotes, cut after `maxCharacters` characters with "…" and " (N bytes)".
std::string quoted(std::string_view outside, size_t maxCharacters = kQuotedCharacters);
// The same without the quotes, for messages of libraries that carry outside text in them (a
// parser's "last read" token).
std::string excerpt(std::string_view outside, size_t maxCharacters = kQuotedCharacters);

}  // namespace engine
