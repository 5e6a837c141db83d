/*
 * Turns a ball's physics contacts and speed into sound events. The trigger callbacks only keep a
 * count of rolling areas; update weighs that count against the body's speed each frame and starts
 * or stops the loop, with bPlayEffect holding which of the two was sent last. Strikes take a
 * separate path, filtered by Sounds and remembered in lastCollision.
 */
#include "puzzles/action/GameCameraBallCollider.h"

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "puzzles/common/WorldUnits.h"

namespace {
bool IsRollingArea(const engine::Collider2D& other) { return other.gameObject()->name() == "trigger"; }
}  // namespace

float GameCameraBallCollider::MovingSpeed() { return RuleWorld(1); }

bool GameCameraBallCollider::Sounds(std::string_view struckName, bool sameAsLast) {
  return (struckName == "circleBoard" || struckName == "ground") && !sameAsLast;
}

void GameCameraBallCollider::reflect(engine::Reflector& r) {
  r.field("bMove", bMove);
  r.field("enterCircleTimes", enterCircleTimes);
  r.field("bPlayEffect", bPlayEffect);
}

void GameCameraBallCollider::awake() { rb2D = gameObject()->getComponent<engine::Rigidbody2D>(); }

void GameCameraBallCollider::onEnable() {
  bMove = false;
  bPlayEffect = false;
  enterCircleTimes = 0;
}

void GameCameraBallCollider::onCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject& struck = collision.gameObject();
  // Compared by object, not by name, so two walls both called "circleBoard" sound one after the
  // other. A strike on anything else returns here without touching lastCollision: wall, another
  // ball, same wall again gives one sound.
  if (!Sounds(struck.name(), lastCollision.get() == &struck)) return;
  lastCollision = struck.handle();
  EventCenter::Emit(CustomType::GameCameraFall, gameObject()->name(), struck.name());
}

void GameCameraBallCollider::onTriggerEnter2D(engine::Collider2D& other) {
  // A count rather than a flag, because areas may overlap: crossing from one into the next goes 1,
  // 2, 1 and the loop isn't cut.
  if (IsRollingArea(other)) ++enterCircleTimes;
}

void GameCameraBallCollider::onTriggerExit2D(engine::Collider2D& other) {
  if (IsRollingArea(other)) --enterCircleTimes;
}

void GameCameraBallCollider::update() {
  if (!rb2D) return;
  const engine::Vec2 v = rb2D->velocity();
  const float speed = std::sqrt(v.x * v.x + v.y * v.y);
  if (speed > MovingSpeed()) {
    bMove = true;
    // bPlayEffect lets the start event out once per roll, not once per frame.
    if (!bPlayEffect && enterCircleTimes > 0) {
      Utils::LogError("播放Move", gameObject());
      EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string(kRollSound));
      bPlayEffect = true;
    } else if (bPlayEffect && enterCircleTimes == 0) {
      StopRolling();
    }
  } else if (bPlayEffect) {
    bMove = false;
    StopRolling();
  }
}

void GameCameraBallCollider::StopRolling() {
  Utils::LogError("停止Move", gameObject());
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string(kRollSound));
  bPlayEffect = false;
}
