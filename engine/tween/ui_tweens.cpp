/*
 * Builds tweens for interface components out of pairs of plain functions: a capture function that
 * stores the starting state in the TweenData, and an apply function that writes the state for
 * progress k. A factory finds the TweenSystem through its target's world, creates the data with
 * one of these pairs, stores a handle to the target with the end value, and returns a TweenHandle.
 * Both functions look the target up again through that handle and return false once it is gone.
 * materialFloat and typeText add further inputs after creation, and these must be in place before
 * capture reads them.
 */
#include "engine/tween/ui_tweens.h"

#include <string_view>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::tween {
namespace {

// The ends are returned exactly, so a finished tween carries no rounding error and k outside 0 to
// 1 cannot overshoot: mix(2, 6, 0.25) is 3, mix(2, 6, 1.2) is 6.
float mix(float from, float to, float k) {
  if (k >= 1) return to;
  if (k <= 0) return from;
  return from + (to - from) * k;
}

// The cast is unchecked. It holds because each factory pairs its ops with a parameter of the type
// those ops ask for here; keep the two in step when adding a pair.
template <class T>
T* target(TweenData& t) {
  return static_cast<T*>(t.component.get());
}

// ---- graphic colour and alpha -----------------------------------------------------------------

bool captureColor(TweenData& t) {
  auto* g = target<Graphic>(t);
  if (!g) return false;
  t.from = {g->color.r, g->color.g, g->color.b, g->color.a};
  return true;
}

bool applyColor(TweenData& t, float k) {
  auto* g = target<Graphic>(t);
  if (!g) return false;
  // Slots 0 to 3 are r, g, b, a, the same order that captureColor and the color factory use.
  g->color = {mix(t.from[0], t.to[0], k), mix(t.from[1], t.to[1], k), mix(t.from[2], t.to[2], k),
              mix(t.from[3], t.to[3], k)};
  return true;
}

const TweenOps kColor{captureColor, applyColor};

bool captureAlpha(TweenData& t) {
  auto* g = target<Graphic>(t);
  if (!g) return false;
  t.from[0] = g->color.a;
  return true;
}

bool applyAlpha(TweenData& t, float k) {
  auto* g = target<Graphic>(t);
  if (!g) return false;
  // Writes alpha alone, so changes made to red, green and blue while the tween runs survive.
  g->color.a = mix(t.from[0], t.to[0], k);
  return true;
}

const TweenOps kAlpha{captureAlpha, applyAlpha};

bool captureGroupAlpha(TweenData& t) {
  auto* g = target<CanvasGroup>(t);
  if (!g) return false;
  t.from[0] = g->alpha;
  return true;
}

bool applyGroupAlpha(TweenData& t, float k) {
  auto* g = target<CanvasGroup>(t);
  if (!g) return false;
  g->alpha = mix(t.from[0], t.to[0], k);
  return true;
}

const TweenOps kGroupAlpha{captureGroupAlpha, applyGroupAlpha};

// ---- material, fill, size ---------------------------------------------------------------------

bool captureMaterial(TweenData& t) {
  auto* g = target<Graphic>(t);
  if (!g) return false;
  // `scratch` holds the property name. A property that was never set starts from 0, the default
  // fallback of getFloat.
  t.from[0] = g->materialForWriting().getFloat(t.scratch);
  return true;
}

bool applyMaterial(TweenData& t, float k) {
  auto* g = target<Graphic>(t);
  if (!g) return false;
  g->materialForWriting().setFloat(t.scratch, mix(t.from[0], t.to[0], k));
  return true;
}

const TweenOps kMaterial{captureMaterial, applyMaterial};

bool captureFill(TweenData& t) {
  auto* i = target<Image>(t);
  if (!i) return false;
  t.from[0] = i->fillAmount;
  return true;
}

bool applyFill(TweenData& t, float k) {
  auto* i = target<Image>(t);
  if (!i) return false;
  i->fillAmount = mix(t.from[0], t.to[0], k);
  return true;
}

const TweenOps kFill{captureFill, applyFill};

bool captureSize(TweenData& t) {
  // The size belongs to the object's transform, so this pair uses the `object` handle and leaves
  // `component` alone.
  GameObject* o = t.object.get();
  if (!o) return false;
  t.from[0] = o->transform().sizeDelta.x;
  t.from[1] = o->transform().sizeDelta.y;
  return true;
}

bool applySize(TweenData& t, float k) {
  GameObject* o = t.object.get();
  if (!o) return false;
  o->transform().sizeDelta = {mix(t.from[0], t.to[0], k), mix(t.from[1], t.to[1], k)};
  return true;
}

const TweenOps kSize{captureSize, applySize};

// ---- typing -----------------------------------------------------------------------------------

bool captureTyping(TweenData& t) {
  if (!target<Text>(t)) return false;
  t.typing.reset(t.scratch, t.richText);
  // No real count equals this marker, so the first applyTyping writes the label even when 0
  // characters are due, which clears the old text.
  t.typedShown = std::numeric_limits<size_t>::max();
  return true;
}

bool applyTyping(TweenData& t, float k) {
  auto* label = target<Text>(t);
  if (!label) return false;
  const size_t typed = t.typing.typedAt(k);
  const size_t total = t.typing.characterCount();
  // Without scrambling the label only changes when another character is due.
  if (typed == t.typedShown && (!t.scramble || typed == total)) return true;
  t.typedShown = typed;
  std::string_view shown = t.typing.shown(typed);
  // At the full count no letters are left to scramble, so both modes end on the plain whole text.
  if (!t.scramble || typed >= total) {
    label->text.assign(shown);
    return true;
  }
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  TweenSystem& sys = TweenSystem::of(label->gameObject()->world());
  // The label is rebuilt from the typed part, which drops the previous random letters. With 3 of
  // 10 characters typed, 7 new ones follow.
  label->text.assign(shown);
  for (size_t i = typed; i < total; ++i) {
    // A random value of 0.5 gives 0.5 * 62 = 31, the letter 'f'. The clamp on the next line keeps
    // a product of 62 inside the table.
    auto pick = static_cast<size_t>(sys.cosmeticRandom() * static_cast<float>(kLetters.size()));
    label->text += kLetters[std::min(pick, kLetters.size() - 1)];
  }
  return true;
}

const TweenOps kTyping{captureTyping, applyTyping};

// ---- construction -----------------------------------------------------------------------------

TweenHandle onComponent(Component* component, const TweenOps& ops, float duration, const char* what,
                        std::array<float, 4> to) {
  // Without a target there is no world to find a system in, so no tween is created and the caller
  // gets an empty handle.
  if (!component) {
    log::error(std::string(what) + ": no target component");
    return {};
  }
  TweenSystem& sys = TweenSystem::of(component->world());
  TweenData& t = sys.create(&ops, duration);
  t.component = component->handle();
  t.to = to;
  return sys.handleOf(t);
}

// Lets a factory fill in more data after onComponent. The null check comes first because the world
// is reached through the component, and onComponent accepts a null one.
TweenData* dataOf(const TweenHandle& h, Component* component) {
  if (!component) return nullptr;
  return TweenSystem::of(component->world()).resolve(h);
}

}  // namespace

