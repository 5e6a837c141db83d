/*
 * Carries a shot of the marble game from aim to rest. awake looks up the parts and start hooks the
 * button's three events; after that, flags hold the state: pathRotate and isSlider drive update,
 * isShoot drives fixedUpdate. Release only triggers the stick, ClickUpCallBack launches the
 * marble, and ResetBullet closes the shot. power is used twice, for the strike's speed and for the
 * length of the rolling steps, so it has to hold its value from the release until the marble
 * stops.
 */
#include "puzzles/action/HoodleShoot.h"

#include <cmath>

#include "core/EventCenter.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "puzzles/action/DanZhuBullet.h"
#include "puzzles/action/PowerHandle.h"
#include "puzzles/action/TanDanZhu.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/WorldUnits.h"
#include "ui/RepeatButton.h"

namespace {
constexpr float kDegrees = 57.29578f;

// Places a marble where it is to be at once, without sweeping the way there.
void Teleport(engine::GameObject& marble, engine::Vec3 world) {
  if (auto* body = marble.getComponent<engine::Rigidbody2D>())
    body->teleport({world.x, world.y});
  else
    marble.setWorldPosition(world);
}
}  // namespace

// There is no clamp: from 0.99 a step of 0.02 gives 1.01 and flips the direction, and the next
// such step is back at 0.99.
void PowerBar::Step(float& power, bool& rising, float dt) {
  if (rising) {
    power += dt;
    if (power >= 1) rising = false;
  } else {
    power -= dt;
    if (power <= 0) rising = true;
  }
}

void HoodleShoot::reflect(engine::Reflector& r) {
  r.field("m_bulletSpeed", m_bulletSpeed);
  r.field("power", power);
  r.field("isJiaJian", isJiaJian);
  r.field("isCancel", isCancel);
}

// Once the game root is there, a missing part just leaves its handle empty and the lookup goes on;
// complete() later keeps the arrow idle, except for the power handle, which it does not test.
void HoodleShoot::awake() {
  engine::GameObject* game = gameObject()->parent();
  if (!game) return;
  if (TanDanZhu* t = game->getComponent<TanDanZhu>()) parent = t->handleAs<TanDanZhu>();
  if (engine::GameObject* h = game->find("sliderContent/slider/Handle Slide Area/PowerHandle"))
    if (PowerHandle* p = h->getComponent<PowerHandle>()) handle = p->handleAs<PowerHandle>();
  if (engine::GameObject* cue = game->findChild(DanZhuBullet::kCueName)) {
    bullet = cue->handle();
    bulletPosition = cue->worldPosition();
  }
  if (engine::GameObject* s = gameObject()->find("sliderContentNew/Slider"))
    if (auto* widget = s->getComponent<engine::Slider>()) slider = widget->handleAs<engine::Slider>();
  if (engine::GameObject* b = gameObject()->findChild("arrowbutt"))
    if (auto* button = b->getComponent<RepeatButton>()) arrowbutt = button->handleAs<RepeatButton>();
  if (engine::GameObject* stick = gameObject()->find("arrowbutt/arrowbuttBg"))
    if (auto* a = stick->getComponent<engine::Animator>()) qiuGan = a->handleAs<engine::Animator>();
  ShowShotParts(false);
}

bool HoodleShoot::complete() const {
  const TanDanZhu* game = parent.get();
  return game && !game->inert() && bullet.get() && slider.get() && arrowbutt.get() && qiuGan.get();
}

engine::CanvasGroup* HoodleShoot::group() const { return gameObject()->getComponent<engine::CanvasGroup>(); }

// Accepts empty handles because awake calls it whether or not the parts were found.
void HoodleShoot::ShowShotParts(bool shown) {
  if (engine::Slider* s = slider.get()) s->gameObject()->setActive(shown);
  if (engine::Animator* stick = qiuGan.get()) stick->gameObject()->setActive(shown);
}

void HoodleShoot::start() {
  if (!complete()) return;
  arrowbutt->onClickDown.addListener([this] { OnArrowClick(); });
  arrowbutt->onPress.addListener([this] { Charge(); });
  arrowbutt->onClickUp.addListener([this] { Release(); });
}

engine::Vec3 HoodleShoot::FollowMouseMove() {
  mousePositionInWorld = PointerWorldPoint(*gameObject(), world().system<engine::Input>().pointerPosition());
  return mousePositionInWorld;
}

