/*
 * Moves the struck marbles and answers collisions for marbles and cue alike; both use this class
 * and are told apart by object name. A marble keeps its speed here and rolls along its up
 * direction in fixedUpdate, while the cue's speed and shot flags live in HoodleShoot, where the
 * collision code reads and writes them. onCollisionEnter2D picks a handler by tag: walls and other
 * marbles change heading and speed, targets and hazards are passed on to TanDanZhu as fills, win
 * checks and resets.
 */
#include "puzzles/action/DanZhuBullet.h"

#include <charconv>
#include <cmath>

#include "core/EventCenter.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/action/HoodleShoot.h"
#include "puzzles/action/TanDanZhu.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/WorldUnits.h"

namespace {

constexpr float kDegrees = 57.29578f;

// An angle in degrees brought into (-180, 180].
float Wrap(float degrees) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
  // becomes -90, and -180 becomes 180.
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180) degrees -= 360;
  if (degrees <= -180) degrees += 360;
  return degrees;
}

// The heading of an object's up direction, degrees counter-clockwise from world right.
float HeadingOf(const engine::GameObject& o) {
  const engine::Vec3 up = o.up();
  return std::atan2(up.y, up.x) * kDegrees;
}

void AddZ(engine::GameObject& o, float degrees) {
  engine::Vec3 e = o.transform().localRotation.euler();
  e.z += degrees;
  o.transform().localRotation = engine::Quat::fromEuler(e);
}

}  // namespace

// ---------------------------------------------------------------- rules

MarbleMotion::WallAxis MarbleMotion::AxisOf(std::string_view wall, int& sign) {
  // The comma operator sets sign first and then returns the axis, the direction along which the
  // wall runs.
  if (wall == "upWall") return sign = -1, WallAxis::Right;
  if (wall == "downWall") return sign = 1, WallAxis::Right;
  if (wall == "leftWall") return sign = -1, WallAxis::Up;
  if (wall == "rightWall") return sign = 1, WallAxis::Up;
  sign = 0;
  return WallAxis::None;
}

float MarbleMotion::WallTurn(std::string_view wall, float headingDegrees) {
  int sign = 0;
  const WallAxis axis = AxisOf(wall, sign);
  if (axis == WallAxis::None) return 0;
  // Mirrors the heading in the wall by turning it through twice its angle to the wall. Heading 60
  // into upWall gives theta 60 and a turn of -120, so the marble leaves at -60; heading 30 into
  // rightWall gives 60 and +120, so 150. fabs drops the side, so the sign per wall presumes a
  // marble heading towards that wall.
  const float theta = std::fabs(Wrap(headingDegrees - (axis == WallAxis::Right ? 0.0f : 90.0f)));
  return static_cast<float>(sign) * 2 * theta;
}

// ---------------------------------------------------------------- the marble

void DanZhuBullet::reflect(engine::Reflector& r) {
  r.field("isMove", isMove);
  r.field("m_bulletSpeed", m_bulletSpeed);
  r.field("power", power);
}

bool DanZhuBullet::IsCue() const { return gameObject()->name() == kCueName; }

void DanZhuBullet::awake() {
  engine::GameObject* game = gameObject()->parent();
  if (game) {
    if (TanDanZhu* board = game->getComponent<TanDanZhu>()) parent = board->handleAs<TanDanZhu>();
    if (engine::GameObject* arrow = game->findChild("arrowContrnt"))
      if (HoodleShoot* s = arrow->getComponent<HoodleShoot>()) shoots = s->handleAs<HoodleShoot>();
  }
  if (gameObject()->childCount() > 0) animator = gameObject()->child(0)->handle();
  m_rigidbody = gameObject()->getComponent<engine::Rigidbody2D>();
  // Only the marble's opaque part takes the pointer.
  if (auto* image = gameObject()->getComponent<engine::Image>()) image->alphaHitTestMinimumThreshold = 0.3f;
}

void DanZhuBullet::fixedUpdate() {
  // The cue is not moved here, since its speed is held by the arrow.
  if (IsCue() || !isMove) return;
  const float dt = world().time().fixedDeltaTime();
  const engine::Vec3 up = gameObject()->up();
  const float step = RuleWorld(MarbleMotion::StepDistance(dt, m_bulletSpeed, power));
  gameObject()->setWorldPosition(gameObject()->worldPosition() + engine::Vec3{up.x, up.y, 0} * step);
  // The loss is a fixed amount per physics step, not scaled by dt, so a different fixed time step
  // would also change how long a marble rolls.
  m_bulletSpeed -= MarbleMotion::kMarbleDecay;
  if (m_bulletSpeed <= 0) isMove = false;
}

