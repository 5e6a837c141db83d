/*
 * Moves, tints and sways scene objects, and turns named calls from animation clips into actions.
 * Where a component has settings or callable methods, reflect() exposes them by name. Some
 * components set up endless tweens or looping clips once and leave them running, while others step
 * their own phase or angle in update() from the frame's delta time. Their random speeds and
 * distances come through randomBetween.
 */
#include "story/decorations/AnimDecorations.h"

#include <cmath>

#include "core/CustomType.h"
#include "core/EventCenter.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/graphic.h"

namespace {
// Two pi in radians, one full period of the sine that AnimIdle uses.
constexpr float kFullTurn = 6.2831855f;

float randomBetween(float lo, float hi) { return engine::randomCosmetic().range(lo, hi); }
}  // namespace

// ---------------------------------------------------------------- AnimColorChange

void AnimColorChange::reflect(engine::Reflector& r) {
  r.field("time", time);
  r.field("color", color);
}

void AnimColorChange::start() {
  engine::Image* image = gameObject()->getComponent<engine::Image>();
  if (!image) {
    engine::log::warning("AnimColorChange: no image to tint", gameObject()->path());
    return;
  }
  // Yoyo runs each second leg backwards, so with a time of 2 the full cycle there and back takes 4
  // s. The easing slows at both ends, which keeps the turns soft.
  engine::tween::color(image, color, time).ease(engine::tween::Ease::InOutSine).loops(-1, engine::tween::LoopType::Yoyo);
}

// ---------------------------------------------------------------- AnimIdle

void AnimIdle::reflect(engine::Reflector& r) {
  r.field("widthAdd", widthAdd);
  r.field("heightAdd", heightAdd);
  r.field("speed", speed);
  r.method("GenerateRandomSpeed", [this] { GenerateRandomSpeed(); });
}

// Changes only the speed and leaves the phase alone, so a call in the middle of a breath does not
// make the size jump.
void AnimIdle::GenerateRandomSpeed() { speed_ = randomBetween(speed.x, speed.y); }

void AnimIdle::start() {
  // Every later size is computed from this remembered one, so the growth never adds up from frame
  // to frame.
  origin_ = transform().sizeDelta;
  GenerateRandomSpeed();
}

void AnimIdle::update() {
  phase_ += world().time().deltaTime() * speed_;
  // Maps the sine from [-1, 1] to [0, 1]. With widthAdd 20 the rect is 10 wider at phase 0, 20
  // wider at a quarter turn and back at its own width at three quarters.
  const float t = std::sin(phase_) * 0.5f + 0.5f;
  transform().sizeDelta = engine::Vec2{origin_.x + widthAdd * t, origin_.y + heightAdd * t};
  // The sine is close to 0 on both sides of this reset, so the size hardly moves when the new
  // speed takes over. At speed 2 a turn lasts about 3.14 s.
  if (phase_ >= kFullTurn) {
    phase_ = 0;
    GenerateRandomSpeed();
  }
}

// ---------------------------------------------------------------- relays

void AnimSelfClose::reflect(engine::Reflector& r) { r.method("SelfClose", [this] { SelfClose(); }); }
void AnimSelfClose::SelfClose() { gameObject()->setActive(false); }

void AnimTextChange::reflect(engine::Reflector& r) {
  r.field("text", text);
  r.method("TextChange", [this](const std::string& tex) { TextChange(tex); });
}

void AnimTextChange::TextChange(const std::string& tex) {
  if (engine::Text* label = text.get()) {
    label->text = tex;
  } else {
    engine::log::warning("AnimTextChange: no text label set", gameObject()->path());
  }
}

void AnimationEventListener::reflect(engine::Reflector& r) {
  r.method("PlayEffectSound", [this](const std::string& id) { PlayEffectSound(id); });
  r.method("StopEffectSound", [this](const std::string& id) { StopEffectSound(id); });
  r.method("ShowChapterEndBtn", [this] { ShowChapterEndBtn(); });
}

void AnimationEventListener::PlayEffectSound(const std::string& effectID) {
  EventCenter::Emit(CustomType::Play_EffectSound, effectID);
}

void AnimationEventListener::StopEffectSound(const std::string& effectID) {
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, effectID);
}

void AnimationEventListener::ShowChapterEndBtn() { EventCenter::Emit(CustomType::ShowChapterEndBtn); }

void PlayOtherAnim::reflect(engine::Reflector& r) {
  r.field("AnimObject", AnimObject);
  r.method("PlayOtherAnimator", [this](const std::string& name) { PlayOtherAnimator(name); });
}

void PlayOtherAnim::PlayOtherAnimator(const std::string& animatorName) {
  engine::log::info("加载成功");
  engine::GameObject* target = AnimObject.get();
  // A missing target and a target without an animator both end as null here and share the one
  // warning below.
  engine::Animator* animator = target ? target->getComponent<engine::Animator>() : nullptr;
  if (!animator) {
    engine::log::warning("PlayOtherAnim: no state machine on the object to play", gameObject()->path());
    return;
  }
  animator->play(animatorName, 0, 0);
}

// ---------------------------------------------------------------- budsShake