void HoodleShoot::update() {
  if (!complete()) return;
  const auto& in = world().system<engine::Input>();
  if (in.pointerWentUp()) pathRotate = false;
  if (isSlider) {
    PowerBar::Step(power, isJiaJian, world().time().deltaTime());
    slider->setValueWithoutNotify(power);
  }
  if (in.pointerWentDown()) FollowMouseMove();
  if (in.pointerHeld() && pathRotate) {
    const engine::Vec3 finger = FollowMouseMove();
    // The arrow points along its up axis, hence the minus 90: with the finger straight below, away
    // is (0, 2), atan2 gives 90 degrees and the rotation is 0; with the finger to the left it is
    // -90, pointing right. A finger exactly on the arrow gives no direction and leaves the
    // rotation alone.
    const engine::Vec3 away = gameObject()->worldPosition() - finger;
    // The arrow points from the finger through the marble.
    if (away.x != 0 || away.y != 0)
      transform().localRotation = engine::Quat::fromEulerZ(std::atan2(away.y, away.x) * kDegrees - 90);
  }
}

void HoodleShoot::OnArrowClick() {
  if (!complete()) return;
  pathRotate = true;
}

void HoodleShoot::Charge() {
  if (!complete() || parent->isWin) return;
  // Runs again and again while the button is held, so these lines must bear repeating; the bar
  // goes on from the last power, not from 0.
  ShowShotParts(true);
  qiuGan->speed = 1;
  isSlider = true;
}

void HoodleShoot::Release() {
  if (!complete() || parent->isWin) return;
  isSlider = false;  // the power keeps its value
  // A tap too short to charge shows no stick: there is nothing to strike with.
  if (!qiuGan->gameObject()->activeInHierarchy()) return;
  qiuGan->setTrigger(kStrikeTrigger);
  qiuGan->speed = static_cast<float>(MarbleMotion::StrikeSpeed(power));
}

void HoodleShoot::ClickUpCallBack() {
  if (!complete()) return;
  PuzzleGame::PlayEffectSound(kStrikeSound);
  ShowShotParts(false);
  if (isCancel) {  // the arrow stays; the player may aim again
    isCancel = false;
    return;
  }
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  isShoot = true;
  // Every shot starts at full speed, also after a target filled while no shot ran.
  m_bulletSpeed = MarbleMotion::kShotSpeed;
  // Hidden by alpha, not deactivated: this object still has to run fixedUpdate and its tween while
  // the marble rolls.
  if (engine::CanvasGroup* g = group()) g->alpha = 0;
  // The marble takes over the arrow's rotation because fixedUpdate rolls it along its own up axis.
  bullet->transform().localRotation = transform().localRotation;
}

void HoodleShoot::fixedUpdate() {
  if (!complete() || !isShoot) return;
  engine::GameObject* cue = bullet.get();
  const float dt = world().time().fixedDeltaTime();
  const engine::Vec3 up = cue->up();
  // Uses the speed from before this step's decay, so the first step runs at kShotSpeed.
  const float step = RuleWorld(MarbleMotion::StepDistance(dt, m_bulletSpeed, power));
  cue->setWorldPosition(cue->worldPosition() + engine::Vec3{up.x, up.y, 0} * step);
  gameObject()->setWorldPosition(cue->worldPosition());
  m_bulletSpeed -= MarbleMotion::kShotDecay;
  if (m_bulletSpeed <= 0) {
    isShoot = false;
    m_bulletSpeed = MarbleMotion::kShotSpeed;
    engine::tween::sequence(this).insertCallback(kShowAgainAfter, [this] { ResetBullet(); });
  }
  // Undoes the marble's turn for its first child, which so keeps its angle to the marble's parent:
  // at 30 degrees the child gets -30.
  if (cue->childCount() > 0)
    cue->child(0)->transform().localRotation = engine::Quat::fromEulerZ(-cue->transform().localRotation.eulerZ());
}

void HoodleShoot::ResetBullet() {
  if (engine::CanvasGroup* g = group()) g->alpha = 1;
  // Comes before the marble is looked up, so a missing marble cannot leave the input mask raised.
  EventCenter::Emit(CustomType::ShowAnimationMask, false);
  isShoot = false;
  m_bulletSpeed = MarbleMotion::kShotSpeed;
  engine::GameObject* cue = bullet.get();
  if (!cue) return;
  if (isReset) {
    Teleport(*cue, bulletPosition);
    isReset = false;
    if (TanDanZhu* game = parent.get()) game->isRem = false;
  }
  gameObject()->setWorldPosition(cue->worldPosition());
  cue->setActive(true);
}
