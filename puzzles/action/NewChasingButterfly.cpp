/*
 * Moves the butterfly between the flowers and keeps the glows matched to where it sits. Taps,
 * reset and skip meet in FlyToNext, whose timed callbacks land the butterfly, test for the goal
 * and relight the flowers through ResetFlower. curPosIndex changes when a flight begins, not when
 * it lands, and bFly stays set until ResetFlower has run. Flowers are numbered from 1 but stored
 * from 0, so a lookup by number subtracts 1.
 */
#include "puzzles/action/NewChasingButterfly.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"

// Row current - 1 is searched: for flower 7 that is {7, 1}, so flower 7 itself and flower 1 glow.
// at() throws when current is outside 1 to 7.
bool ButterflyRouteRules::Glows(int current, int flower) {
  const std::vector<int>& lit = targetList.at(static_cast<size_t>(current - 1));
  return std::find(lit.begin(), lit.end(), flower) != lit.end();
}

ButterflyRouteRules::Tap ButterflyRouteRules::OnTap(bool started, bool flying, int current, int flower, bool glowing) {
  if (!started) return Tap::Ignored;
  // From flower 5 at rest, a glowing 2 gives Fly, a dark 3 gives Wiggle and the dark goal 4 gives
  // Ignored.
  if (glowing) return flying || flower == current ? Tap::Ignored : Tap::Fly;
  return flower == kGoal ? Tap::Ignored : Tap::Wiggle;
}

void NewChasingButterfly::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("butterFly", butterFly);
  r.field("butterflyAni", butterflyAni);
  r.field("lightTrans", lightTrans);
  r.field("redFlowerAni", redFlowerAni);
  r.field("flowers", flowers);
}

void NewChasingButterfly::awake() {
  PuzzleGame::awake();
  if (!butterFly.get()) RejectTemplate("butterFly", "no Button");
  if (!butterflyAni.get()) RejectTemplate("butterflyAni", "no Animator");
  if (!redFlowerAni.get()) RejectTemplate("redFlowerAni", "no Animator");
  RequireComponent<NewTranSparency>(RequireObject(lightTrans, "lightTrans"), "lightTrans");
  if (flowers.size() != kFlowerCount) {
    RejectTemplate("flowers", "seven flowers are needed");
    return;
  }
  for (size_t i = 0; i < flowers.size(); ++i) {
    const std::string where = "flowers[" + std::to_string(i) + "]";
    engine::GameObject* flower = RequireObject(flowers[i], where);
    if (!flower) continue;
    RequireComponent<engine::Button>(flower, where);
    engine::GameObject* glow = flower->child(1);
    if (!glow) {
      RejectTemplate(where, "no glow at child 1");
      continue;
    }
    auto* fade = RequireComponent<NewTranSparency>(glow, where + " glow");
    auto* group = RequireComponent<engine::CanvasGroup>(glow, where + " glow");
    // A flower short of a part is left out, which would shift the ones after it; FlowerObject
    // finds flowers by position, so the list must not be used before the inert() test below.
    if (fade && group) flowerItems.emplace_back(flower, static_cast<int>(i) + 1, fade, group);
  }
  if (inert()) return;
  FirstFlower();
  engine::GameObject* butterfly = Butterfly();
  firstPos = butterfly->worldPosition();
  butterfly->setParent(FlowerObject(ButterflyRouteRules::kStart), true);
}

void NewChasingButterfly::start() {
  if (inert()) return;
  for (size_t i = 0; i < flowerItems.size(); ++i)
    flowerItems[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { OnFlowerClick(i); });
}

void NewChasingButterfly::onEnable() {
  // On the first opening the butterfly already sits on the start flower, so there is nothing to
  // undo.
  if (inert() || curPosIndex == ButterflyRouteRules::kStart) return;
  curPosIndex = ButterflyRouteRules::kStart;
  isStartGame = false;
  flowerItems[ButterflyRouteRules::kStart - 1].SetClickAlphaTrue();
  FirstFlower();
  engine::GameObject* butterfly = Butterfly();
  butterfly->setParent(FlowerObject(ButterflyRouteRules::kStart), true);
  butterfly->setWorldPosition(firstPos);
}

void NewChasingButterfly::OnFlowerClick(size_t index) {
  if (inert()) return;
  FlowerItem& flower = flowerItems.at(index);
  switch (ButterflyRouteRules::OnTap(isStartGame, bFly, curPosIndex, flower.location, flower.isClick)) {
    case ButterflyRouteRules::Tap::Ignored: break;
    case ButterflyRouteRules::Tap::Fly:
      // Must precede FlyToNext, which overwrites curPosIndex with the destination.
      flowerItems[static_cast<size_t>(curPosIndex - 1)].SetClickFalse();
      FlyToNext(flower.location);
      break;
    case ButterflyRouteRules::Tap::Wiggle: Wiggle(index); break;
  }
}

