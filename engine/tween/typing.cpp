#include "engine/tween/typing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::tween {

size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool richTextTagAt(std::string_view text, size_t pos, size_t& length, bool& closing) {
  if (pos >= text.size() || text[pos] != '<') return false;
  size_t close = text.find('>', pos + 1);
  if (close == std::string_view::npos) return false;
  std::string_view inner = text.substr(pos + 1, close - pos - 1);
  closing = !inner.empty() && inner.front() == '/';
  if (closing) inner.remove_prefix(1);
  std::string_view name = inner, value;
  if (auto eq = inner.find('='); eq != std::string_view::npos) {
    name = inner.substr(0, eq);
    value = inner.substr(eq + 1);
  }
  static constexpr std::array<std::string_view, 2> kPlain = {"b", "i"};
  static constexpr std::array<std::string_view, 2> kValued = {"color", "size"};
  bool known = false;
  if (closing) {
    // Closing tags carry no value.
    known = value.empty() && inner.find('=') == std::string_view::npos &&
            (std::find(kPlain.begin(), kPlain.end(), name) != kPlain.end() ||
             std::find(kValued.begin(), kValued.end(), name) != kValued.end());
  } else if (inner.find('=') == std::string_view::npos) {
    known = std::find(kPlain.begin(), kPlain.end(), name) != kPlain.end();
  } else {
    known = !value.empty() && value.find('<') == std::string_view::npos &&
            value.find('\n') == std::string_view::npos &&
            std::find(kValued.begin(), kValued.end(), name) != kValued.end();
  }
  if (!known) return false;
  length = close - pos + 1;
  return true;
}

void TypingScript::reset(std::string_view text, bool richText) {
  text_.assign(text);
  starts_.clear();
  ends_.clear();
  size_t i = 0;
  while (i < text_.size()) {
    size_t tagLength = 0;
    bool closing = false;
    if (richText && richTextTagAt(text_, i, tagLength, closing)) {
      // A closing tag belongs to the character before it, so typing never leaves a character
      // shown outside the markup it was written in.
      if (closing && !ends_.empty() && ends_.back() == i) ends_.back() = static_cast<uint32_t>(i + tagLength);
      i += tagLength;
      continue;
    }
    size_t n = std::min(utf8SequenceLength(static_cast<unsigned char>(text_[i])), text_.size() - i);
    starts_.push_back(static_cast<uint32_t>(i));
    ends_.push_back(static_cast<uint32_t>(i + n));
    i += n;
  }
}

std::string_view TypingScript::shown(size_t typed) const {
  if (typed == 0) return {};
  if (typed >= starts_.size()) return text_;
  return std::string_view(text_).substr(0, ends_[typed - 1]);
}

size_t TypingScript::typedAt(float k) const {
  if (!(k > 0)) return 0;
  if (k >= 1) return starts_.size();
  // The small bias keeps a character from arriving one frame late when k * n lands a rounding
  // error below a whole number (k = 0.3 of 10 characters is 2.9999998 in single precision).
  double typed = std::floor(static_cast<double>(k) * static_cast<double>(starts_.size()) + 1e-4);
  return std::min(static_cast<size_t>(typed), starts_.size());
}

}  // namespace engine::tween
