/*
 * Runs the chase as timed sequences steered by curPosIndex and bFly. A tap or a skip sets bFly and
 * calls FlyToNext, which records the new flower and builds one flight. The flight's last callback
 * clears bFly for the next tap or, on flower 4, hands over to FlowerEffect, which takes the finish
 * latch, plays the ending and leaves the panel. While bFly is set, taps, skips and resets are
 * ignored; the latch protects the ending when the panel is enabled again.
 */
#include "puzzles/action/ChasingButterfly.h"

#include "core/EventCenter.h"
#include "engine/platform/random.h"
#include "story/AvgManager.h"

void ChasingButterfly::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("crow", crow);
  r.field("butterFly", butterFly);
  r.field("lightTrans", lightTrans);
  r.field("butterflyAni", butterflyAni);
  r.field("redFlowerAni", redFlowerAni);
  r.field("crowEyeAni", crowEyeAni);
  r.field("woodAni", woodAni);
  r.field("flowers", flowers);
}

void ChasingButterfly::awake() {
  PuzzleGame::awake();
  RequireObject(crow, "crow");
  RequireObject(lightTrans, "lightTrans");
  if (!butterFly.get()) RejectTemplate("butterFly", "no Button");
  const std::pair<const char*, const engine::Handle<engine::Animator>*> animators[] = {
      {"butterflyAni", &butterflyAni}, {"redFlowerAni", &redFlowerAni}, {"crowEyeAni", &crowEyeAni}, {"woodAni", &woodAni}};
  for (const auto& [name, animator] : animators)
    if (!animator->get()) RejectTemplate(name, "no Animator");
  // The count is settled before the loop because FlowerObject turns a flower number into an index,
  // 1 to 7 becoming 0 to 6, and at() throws beyond the end.
  if (flowers.size() != kFlowerCount) {
    RejectTemplate("flowers", "seven flowers are needed");
    return;
  }
  for (size_t i = 0; i < flowers.size(); ++i) RequireObject(flowers[i], "flowers[" + std::to_string(i) + "]");
}

void ChasingButterfly::start() {
  if (inert()) return;
  butterFly->onClick.addListener([this] { Fly(); });
}

void ChasingButterfly::onEnable() {
  if (inert()) return;
  // A flight left running when the panel was hidden would land after the butterfly was put back.
  flight_.kill();
  if (finishLatched()) return;  // the ending plays on (or has played): the chase is over
  ResetBuffterFlyPos();
}

void ChasingButterfly::ResetBuffterFlyPos() {
  bFly = false;
  curPosIndex = ButterflyChaseRules::kStart;
  engine::GameObject* butterfly = Butterfly();
  engine::GameObject* start = FlowerObject(ButterflyChaseRules::kStart);
  const FlowerLanding& landing = kFlowerLandings[ButterflyChaseRules::kStart - 1];
  // Landing points are local to the root, so the butterfly hangs on the root while its position is
  // written and goes under flower 7 only afterwards.
  butterfly->setParent(gameObject(), true);
  butterfly->transform().localPosition = {landing.point.x, landing.point.y, 0};
  butterfly->transform().localScale = {1, 1, 1};
  butterfly->setParent(start, true);
  // flower 7 at the world angle -2 degrees, full scale
  engine::Quat above = start->parent() ? start->parent()->worldRotation() : engine::Quat{};
  // Negating x, y and z inverts a unit quaternion. Multiplied by it, the wanted world angle
  // becomes a local one: below a parent turned 30 degrees about z, the flower gets -32 and shows
  // at -2. The butterfly is already its child and tilts with it.
  above = {-above.x, -above.y, -above.z, above.w};  // its inverse
  start->transform().localRotation = above * engine::Quat::fromEulerZ(-2);
  start->transform().localScale = {1, 1, 1};
}

void ChasingButterfly::SetToDefault() {
  // Not during a flight or the ending: their sequences would go on from the start flower.
  if (inert() || bFly) return;
  ResetBuffterFlyPos();
}

// Shares the flight with Fly but neither asks for inMiniGame nor draws from the logic random
// stream.
void ChasingButterfly::Skip() {
  if (inert() || bFly) return;
  bFly = true;
  FlyToNext(ButterflyChaseRules::kGoal);
}

