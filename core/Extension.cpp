/*
 * Turns comma-separated cell text into lists of numbers or texts, and offers small helpers for
 * object paths, child removal and graphic alpha. The list readers share one splitter, which hands
 * each piece to a callback; the number lists pass it on to the single-value parsers, so a cell and
 * a lone number obey the same rules. A bad piece throws out of the whole read, so no partial list
 * is returned. The object helpers do nothing, or return an empty result, for a null node or
 * graphic.
 */
#include "core/Extension.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/platform/quote.h"
#include "engine/ui/graphic.h"

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. The
// test is independent of the locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

[[noreturn]] void notANumber(std::string_view piece, const char* what) {
  throw FormatError("Input string was not in a correct format: " + engine::quoted(piece) + " is not " + what);
}

template <class Fn>
void forEachPiece(std::string_view text, Fn&& fn) {
  // Empty pieces are kept: "1,,2" yields "1", "" and "2", a trailing comma yields a last empty
  // piece, and empty text yields one empty piece.
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fn(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

}  // namespace

int Extension::ParseInt(std::string_view text) {
  std::string_view s = trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) notANumber(text, "an integer");
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') notANumber(text, "an integer");
    value = value * 10 + (c - '0');
    // The limit is one above the int maximum because the sign is applied later: 2147483648 must
    // pass here so that "-2147483648" can be read. Testing after each digit also keeps the 64-bit
    // value from overflowing on long input.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) {
      throw OverflowError("Value was either too large or too small for an Int32: " + engine::quoted(text));
    }
  }
  if (negative) value = -value;
  // Catches the one value the loop lets through too far, 2147483648 without a minus sign.
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
    throw OverflowError("Value was either too large or too small for an Int32: " + engine::quoted(text));
  }
  return static_cast<int>(value);
}

float Extension::ParseFloat(std::string_view text) {
  std::string_view s = trim(text);
  // std::from_chars accepts a leading minus but no plus, so the plus is removed here. The second
  // sign check keeps "+-1" from being read as -1.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) notANumber(text, "a number");
  }
  if (s.empty()) notANumber(text, "a number");
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    throw OverflowError("Value was either too large or too small for a Single: " + engine::quoted(text));
  }
  // from_chars stops at the first character it can't use, so "1.5x" parses as 1.5; comparing the
  // end pointer rejects such leftovers.
  if (ec != std::errc() || end != s.data() + s.size()) notANumber(text, "a number");
  return value;
}

IntList Extension::ParseString2ListInt(std::string_view text, std::string_view /*separators*/) {
  // Only truly empty text means no list; a cell of blanks goes on to the parser and throws.
  if (text.empty()) return std::nullopt;
  std::vector<int> out;
  forEachPiece(text, [&](std::string_view piece) { out.push_back(ParseInt(piece)); });
  return out;
}

void Extension::ParseString2ListInt(std::string_view text, IntList& list, std::string_view separators) {
  if (text.empty()) {
    list.reset();
    return;
  }
  // Parse first so a bad cell leaves the caller's list as it was.
  IntList parsed = ParseString2ListInt(text, separators);
  list = std::move(parsed);
}

std::optional<std::vector<float>> Extension::ParseString2ListFloat(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<float> out;
  forEachPiece(text, [&](std::string_view piece) { out.push_back(ParseFloat(piece)); });
  return out;
}

std::vector<std::string> Extension::ParseString2List(std::string_view text) {
  std::vector<std::string> out;
  forEachPiece(text, [&](std::string_view piece) { out.emplace_back(piece); });
  return out;
}

std::string Extension::GetTransformPath(const engine::GameObject* node, const engine::GameObject* root) {
  if (!node) return {};
  std::string path = node->name();
  const engine::GameObject* current = node;
  // With a null root the climb ends at the topmost object; when node is root, the path is just its
  // name.
  while (current != root && current->parent()) {
    current = current->parent();
    path = current->name() + "/" + path;
  }
  return path;
}

void Extension::RemoveAllChildren(engine::GameObject* node) {
  if (!node) return;
  // Destroying detaches at once, so collect first.
  std::vector<engine::GameObject*> children;
  children.reserve(node->childCount());
  for (size_t i = 0; i < node->childCount(); ++i) children.push_back(node->child(i));
  for (engine::GameObject* child : children) child->destroy();
}

void Extension::SetAlpha(engine::Graphic* graphic, float alpha) {
  if (!graphic) return;
  graphic->color.a = alpha;
}

engine::tween::TweenHandle Extension::DoAlpha(engine::Graphic* graphic, float alpha, float duration) {
  if (!graphic) return {};
  // The target's red, green and blue are fixed at this call, whereas the getter below reads the
  // starting colour later.
  engine::Color end = graphic->color;
  end.a = alpha;
  return engine::tween::to([graphic] { return graphic->color; }, [graphic](engine::Color c) { graphic->color = c; },
                           end, duration)
      .link(graphic);
}
