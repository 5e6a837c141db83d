/*
 * Turns text with b, i, color and size tags into styled runs, and measures, converts and cuts
 * UTF-8 text in UTF-16 units. parseRichText walks the text with tagAt: each tag ends the plain
 * piece before it, then changes the style state that later pieces take. Whatever tagAt rejects
 * stays in the text as ordinary characters. The functions reading UTF-8 by code point share
 * decodeAt, which moves forward on each call, so their loops end and they agree on how many units
 * malformed bytes take.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// One code point from UTF-8 at `pos`; malformed input yields U+FFFD for one byte.
char32_t decodeAt(std::string_view s, size_t& pos) {
  // `char` may be signed; without the cast, bytes from 0x80 up could turn negative and pass for
  // ASCII.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  // The lead byte's high bits give the sequence length; 0 marks a byte that can't start one, such
  // as a stray continuation byte.
  size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || pos + n > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // Drops the length marker, then each continuation byte adds six bits: E4 BD A0 gives 0x4, 0x3D,
  // 0x20, which is U+4F60.
  char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < n; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Steps over the lead byte only, so a valid character right after a broken sequence is still
      // read.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += n;
  return cp;
}

// Code points from U+10000 up take a surrogate pair in UTF-16.
size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

enum class TagKind { Bold, Italic, Color, Size };

// Meaningful only after tagAt returned true, as a rejected tag may leave some fields set. `value`
// points into the parsed text and must not outlive it.
struct Tag {
  TagKind kind;
  bool closing;
  std::string_view value;
  size_t length;  // bytes, brackets included
};

// Recognises a tag at text[pos] == '<'.
bool tagAt(std::string_view text, size_t pos, Tag& tag) {
  if (pos >= text.size() || text[pos] != '<') return false;
  // The nearest '>' ends the tag, so a value can't contain one, even in quotes.
  size_t close = text.find('>', pos + 1);
  if (close == std::string_view::npos) return false;
  std::string_view inner = text.substr(pos + 1, close - pos - 1);
  tag.closing = !inner.empty() && inner.front() == '/';
  if (tag.closing) inner.remove_prefix(1);
  std::string_view name = inner;
  std::string_view value;
  size_t eq = inner.find('=');
  if (eq != std::string_view::npos) {
    name = inner.substr(0, eq);
    value = inner.substr(eq + 1);
  }
  // Names must match exactly: "<B>" and "< b>" stay visible text.
  if (name == "b") tag.kind = TagKind::Bold;
  else if (name == "i") tag.kind = TagKind::Italic;
  else if (name == "color") tag.kind = TagKind::Color;
  else if (name == "size") tag.kind = TagKind::Size;
  else return false;
  // Opening color and size tags need a value; bold, italic and all closing tags must have none, so
  // "<b=1>" and "<color>" are plain text. Values holding '<' are refused too: in "<color=<b>" the
  // first part stays text and the "<b>" still counts as a tag.
  bool valued = tag.kind == TagKind::Color || tag.kind == TagKind::Size;
  if (tag.closing) {
    if (eq != std::string_view::npos) return false;
  } else if (valued) {
    if (eq == std::string_view::npos || value.empty() || value.find('<') != std::string_view::npos ||
        value.find('\n') != std::string_view::npos)
      return false;
  } else if (eq != std::string_view::npos) {
    return false;
  }
  tag.value = value;
  tag.length = close - pos + 1;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts a positive number, bare or in matching quotes, that fills the whole value: "24" passes,
// "24px" doesn't. `!(v > 0)` also turns away NaN. On failure `out` keeps its value, which
// parseRichText relies on.
bool parseSize(std::string_view value, float& out) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  float v = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || p != value.data() + value.size() || !(v > 0)) return false;
  out = v;
  return true;
}

}  // namespace

// Takes '#' with 3, 4, 6 or 8 hex digits, or a lower-case name from the table, with or without
// matching quotes. `out` is written only on success, so callers can preload a fallback.
bool parseColorValue(std::string_view value, Color& out) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1 and stays there for the 3- and 6-digit forms, which have no fourth
    // channel.
    std::array<float, 4> c{1, 1, 1, 1};
    bool shortForm = hex.size() <= 4;
    size_t channels = shortForm ? hex.size() : hex.size() / 2;
    for (size_t i = 0; i < channels; ++i) {
      int v;
      if (shortForm) {
        int d = hexDigit(hex[i]);
        if (d < 0) return false;
        // Doubles the digit, as 0x11 is 17: "#F80" reads as FF, 88, 00, that is 255, 136, 0.
        v = d * 17;
      } else {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        v = hi * 16 + lo;
      }
      c[i] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  static const std::pair<std::string_view, Color> kNamed[] = {
      {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},        {"red", {1, 0, 0, 1}},
      {"green", {0, 128 / 255.0f, 0, 1}}, {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},         {"cyan", {0, 1, 1, 1}},         {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},        {"fuchsia", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"orange", {1, 165 / 255.0f, 0, 1}},
      {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}}, {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
      {"navy", {0, 0, 128 / 255.0f, 1}}, {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}},
      {"maroon", {128 / 255.0f, 0, 0, 1}}, {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
      {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}}, {"darkblue", {0, 0, 160 / 255.0f, 1}},
      {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}}};
  for (const auto& [name, color] : kNamed) {
    if (name == value) {
      out = color;
      return true;
    }
  }
  return false;
}

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  // Each kind of tag has its own state, a stack or a depth, so tags may overlap: in
  // "<b>x<i>y</b>z</i>" the z is italic only. The innermost open colour and size apply.
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0, italic = 0;
  auto current = [&] {
    TextStyle s = base;
    if (!colors.empty()) s.color = colors.back();
    if (!sizes.empty()) s.size = sizes.back();
    // The base style's bold and italic can't be switched off by closing tags.
    s.bold = base.bold || bold > 0;
    s.italic = base.italic || italic > 0;
    return s;
  };
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    TextStyle s = current();
    // Neighbouring pieces of equal style merge, so "a<b></b>b" gives a single run "ab".
    if (!runs.empty() && runs.back().style == s) runs.back().text += piece;
    else runs.push_back({std::string(piece), s});
  };
  size_t plainStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    Tag tag;
    if (text[i] != '<' || !tagAt(text, i, tag)) {
      // A rejected '<' stays in the current plain piece. Stepping by bytes is fine, since '<'
      // never occurs inside a multi-byte UTF-8 character.
      ++i;
      continue;
    }
    // Must come before the switch: this text belongs to the style in force before the tag.
    append(text.substr(plainStart, i - plainStart));
    switch (tag.kind) {
      case TagKind::Bold:
        // A closing tag with nothing open is still removed from the text, but the depth stops at
        // zero.
        bold = tag.closing ? (bold > 0 ? bold - 1 : 0) : bold + 1;
        break;
      case TagKind::Italic:
        italic = tag.closing ? (italic > 0 ? italic - 1 : 0) : italic + 1;
        break;
      case TagKind::Color:
        if (tag.closing) {
          if (!colors.empty()) colors.pop_back();
        } else {
          // A colour that can't be parsed pushes the current one again. The tag changes nothing
          // visible, yet its closing tag pops its own entry and not that of an enclosing tag.
          // Sizes work the same way.
          Color c = current().color;
          parseColorValue(tag.value, c);
          colors.push_back(c);
        }
        break;
      case TagKind::Size:
        if (tag.closing) {
          if (!sizes.empty()) sizes.pop_back();
        } else {
          float s = current().size;
          parseSize(tag.value, s);
          sizes.push_back(s);
        }
        break;
    }
    i += tag.length;
    plainStart = i;
  }
  // The rest after the last tag; tags left open apply up to the end.
  append(text.substr(plainStart));
  return runs;
}

// Goes through the same parser, so exactly the tags that would take effect disappear and rejected
// ones remain.
std::string stripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : parseRichText(text, TextStyle{})) out += r.text;
  return out;
}

size_t utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t pos = 0; pos < utf8.size();) units += unitsOf(decodeAt(utf8, pos));
  return units;
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = decodeAt(utf8, pos);
    if (cp >= 0x10000) {
      // Splits the 20 bits left after subtracting 0x10000 into two halves: U+1F600 leaves 0xF600,
      // giving 0xD83D and 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    // Joins a high surrogate with the low one directly after it and skips the second unit; either
    // half on its own becomes U+FFFD below.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;  // an unpaired surrogate
    }
    appendUtf8(out, u);
  }
  return out;
}

// Cuts without splitting a surrogate pair. A start inside a pair moves to the next character, and
// a pair that would cross the end is left out. For U+1F600 followed by "ab", start 1 and count 2
// give "a": the end stays at unit 3. Source bytes are copied as they are, malformed ones included.
std::string utf16Substring(std::string_view utf8, size_t start, size_t count) {
  size_t unit = 0;
  size_t pos = 0;
  size_t from = std::string_view::npos;
  size_t end = utf8.size();
  while (pos < utf8.size()) {
    size_t at = pos;
    char32_t cp = decodeAt(utf8, pos);
    size_t n = unitsOf(cp);
    if (from == std::string_view::npos && unit >= start) from = at;
    if (from != std::string_view::npos && unit + n > start + count) {
      end = at;
      break;
    }
    unit += n;
  }
  // The start lies at or past the end of the text, or the text is empty.
  if (from == std::string_view::npos) return {};
  return std::string(utf8.substr(from, end - from));
}

std::string utf16Prefix(std::string_view utf8, size_t units) { return utf16Substring(utf8, 0, units); }

}  // namespace engine
