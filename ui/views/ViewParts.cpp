/*
 * Implements the stateless helpers behind the views: null-tolerant object lookup and visibility,
 * placeholder filling, percentages and UTF-8 splitting.
 */
#include "ui/views/ViewParts.h"

#include <algorithm>
#include <cstdint>

engine::GameObject* FindChildDeep(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  engine::GameObject* found = nullptr;
  root->walk([&](engine::GameObject& o) {
    if (&o != root && o.name() == name) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

void SetShown(engine::GameObject* object, bool shown) {
  // setActive is called only on a real change, so refresh code can repeat the call freely.
  if (object && object->activeSelf() != shown) object->setActive(shown);
}

bool IsShown(const engine::GameObject* object) { return object && object->activeSelf(); }

engine::Text* LabelOf(engine::GameObject* object) {
  return object ? object->getComponentInChildren<engine::Text>(true) : nullptr;
}

std::string FormatPlaceholder(std::string format, std::string_view value) {
  static constexpr std::string_view kSlot = "{0}";
  // The search resumes after the inserted text, so a value that itself contains "{0}" is not
  // expanded again and the loop ends.
  for (size_t at = format.find(kSlot); at != std::string::npos; at = format.find(kSlot, at + value.size()))
    format.replace(at, kSlot.size(), value);
  return format;
}

std::string FormatPlaceholder(std::string format, int value) {
  return FormatPlaceholder(std::move(format), std::to_string(value));
}

int ProgressPercent(int progress, int total) {
  // The product needs 64 bits: a progress of 50,000,000 times 100 is 5,000,000,000, beyond a
  // 32-bit int.
  int64_t p = total > 0 ? static_cast<int64_t>(progress) * 100 / total : 0;
  p = std::clamp<int64_t>(p, 0, 100);
  // 1 of 200 truncates to 0 and reads 3, while 1 of 100 reads 1.
  return p == 0 ? 3 : static_cast<int>(p);
}

std::vector<std::string> SplitCodePoints(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (lead >= 0xF0 && lead < 0xF8) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    // Bytes from 0xF8 up took length 3 from the chain above and are reset here. Since n is at
    // least 1, the loop advances and the pieces joined together give back the input.
    if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0)) n = 1;
    // A truncated or malformed sequence is kept one byte at a time.
    if (i + n > text.size()) n = 1;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}
