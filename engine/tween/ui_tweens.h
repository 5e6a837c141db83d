#pragma once
// Tweens of UI components: alpha and colour of images and text labels, canvas-group alpha,
// material floats, fill amount, rect size, and text typing. The component is the weak target:
// destroying it (or its object) stops the tween silently.
//
//   typeText(dialogueText, line, characters * 0.1f).ease(Ease::Linear).onComplete([this] { ... });
//   alpha(coverImage, 0, 0.5f);
//   color(loadSceneEffect, endColor, duration);
#include <string>

#include "engine/tween/tween.h"

namespace engine {
class Graphic;
class Image;
class Text;
class CanvasGroup;
}  // namespace engine

namespace engine::tween {

// Alpha of an image, raw image or text label; red, green and blue are left as they are.
TweenHandle alpha(Graphic* graphic, float to, float duration);
TweenHandle alpha(CanvasGroup* group, float to, float duration);
// All four channels.
TweenHandle color(Graphic* graphic, Color to, float duration);
// A float property of the graphic's material (made when it has none): "_dissolve".
TweenHandle materialFloat(Graphic* graphic, std::string property, float to, float duration);
TweenHandle fillAmount(Image* image, float to, float duration);
// The rect's size where its anchors meet (Transform::sizeDelta).
TweenHandle size(GameObject* target, Vec2 to, float duration);

// Types `text` into the label over `duration`: the label is cleared on the first tick and shows
// one more character at each step, the whole text at the end. With `richText`, markup tags are
// never counted or cut: each appears whole with the character it precedes, and closing tags follow
// the last character inside them, so the label always holds well-formed markup. Characters are
// code points of the visible text; callers that time typing by the text's length (markup
// included) simply type a little faster through markup. With `scramble`, the part not yet typed
// shows random letters from the cosmetic random stream. kill() (not completing) leaves the part
// typed so far.
TweenHandle typeText(Text* label, std::string text, float duration, bool richText = true, bool scramble = false);

}  // namespace engine::tween
