#pragma once
// Readers of comma-separated table cells and small object-tree helpers.
//
//   IntList ids = Extension::ParseString2ListInt(row.needTask);   // "" -> std::nullopt, "1,2" -> [1,2]
//   std::string key = Extension::GetTransformPath(node, panel);     // "Panel/A/B"
//   Extension::RemoveAllChildren(content);                          // children go at the end of the frame
//
// The list readers split at every comma (a separator argument, where given, is ignored) and read each
// piece as a number with surrounding blanks and a sign allowed. A piece that is not a number (an empty
// piece included) throws FormatError, one out of range OverflowError.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Graphic;
}

class Extension {
 public:
  static IntList ParseString2ListInt(std::string_view text, std::string_view separators = ",");
  // Sets `list` to no list for the empty text, else clears it and fills it.
  static void ParseString2ListInt(std::string_view text, IntList& list, std::string_view separators);
  static std::optional<std::vector<float>> ParseString2ListFloat(std::string_view text);
  // No empty-text rule: "" gives one empty text.
  static std::vector<std::string> ParseString2List(std::string_view text);

  // One 32-bit integer ("  -4 "), by the same rules as a list piece.
  static int ParseInt(std::string_view text);
  // One decimal number, by the same rules.
  static float ParseFloat(std::string_view text);

  // Names from `root` down to `node`, joined by "/", root's own name first. When `root` is not an
  // ancestor the path runs up to the top of the tree.
  static std::string GetTransformPath(const engine::GameObject* node, const engine::GameObject* root);

  // Requests the destruction of every direct child (they are removed at the end of the frame).
  static void RemoveAllChildren(engine::GameObject* node);

  // Sets a graphic's alpha at once, keeping its red, green and blue.
  static void SetAlpha(engine::Graphic* graphic, float alpha);
  // Tweens a graphic from its colour (read when the tween starts) to the same red, green and blue
  // with `alpha` over `duration` seconds. The tween dies with the graphic.
  static engine::tween::TweenHandle DoAlpha(engine::Graphic* graphic, float alpha, float duration);

  template <class T>
  static T* GetOrAddComponent(engine::GameObject* object) {
    return object->getOrAddComponent<T>();
  }
};