TweenHandle alpha(Graphic* graphic, float to, float duration) {
  return onComponent(graphic, kAlpha, duration, "alpha", {to, 0, 0, 0});
}

TweenHandle alpha(CanvasGroup* group, float to, float duration) {
  return onComponent(group, kGroupAlpha, duration, "alpha", {to, 0, 0, 0});
}

TweenHandle color(Graphic* graphic, Color to, float duration) {
  return onComponent(graphic, kColor, duration, "color", {to.r, to.g, to.b, to.a});
}

TweenHandle materialFloat(Graphic* graphic, std::string property, float to, float duration) {
  TweenHandle h = onComponent(graphic, kMaterial, duration, "materialFloat", {to, 0, 0, 0});
  if (TweenData* t = dataOf(h, graphic)) t->scratch = std::move(property);
  return h;
}

TweenHandle fillAmount(Image* image, float to, float duration) {
  return onComponent(image, kFill, duration, "fillAmount", {to, 0, 0, 0});
}

// Repeats the steps of onComponent for a target that is an object and not a component.
TweenHandle size(GameObject* target, Vec2 to, float duration) {
  if (!target) {
    log::error("size: no target object");
    return {};
  }
  TweenSystem& sys = TweenSystem::of(target->world());
  TweenData& t = sys.create(&kSize, duration);
  t.object = target->handle();
  t.to = {to.x, to.y, 0, 0};
  return sys.handleOf(t);
}

TweenHandle typeText(Text* label, std::string text, float duration, bool richText, bool scramble) {
  // The end value stays empty because applyTyping works from the script and reads neither `from`
  // nor `to`.
  TweenHandle h = onComponent(label, kTyping, duration, "typeText", {});
  if (TweenData* t = dataOf(h, label)) {
    t->scratch = std::move(text);
    t->richText = richText;
    t->scramble = scramble;
  }
  return h;
}

}  // namespace engine::tween
