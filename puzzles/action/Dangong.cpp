/*
 * Plays a slingshot game against a bird: the rules struct holds the perch, the rest time and the
 * counts, and the component turns them into tweens, sounds and tints. StartGame opens an attempt;
 * update then adds rest time and starts a hop when one is due, and the end of a hop lets the rest
 * begin again. DrawBow has to reach full stretch before Shoot fires a pooled stone, which comes
 * back through the ShootBird and ReturnBullet events. bGameing gates hops, draws and hits, while
 * bFly and bShoot hold back the next hop and the next draw.
 */
#include "puzzles/action/Dangong.h"

#include <algorithm>
#include <array>

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "core/tables/LanguageText.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/template.h"
#include "puzzles/action/bullet.h"
#include "puzzles/action/birdItem.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

void DangongRules::StartAttempt() {
  // currentPos is left alone, so the first hop of an attempt still excludes the perch drawn last,
  // although the bird starts from kBirdStart.
  timeCount = 0;
  hitCounts = 0;
  shootAndFlyCounts = 0;
}

int DangongRules::NextPerch(engine::Random& random) {
  timeCount = 0;
  // Lists the perches except the current one and draws an index into that list: at perch 2 the
  // list is {0, 1, 3}, and a draw of 2 gives perch 3. currentPos must stay within 0 to 3, or four
  // entries would go into three places.
  std::array<int, kPerches - 1> others{};
  size_t n = 0;
  for (int perch = 0; perch < kPerches; ++perch)
    if (perch != currentPos) others[n++] = perch;
  currentPos = others[static_cast<size_t>(random.range(0, kPerches - 1))];
  return currentPos;
}

bool DangongRules::Rest(float dt) {
  // The sum is cleared only by NextPerch and StartAttempt, so this stays true on later frames
  // until a hop begins.
  timeCount += dt;
  // Sixty frames of 1/60 s are a second, whatever the rounding of their sum makes of it.
  return timeCount >= FlyInterval - 1e-4f;
}

float DangongRules::AimAngle(float pointerX, int screenWidth) {
  // On a screen 1920 wide a pointer at 1020 gives (1020 - 960) / 3 = 20 degrees; one at 1200 gives
  // 80, cut to 45.
  const float angle = (pointerX - static_cast<float>(screenWidth / 2)) / kPixelsPerDegree;
  return std::clamp(angle, -kMaxAim, kMaxAim);
}

// ---------------------------------------------------------------- the game

void Dangong::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("bow", bow);
  r.field("fakeBullet", fakeBullet);
  r.field("ballistic", ballistic);
  r.field("realBullet", realBullet);
  r.field("FlyInterval", rules.FlyInterval);
  r.field("ShootInterval", ShootInterval);
  r.method("DrawBow", [this] { DrawBow(); });
  r.method("Shoot", [this] { Shoot(); });
}

void Dangong::awake() {
  PuzzleGame::awake();
  InitGame();
  if (inert()) return;
  EventCenter::AddEventListener(CustomType::ShootBird, this, &Dangong::OnShootBird);
  EventCenter::AddEventListener(CustomType::ReturnBullet, this, &Dangong::ReturnToPool);
}

void Dangong::InitGame() {
  idlePos.clear();
  bulletPool.clear();
  if (engine::GameObject* perches = RequireChild("idelPos")) {
    // NextPerch returns 0 to 3 and FlyToNext uses it as an index into idlePos unchecked, so the
    // count has to match.
    if (perches->childCount() != DangongRules::kPerches)
      RejectTemplate("idelPos", std::to_string(DangongRules::kPerches) + " perches are needed, " +
                                    std::to_string(perches->childCount()) + " found");
    for (size_t i = 0; i < perches->childCount(); ++i) idlePos.push_back(perches->child(i)->transform().localPosition);
  }
  if (engine::GameObject* b = RequireChild("birdItem")) {
    bird = b->handle();
    RequireComponent<birdItem>(b, "birdItem");
    const engine::Collider2D* trigger = b->getComponent<engine::Collider2D>();
    if (!trigger || !trigger->isTrigger()) RejectTemplate("birdItem", "no trigger collider");
    if (engine::SkeletonAnimation* skeleton = b->getComponentInChildren<engine::SkeletonAnimation>(true)) {
      birdSkeleton = skeleton->handleAs<engine::SkeletonAnimation>();
      birdImage_ = skeleton->gameObject()->getComponent<engine::Image>();
    } else {
      RejectTemplate("birdItem", "no SkeletonAnimation in its children");
    }
  }
  RequireObject(bow, "bow");
  RequireObject(fakeBullet, "fakeBullet");
  RequireObject(ballistic, "ballistic");
  if (engine::GameObject* stone = RequireObject(realBullet, "realBullet")) {
    if (!stone->getComponent<engine::Collider2D>()) RejectTemplate("realBullet", "no collider");
    RequireComponent<engine::Rigidbody2D>(stone, "realBullet");
  }
}

