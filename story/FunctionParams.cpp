/*
 * Converts the text cells of a row into typed values and builds the scene-change cover from them.
 * The FunctionParams parsers lean on Extension and differ mainly in how they treat an empty cell.
 * SceneTransition::Parse combines them: colour and fade times absorb a FormatError, while the
 * delay lets it through. Fade then emits the cover event from the stored values.
 */
#include "story/FunctionParams.h"

#include "core/ContentError.h"
#include "core/Extension.h"

int FunctionParams::Int(const std::string& cell) { return Extension::ParseInt(cell); }

// Unlike Int, the empty cell is answered here and never reaches the parser.
int FunctionParams::Id(const std::string& cell) { return cell.empty() ? 0 : Extension::ParseInt(cell); }

float FunctionParams::Number(const std::string& cell) { return Extension::ParseFloat(cell); }

IntList FunctionParams::IdList(const std::string& cell) { return Extension::ParseString2ListInt(cell); }

std::optional<std::vector<float>> FunctionParams::Numbers(const std::string& cell) {
  return Extension::ParseString2ListFloat(cell);
}

std::vector<std::string> FunctionParams::Names(const std::string& cell) {
  std::vector<std::string> names;
  if (cell.empty()) return names;
  for (std::string& name : Extension::ParseString2List(cell))
    if (!name.empty()) names.push_back(std::move(name));
  return names;
}

// Steps from lead byte to lead byte. An ASCII letter, a three-byte character and a four-byte one
// take 8 bytes and give 1 + 1 + 2 = 4 units.
int FunctionParams::Utf16Length(std::string_view text) {
  int units = 0;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC2 && lead < 0xE0) length = 2;
    // The length test comes first, so a sequence cut off at the end of the text is not read past
    // it.
    bool valid = length > 1 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    // Advancing a single byte lets the scan pick up again at the next character: E4 B8 41 counts
    // as 3 units.
    if (!valid) length = 1;
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return units;
}

engine::Color SceneTransition::CoverColor(const std::string& cell) {
  const engine::Color black{0, 0, 0, 1};
  if (cell == "0") return black;
  try {
    auto numbers = FunctionParams::Numbers(cell);
    if (numbers && numbers->size() == 3) return {(*numbers)[0], (*numbers)[1], (*numbers)[2], 1};
  } catch (const FormatError&) {
    // A malformed cover colour falls back to black without a message.
  }
  return black;
}

void SceneTransition::FadeTimes(const std::string& cell, float& fadeIn, float& fadeOut) {
  // Cleared first, so every path that does not find two numbers leaves HasCover false.
  fadeIn = 0;
  fadeOut = 0;
  try {
    auto numbers = FunctionParams::Numbers(cell);
    if (numbers && numbers->size() == 2) {
      fadeIn = (*numbers)[0];
      fadeOut = (*numbers)[1];
    }
  } catch (const FormatError&) {
    // A malformed cell means no cover, without a message.
  }
}

SceneTransition SceneTransition::Parse(const FunctionData& data) {
  SceneTransition t;
  t.color = CoverColor(data.para2);
  FadeTimes(data.para3, t.fadeInTime, t.fadeOutTime);
  t.delayTime = FunctionParams::Number(data.para4);
  return t;
}

engine::Routine SceneTransition::Fade() const {
  if (!HasCover()) return {};
  return EventCenter::EmitCoroutine(CustomType::LoadScene_Effect, color, fadeInTime, fadeOutTime);
}