void DanZhuBullet::FaceWorld(float x, float y) {
  // Two centres at the same point give no direction; atan2 would return 0 and turn the marble to
  // the right, so the old heading is kept.
  if (x == 0 && y == 0) return;
  const float heading = std::atan2(y, x) * kDegrees;
  // A marble's parent is the game root, unturned: its local angle is its world angle.
  gameObject()->transform().localRotation = engine::Quat::fromEulerZ(heading - 90);
}

void DanZhuBullet::KeepPictureUpright() {
  // The picture is turned back by the marble's own angle: a marble at 40 degrees gets a picture at
  // -40. This has to follow each change of heading.
  if (engine::GameObject* picture = animator.get())
    picture->transform().localRotation = engine::Quat::fromEulerZ(-gameObject()->transform().localRotation.eulerZ());
}

void DanZhuBullet::SetMoveData(float speed) {
  HoodleShoot* arrow = shoots.get();
  if (!arrow) return;
  // The cue ignores the speed passed in: it gets a fixed speed on the arrow, and isShoot takes the
  // place of isMove.
  if (IsCue()) {
    arrow->m_bulletSpeed = MarbleMotion::kCueAfterHit;
    power = arrow->power;
    arrow->isShoot = true;
    return;
  }
  m_bulletSpeed = MarbleMotion::StruckSpeed(m_bulletSpeed, speed);
  power = arrow->power;
  isMove = true;
}

void DanZhuBullet::onCollisionEnter2D(const engine::Collision2D& collision) {
  TanDanZhu* game = parent.get();
  // MeetTarget and MeetHazard use parent without a check of their own and rely on this one.
  if (!game || game->inert()) return;
  engine::GameObject& other = collision.gameObject();
  const std::string& tag = other.tag();
  if (tag == "wall")
    MeetWall(other.name());
  else if (tag == "ball")
    MeetMarble(other);
  else if (tag == "handle")
    MeetTarget(other);
  else if (tag == "fadeIn0")
    MeetHazard();
}

void DanZhuBullet::MeetWall(const std::string& wall) {
  AddZ(*gameObject(), MarbleMotion::WallTurn(wall, HeadingOf(*gameObject())));
  if (!IsCue()) KeepPictureUpright();
}

void DanZhuBullet::MeetMarble(engine::GameObject& other) {
  PuzzleGame::PlayEffectSound(kMarbleSound);
  isMove = false;
  // Points from the other centre to this one, so this marble is pushed straight away from the
  // contact. Only this object is turned and given speed here.
  const engine::Vec3 away = gameObject()->worldPosition() - other.worldPosition();
  FaceWorld(away.x, away.y);
  if (!IsCue()) KeepPictureUpright();
  float striker = 0;
  if (other.name() == kCueName) {
    // A cue's speed has to be read from the arrow; the m_bulletSpeed of its own component is not
    // what drives it.
    if (HoodleShoot* arrow = shoots.get()) striker = arrow->m_bulletSpeed;
  } else if (DanZhuBullet* marble = other.getComponent<DanZhuBullet>()) {
    striker = marble->m_bulletSpeed;
  }
  SetMoveData(striker);
}

void DanZhuBullet::MeetTarget(engine::GameObject& target) {
  TanDanZhu* game = parent.get();
  if (IsCue() || !game->isChangeColor) return;
  int index = -1;
  const std::string& name = target.name();
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  // The whole name must be a number: "3" passes, while "3a" stops before its end and is refused.
  if (error != std::errc() || end != name.data() + name.size()) return;  // logged at the game's creation
  // A target that refuses the fill leaves the marble in play; only an accepted one goes on to the
  // win check and hides the marble.
  if (!game->ChangGameItem(index)) return;
  game->SetBeiZi(index);
  game->ChacketWin();
  gameObject()->setActive(false);
  if (auto* group = gameObject()->getComponent<engine::CanvasGroup>()) {
    group->alpha = 0;
    group->blocksRaycasts = false;
  }
  if (HoodleShoot* arrow = shoots.get()) arrow->m_bulletSpeed = MarbleMotion::kAfterFill;
}

void DanZhuBullet::MeetHazard() {
  TanDanZhu* game = parent.get();
  if (!IsCue()) {
    engine::log::error("游戏失败", gameObject()->path());
    // The game is looked up again after the 0.3 s because the handle may have emptied by then.
    // isMove stays as it was until the callback, so the marble can roll on meanwhile.
    engine::tween::sequence(this).insertCallback(0.3f, [this] {
      if (TanDanZhu* g = parent.get()) g->ResetGames();
      isMove = false;
    });
    return;
  }
  // Counts one loss per fall: further hazard contacts return here for as long as isRem stays set.
  if (game->isRem) return;
  game->isRem = true;
  game->RemNum();
  if (HoodleShoot* arrow = shoots.get()) {
    arrow->isReset = true;
    arrow->isShoot = false;
    arrow->ResetBullet();
  }
}