void Dangong::onEnable() {
  if (inert()) return;
  engine::GameObject* panel = gameObject();
  panel->transform().localScale = {1, 1, 1};
  panel->transform().localPosition = {0, 0, 0};
  EventCenter::Emit(CustomType::ShowFadeMask, true);
  entrySeq_.kill();  // a showing within the last one's zoom starts it again
  entrySeq_ = engine::tween::sequence(this);
  // Both tweens start at 0 and run side by side, and the mask lifts as they end. With the earlier
  // sequence killed, its callback cannot lift this showing's mask too soon.
  entrySeq_
      .insert(0, engine::tween::scale(panel, kZoomScale, kZoomSeconds))
      .insert(0, engine::tween::localMoveY(panel, kZoomY, kZoomSeconds))
      .insertCallback(kZoomSeconds, [] { EventCenter::Emit(CustomType::ShowFadeMask, false); });
  bFly = false;
  bGameing = false;
  bDrawBow = false;
  // A hop left running by the last showing would carry the bird off its start.
  birdFlySeq.kill();
  bird->transform().localPosition = kBirdStart;
}

void Dangong::onDisable() {
  if (inert()) return;
  bGameing = false;
  birdFlySeq.kill();
}

void Dangong::update() {
  if (inert()) return;
  // bFly is tested before Rest, so flight time is not counted as rest.
  if (bGameing && !bFly && rules.Rest(world().time().deltaTime())) FlyToNext(true);
  if (!bDrawBow) return;
  const engine::Vec2 pointer = world().system<engine::Input>().pointerPosition();
  ballistic->transform().localRotation =
      engine::Quat::fromEulerZ(DangongRules::AimAngle(pointer.x, world().time().screenWidth()));
  Utils::LogError(pointer);
}

// ---------------------------------------------------------------- attempt

void Dangong::StartGame() {
  if (inert() || finishLatched()) return;
  ReportStartOnce();
  bShoot = false;
  bFly = false;
  bDrawBow = false;
  bDrawOver = false;
  rules.StartAttempt();
  bGameing = true;
  // The bird is placed before the hop starts, because FlyToNext compares its position with the
  // target to choose the way it faces.
  bird->transform().localPosition = kBirdStart;
  SetBirdAnimation("idle");
  FlyToNext(true);
}

void Dangong::FlyToNext(bool autoFly) {
  bFly = true;
  const engine::Vec3 target = idlePos[static_cast<size_t>(rules.NextPerch(engine::randomLogic()))];
  engine::GameObject* b = bird.get();
  birdFlySeq.kill();
  birdFlySeq = engine::tween::sequence(this);
  // The picture faces left at scale x 1.
  const float facing = target.x > b->transform().localPosition.x ? -1.0f : 1.0f;
  b->transform().localScale = {facing, 1, 1};
  PlayEffectSound(kFlySound);
  SetBirdAnimation("fly");
  // bFly falls first, so the rest timer runs again whichever kind of hop ended. A hop caused by a
  // hit returns before the count and brings the loss no nearer.
  birdFlySeq.append(engine::tween::localMove(b, target, kHopSeconds)).appendCallback([this, autoFly] {
    SetBirdAnimation("idle");
    bFly = false;
    if (!autoFly) return;
    ++rules.shootAndFlyCounts;
    JudgeGameFailedCondition();
  });
}

void Dangong::SetBirdAnimation(const std::string& animationName) {
  if (engine::SkeletonAnimation* skeleton = birdSkeleton.get()) skeleton->setAnimation(0, animationName, true);
}

void Dangong::JudgeGameFailedCondition() {
  // The hop made by StartGame counts as well: with no hits and a rest of 1 s, the fifteenth timed
  // hop lands after about 15 x 2 + 14 x 1 = 44 s.
  if (bGameing && rules.Lost()) GameFailed();
}

void Dangong::GameFailed() {
  UIManager::ShowTip(LanguageText(kFlewAwayText));
  FlyAway([] { EventCenter::Emit(CustomType::Active_Start); });
  gameIsPlaying = false;
}

void Dangong::FlyAway(std::function<void()> then) {
  // Clearing bGameing first stops update from starting a hop that would replace this flight.
  // `then` sits in birdFlySeq, so whatever kills that sequence early drops `then` with it.
  bGameing = false;
  birdFlySeq.kill();
  PlayEffectSound(kFlySound);
  SetBirdAnimation("fly");
  birdFlySeq = engine::tween::sequence(this);
  birdFlySeq.append(engine::tween::localMoveY(bird.get(), kFlyAwayY, kFlyAwaySeconds)).appendCallback(std::move(then));
}

// ---------------------------------------------------------------- slingshot

void Dangong::DrawBow() {
  // bShoot refuses a new draw until ShootInterval has passed since the last shot.
  if (inert() || !bGameing || bShoot) return;
  bDrawBow = true;
  drawBowSeq.kill();
  drawBowSeq = engine::tween::sequence(this);
  drawBowSeq.append(engine::tween::scale(bow.get(), {1, kDrawnStretch, 1}, kDrawSeconds)).appendCallback([this] {
    bDrawOver = true;
  });
}