void budsShake::reflect(engine::Reflector& r) {
  r.field("clipShake", clipShake);
  r.field("leaves", leaves);
  r.field("flowers", flowers);
  r.field("buds", buds);
  r.field("flowering", flowering);
}

// Shows either the flowers or the buds, hides the other and sways only the shown group; the leaves
// sway in both cases. Each root may be unset, since shakeChildren accepts null.
void budsShake::start() {
  engine::GameObject* flowerRoot = flowers.get();
  engine::GameObject* budRoot = buds.get();
  if (flowering) {
    if (flowerRoot) flowerRoot->setActive(true);
    if (budRoot) budRoot->setActive(false);
    shakeChildren(flowerRoot);
  } else {
    if (flowerRoot) flowerRoot->setActive(false);
    if (budRoot) budRoot->setActive(true);
    shakeChildren(budRoot);
  }
  engine::GameObject* leafRoot = leaves.get();
  shakeChildren(leafRoot);
  if (!leafRoot) return;
  for (size_t i = 0; i < leafRoot->childCount(); ++i) {
    auto* trigger = leafRoot->child(i)->addComponent<engine::CircleCollider2D>();
    trigger->setTrigger(true);
    // The circle's centre lies 50 above the leaf's origin and its radius is 50, so its lowest
    // point sits on the origin. Change offset and radius together to keep that.
    trigger->setOffset({0, 50});
    trigger->setRadius(50);
  }
}

void budsShake::shakeChildren(engine::GameObject* parent) {
  if (!parent) return;
  for (size_t i = 0; i < parent->childCount(); ++i) {
    // Reuses a player the child already has. The clip is registered, looked up and played under
    // the same name, so the state configured here is the one that plays.
    auto* player = parent->child(i)->getOrAddComponent<engine::Animation>();
    player->addClip(clipShake, clipShake.name);
    if (engine::AnimationState* state = player->state(clipShake.name)) {
      state->loop = true;
      // A separate draw for each child keeps neighbours out of step; at speed 0.2 a clip of 1 s
      // takes 5 s.
      state->speed = randomBetween(0.2f, 1.2f);
    }
    player->play(clipShake.name);
  }
}

// ---------------------------------------------------------------- eyeGlassMove

void eyeGlassMove::reflect(engine::Reflector& r) { r.method("eyeGlass", [this] { eyeGlass(); }); }

void eyeGlassMove::eyeGlass() {
  // Switched off first, so that the state machine leaves the children's positions to the tweens.
  if (auto* animator = gameObject()->getComponent<engine::Animator>()) animator->setEnabled(false);
  for (size_t i = 0; i < gameObject()->childCount(); ++i) {
    engine::GameObject* child = gameObject()->child(i);
    const float offset = randomBetween(15, 30);
    const float duration = randomBetween(3, 6);
    // The target is relative to the child's present height: from y 100 with a draw of 20 it moves
    // to 120 and back, taking the drawn duration each way.
    engine::tween::localMoveY(child, child->transform().localPosition.y + offset, duration)
        .loops(-1, engine::tween::LoopType::Yoyo);
  }
}

// ---------------------------------------------------------------- shakeCommon

void shakeCommon::reflect(engine::Reflector& r) {
  r.field("range", range);
  r.field("speedRandom", speedRandom);
}

void shakeCommon::start() {
  z_ = transform().localRotation.euler().z;
  speed_ = randomBetween(speedRandom.x, speedRandom.y);
  // The limits are fixed once from the starting angle: 10 degrees with a range of 5 gives 5 and
  // 15.
  upper_ = z_ + range;
  lower_ = z_ - range;
}

void shakeCommon::update() {
  z_ += speed_ * world().time().deltaTime();
  // The angle is put back on the limit before the direction turns, so with positive speeds the
  // next step leads inward. With an upper limit of 15, a step to 15.1 becomes 15 and the new speed
  // is negative.
  if (z_ > upper_) {
    z_ = upper_;
    speed_ = -randomBetween(speedRandom.x, speedRandom.y);
  } else if (z_ < lower_) {
    z_ = lower_;
    speed_ = randomBetween(speedRandom.x, speedRandom.y);
  }
  // Only x and y are read back, so changes made to them elsewhere survive. z comes from z_, which
  // keeps running without depending on how euler() expresses the angle.
  const engine::Vec3 e = transform().localRotation.euler();
  transform().localRotation = engine::Quat::fromEuler({e.x, e.y, z_});
}

// ---------------------------------------------------------------- Effect_Glow

void Effect_Glow::reflect(engine::Reflector& r) {
  r.field("scaleValue", scaleValue);
  r.field("tempValue", tempValue);
}

void Effect_Glow::awake() { pulse(true); }

// Each leg is a tween of its own whose completion calls this again with the direction flipped. The
// fields are read at the start of a leg, so a changed value takes effect with the next leg that
// uses it.
void Effect_Glow::pulse(bool towardsTemp) {
  target_ = towardsTemp ? tempValue : scaleValue;
  // The chain lives as long as this component; each leg starts the next when it completes.
  engine::tween::scale(gameObject(), target_, 1.0f).link(this).onComplete([this, towardsTemp] { pulse(!towardsTemp); });
}