void NewChasingButterfly::Wiggle(size_t index) {
  using namespace engine::tween;
  engine::GameObject* flower = flowerItems[index].go;
  const float tilt = ButterflyRouteRules::shakeRotation[index];
  sequence(this).append(localRotate(flower, {0, 0, tilt}, 0.3f)).append(localRotate(flower, {0, 0, -tilt}, 0.3f));
}

void NewChasingButterfly::FlyToNext(int flower) {
  // The 4 s mask outlasts the landing at 2.8 s plus the 1 s glow fades, 3.8 s together.
  SetMaskTrue(kFlightMask);
  bFly = true;
  const int left = curPosIndex;
  curPosIndex = flower;
  using namespace engine::tween;
  Sequence flight = sequence(this);
  BeginFlowerFlight(flight, *Butterfly(), *gameObject(), FlowerObject(left), flower);
  flight.insertCallback(0, [this] { SetAnimation(0, "butterflyFly", true); })
      .insertCallback(kFlowerFlightTime,
                      [this, flower] {
                        engine::GameObject* landing = FlowerObject(flower);
                        Butterfly()->setParent(landing, true);
                        PlayEffectSound(kLandSound);
                        const float tilt = ButterflyRouteRules::shakeRotation[static_cast<size_t>(flower - 1)];
                        localRotate(landing, {0, 0, tilt}, kFlowerSettleTime);
                        scale(landing, {1, 0.97f, 1}, kFlowerSettleTime);
                      })
      .insertCallback(kLandedAt, [this] {
        SetAnimation(0, "idle", true);
        // The goal is handled while bFly is still set, so reset and skip stay refused until the
        // finish is latched. ResetFlower then leaves flower 4 as the sole glow, and a tap on the
        // flower the butterfly sits on is ignored, so no further flight can start by tapping.
        if (curPosIndex == ButterflyRouteRules::kGoal) {
          FlowerEffect();
          engine::log::error("游戏成功！！！", gameObject()->path());
        }
        ResetFlower();
      });
}

void NewChasingButterfly::ResetFlower() {
  for (FlowerItem& f : flowerItems) {
    if (ButterflyRouteRules::Glows(curPosIndex, f.location)) f.SetClickTrue();
    else f.SetClickFalse();
  }
  bFly = false;
}

void NewChasingButterfly::FirstFlower() {
  for (FlowerItem& f : flowerItems) {
    if (ButterflyRouteRules::Glows(curPosIndex, f.location)) f.SetTrue();
    else f.SetFalse();
  }
}

void NewChasingButterfly::SetAnimation(int /*track*/, const std::string& trigger, bool /*loop*/) {
  engine::log::info("SetAnimation " + trigger, gameObject()->path());
  butterflyAni->setTrigger(trigger);
}

void NewChasingButterfly::FlowerEffect() {
  // The skip latched the finish when its flight began; a flight the player made latches it here.
  if (!finishLatched() && !LatchFinish()) return;
  // Taken off flower 4 first, so the butterfly no longer moves with that flower.
  Butterfly()->setParent(gameObject(), true);
  redFlowerAni->setTrigger("down");
  PlayEffectSound(kLightSound);
  lightTrans->getComponent<NewTranSparency>()->BeginIn(1, 0);
  FinishGame();
  invoke("OutScene", 1, [this] { OutScene(); });
}

void NewChasingButterfly::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void NewChasingButterfly::StartGame() {
  if (inert()) return;
  isStartGame = true;
  SetAnimation(0, "butterflyFly", true);
  invoke("StopButterflyFly", 0.5f, [this] { SetAnimation(0, "idle", true); });
  ReportStartOnce();
}

void NewChasingButterfly::SetToDefault() {
  // One flight at a time: the flights' mask keeps the buttons away, a raised reset waits for none.
  if (bFly || !BeginReset()) return;
  // The start flower is in reach only from flowers 2 and 7, so it is lit here by hand; FlyToNext
  // takes its target without asking whether it glows.
  flowerItems[ButterflyRouteRules::kStart - 1].SetClickTrue();
  FlyToNext(ButterflyRouteRules::kStart);
}

void NewChasingButterfly::Skip() {
  // bFly is tested first, so a skip refused in mid-flight never reaches BeginSkip. The win itself
  // comes with the landing, through FlowerEffect.
  if (bFly || !BeginSkip()) return;
  flowerItems[ButterflyRouteRules::kGoal - 1].SetClickTrue();
  FlyToNext(ButterflyRouteRules::kGoal);
}