void ChasingButterfly::Fly() {
  if (inert() || !AvgManager::Instance()->inMiniGame || bFly) return;
  const int choices = ButterflyChaseRules::Choices(curPosIndex);
  // Flower 4 is the one with an empty list, and a draw from it would make at() throw. From flower
  // 1 there are two choices: draw 0 leads to flower 3, draw 1 to flower 5.
  if (choices == 0) return;
  bFly = true;
  FlyToNext(ButterflyChaseRules::Next(curPosIndex, engine::randomLogic().range(0, choices)));
}

void ChasingButterfly::FlyToNext(int flower) {
  // Kept before curPosIndex moves on, since the position changes at take-off and not at landing,
  // and the flight still needs the flower being left.
  const int left = curPosIndex;
  curPosIndex = flower;
  const bool goal = flower == ButterflyChaseRules::kGoal;
  using namespace engine::tween;
  Sequence flight = sequence(this);
  BeginFlowerFlight(flight, *Butterfly(), *gameObject(), FlowerObject(left), flower);
  flight.insertCallback(0, [this] { butterflyAni->setTrigger("fly"); })
      .insertCallback(kFlowerFlightTime, [this, flower, goal] {
        engine::GameObject* landing = FlowerObject(flower);
        Butterfly()->setParent(landing, true);
        if (goal) return;
        localRotate(landing, {0, 0, ButterflyChaseRules::shakeRotation[static_cast<size_t>(flower - 1)]}, kFlowerSettleTime);
        scale(landing, {1, 0.97f, 1}, kFlowerSettleTime);
      })
      .insertCallback(goal ? kFlowerFlightTime : kFlowerFlightTime + kFlowerSettleTime, [this, goal] {
        // An ordinary landing waits for the settling too, 2.5 s plus 0.3 s, before the next tap
        // counts. On flower 4 bFly stays set, which keeps SetToDefault and Skip out of the ending.
        butterflyAni->setTrigger("idle");
        if (goal) FlowerEffect();
        else bFly = false;
      });
  flight_ = flight;
}

void ChasingButterfly::FlowerEffect() {
  if (!LatchFinish()) return;
  // The ending's mask: the return button would otherwise close the panel under a running ending.
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::GameObject* butterfly = Butterfly();
  butterfly->setParent(gameObject(), true);
  crow->setActive(true);
  redFlowerAni->setTrigger("down");
  woodAni->setTrigger("fire");
  lightTrans->setActive(true);
  butterflyAni->setTrigger("fly");
  butterfly->transform().localScale = {0.8f, 0.8f, 1};
  using namespace engine::tween;
  // This sequence is not stored in flight_, so the kill in onEnable does not address it. The two
  // moves of 1.2 s end at 2.4 s, just when the butterfly is put on flower 4.
  sequence(this)
      .append(localMove(butterfly, {147, 238, 0}, 1.2f))
      .append(localMove(butterfly, {108, 143, 0}, 1.2f))
      .insertCallback(2.4f,
                      [this] {
                        Butterfly()->setParent(FlowerObject(ButterflyChaseRules::kGoal), true);
                        butterflyAni->setTrigger("idle");
                      })
      .insertCallback(6,
                      [this] {
                        engine::GameObject* b = Butterfly();
                        // Back under the root, because the target (70, -335) is in root units. The
                        // move lasts 2 s, so it ends at 8 s, when the butterfly catches fire.
                        b->setParent(gameObject(), true);
                        butterflyAni->setTrigger("fly");
                        crowEyeAni->setTrigger("watch");
                        scaleX(b, 1.2f, 2);
                        scaleY(b, 1.2f, 2);
                        localMove(b, {70, -335, 0}, 2);
                      })
      .insertCallback(8, [this] { butterflyAni->setTrigger("fire"); })
      .insertCallback(9.5f, [] { EventCenter::Emit(CustomType::Finish_Task, kFirstTask); })
      .insertCallback(11,
                      [this] {
                        EventCenter::Emit(CustomType::Finish_Task, kSecondTask);
                        Butterfly()->setActive(false);
                      })
      .insertCallback(kEnding, [this] {
        MaskFalse();
        Leave(LeaveEvents::NearSceneOnly);
      });
}