void Dangong::Shoot() {
  if (inert()) return;
  engine::GameObject* band = bow.get();
  // Let go too early, say 0.3 s into the 0.5 s draw, the band only slips back and no stone flies.
  // The kill keeps the draw's callback from setting bDrawOver after the release.
  if (!bDrawOver) {
    drawBowSeq.kill();
    shootSeq = engine::tween::sequence(this);
    shootSeq.append(engine::tween::scale(band, {1, 1, 1}, kBandBackSeconds)).appendCallback([this] {
      bDrawBow = false;
      ballistic->transform().localRotation = engine::Quat::fromEulerZ(0);
    });
    return;
  }
  PlayEffectSound(kShootSound);
  bDrawBow = false;
  bDrawOver = false;
  fakeBullet->setActive(false);
  engine::GameObject* stone = GetBullet();
  stone->setActive(true);
  // Rotation 0 is relative to the aim pivot, the stone's parent, so the stone takes on the aim.
  // The whole pose is set anew because a pooled stone still has the one its last flight left.
  stone->transform().localRotation = engine::Quat::fromEulerZ(0);
  stone->transform().localPosition = kStoneStart;
  stone->transform().localScale = {kStoneScale, kStoneScale, kStoneScale};
  bShoot = true;
  shootSeq = engine::tween::sequence(this);
  // The band is back after 0.1 s, but the next draw, the resting stone and the centred aim wait
  // for ShootInterval.
  shootSeq.insert(0, engine::tween::scale(band, {1, 1, 1}, kBandBackSeconds)).insertCallback(ShootInterval, [this] {
    bShoot = false;
    fakeBullet->setActive(true);
    ballistic->transform().localRotation = engine::Quat::fromEulerZ(0);
  });
}

// ---------------------------------------------------------------- stones

engine::GameObject* Dangong::GetBullet() {
  // Takes the stone that has rested longest and drops handles whose object is gone; a new copy is
  // made only when no pooled one is left.
  while (!bulletPool.empty()) {
    engine::GameObject* pooled = bulletPool.front().get();
    bulletPool.erase(bulletPool.begin());
    if (pooled) return pooled;
  }
  engine::GameObject* stone = engine::cloneObject(*realBullet.get(), ballistic.get());
  stone->setName(kStoneName);
  stone->getOrAddComponent<bullet>();
  return stone;
}

void Dangong::ReturnToPool(engine::GameObject* stone) {
  if (!stone) return;
  // A stone that hits the bird and leaves the top in the same frame comes back twice; pooled twice
  // it would be handed out for two shots at once.
  const bool pooled = std::any_of(bulletPool.begin(), bulletPool.end(),
                                  [stone](const engine::Handle<engine::GameObject>& h) { return h.get() == stone; });
  if (!pooled) bulletPool.push_back(stone->handle());
  stone->setActive(false);
}

void Dangong::OnShootBird(engine::GameObject* stone) {
  if (inert()) return;
  // Outside an attempt (before the start, after the loss or the win) a stone still in the air only
  // comes back: a late hit neither wins after a loss nor finishes twice.
  if (!bGameing) {
    ReturnToPool(stone);
    return;
  }
  PlayEffectSound(kHitSound);
  rules.Hit();
  TintBird(kRed);
  // The callback keeps a handle, not the pointer, so a stone destroyed in the meantime reads as
  // null, which ReturnToPool ignores.
  engine::Handle<engine::GameObject> hit = stone ? stone->handle() : engine::Handle<engine::GameObject>{};
  engine::tween::sequence(this)
      .insertCallback(0,
                      [this, hit] {
                        ReturnToPool(hit.get());
                        // A hit during a hop counts but leaves that hop running. The seventh hit
                        // starts no hop, so the bird stays put until the win below.
                        if (bGameing && !bFly && !rules.Won()) FlyToNext(false);
                      })
      .insertCallback(kRedSeconds, [this] {
        TintBird(kWhite);
        // Two hits within 0.1 s can both find the game won here; LatchFinish lets one of them
        // finish it.
        if (bGameing && rules.Won() && LatchFinish()) FinishGame();
      });
}

void Dangong::TintBird(engine::Color color) {
  if (engine::SkeletonAnimation* skeleton = birdSkeleton.get()) skeleton->setColor(color);
  if (birdImage_) birdImage_->color = color;
}

// ---------------------------------------------------------------- reset, skip, finish

void Dangong::SetToDefault() {
  if (inert() || !BeginReset()) return;
  // An attempt ends as a loss does, without its toast: the bird flies off and the start button
  // comes back.
  if (bGameing) FlyAway([] { EventCenter::Emit(CustomType::Active_Start); });
}

void Dangong::Skip() {
  if (inert() || !BeginSkip()) return;
  FinishGame();
}

void Dangong::FinishGame() {
  // The grants and the report go out at once, while leaving the panel waits for the bird's 2 s
  // flight under the mask.
  GrantFinish();
  EventCenter::Emit(CustomType::ShowFadeMask, true);
  FlyAway([this] {
    Leave(LeaveEvents::NearSceneOnly);  // this ending refreshes no return button
    EventCenter::Emit(CustomType::ShowFadeMask, false);
  });
  ReportFinish();
}
