#pragma once
// Text typing: which part of a text is on show after k of its characters have been typed. With
// rich text, markup tags are never split or counted: a tag appears whole, together with the
// character it precedes, and closing tags follow the last character typed inside them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::tween {

// True for a markup tag the text label understands, beginning at `text[pos]` == '<'; `length`
// receives the tag's length in bytes. Unknown tags ("<3", "<div>") are ordinary characters.
bool richTextTagAt(std::string_view text, size_t pos, size_t& length, bool& closing);

class TypingScript {
 public:
  // Keeps a copy of `text`. Characters are UTF-8 code points (a malformed byte counts as one).
  void reset(std::string_view text, bool richText);

  const std::string& text() const { return text_; }
  // Characters a reader sees: code points outside tags.
  size_t characterCount() const { return starts_.size(); }
  // The text on show once `typed` characters are out: empty for 0, the whole text for all.
  std::string_view shown(size_t typed) const;
  // Characters typed at progress k in [0, 1].
  size_t typedAt(float k) const;

 private:
  std::string text_;
  std::vector<uint32_t> starts_;  // byte offset of each visible character
  std::vector<uint32_t> ends_;    // byte offset where the text on show ends after that character
};

// Number of bytes of the UTF-8 sequence that begins with `lead` (1 for malformed bytes).
size_t utf8SequenceLength(unsigned char lead);

}  // namespace engine::tween
