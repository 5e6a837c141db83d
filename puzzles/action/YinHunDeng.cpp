/*
 * Runs a three-lane catching game in which plain rules decide and the component shows the result.
 * While canSpawn is set, update feeds the spawn timer; SpawnFire then clears the flag and launches
 * the one fire object, whose flight ends either in FlightEnded at the route's end or in GetFire on
 * contact. Both either set canSpawn for the next fire or end the run. A loss goes through GameOver
 * back to SetToDefault, while a win or a skip goes to FinishGame. The rules must be Reset between
 * two runs, since StartRun renews only the red-fire state.
 */
#include "puzzles/action/YinHunDeng.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "engine/platform/log.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"

// ---------------------------------------------------------------- rules

void YinHunRules::Reset() {
  currentPosition = YinHunGamePosition::Middle;
  fireCount = 0;
  sameRouteTimes = 0;
  lastRoute = -1;
  spawnInterval = 1.6f;
  fireMoveTime = 1.5f;
  ctime = 0;
}

void YinHunRules::StartRun(engine::Random& random) {
  const int* pattern = kPatterns[random.range(0, 7)];
  redFireIntervalList.assign(pattern, pattern + 4);
  // Takes the first of the four gaps, so three remain for the reds after it; the list must be
  // filled before this call.
  CaculateTimeToSpawnRedFire(random);
  spawnRedFire = 0;
}

int YinHunRules::RandomRoute(engine::Random& random) {
  std::vector<int> candidates(kRouteCandidates.begin(), kRouteCandidates.end());
  // Removes every copy of the route just used twice: after 0, 0 the candidates are 1, 2, 2, so the
  // middle has one chance in three. The next route then differs and the count falls back to 1.
  if (sameRouteTimes == 2) std::erase(candidates, lastRoute);
  const int route = candidates[static_cast<size_t>(random.range(0, static_cast<int>(candidates.size())))];
  sameRouteTimes = route == lastRoute ? sameRouteTimes + 1 : 1;
  lastRoute = route;
  return route;
}

void YinHunRules::CaculateTimeToSpawnRedFire(engine::Random& random) {
  if (redFireIntervalList.empty()) return;
  const int gap = redFireIntervalList[static_cast<size_t>(random.range(0, static_cast<int>(redFireIntervalList.size())))];
  countToSpawnRedFire = gap;
  // Erases one copy only, so that {2, 2, 2, 2} still yields four gaps.
  redFireIntervalList.erase(std::find(redFireIntervalList.begin(), redFireIntervalList.end(), gap));
}

bool YinHunRules::RandomFireColor(engine::Random& random) {
  // The test comes before the decrement, so a gap of 2 gives two whites and then a red.
  if (countToSpawnRedFire != 0) {
    --countToSpawnRedFire;
    return false;
  }
  ++spawnRedFire;
  // The fourth red has used up the pattern. Its gaps sum to 7, 8 or 9 and a missed white ends the
  // run, so the tenth catch comes within these ten whites: with {1, 1, 2, 3}, three more are
  // enough.
  if (spawnRedFire == kLastRed)
    countToSpawnRedFire = kWhitesAfterLastRed;
  else
    CaculateTimeToSpawnRedFire(random);
  ChangeSpawnIntervalAndMoveTime();
  return true;
}

void YinHunRules::ChangeSpawnIntervalAndMoveTime() {
  struct Pace {
    float spawnInterval, fireMoveTime;
  };
  static constexpr Pace kPace[] = {{1.6f, 1.5f}, {1.4f, 1.2f}, {1.3f, 1.1f}, {1.1f, 0.8f}, {1.0f, 0.7f}};
  // The count is already raised here: the first red picks 1.4 s and 1.2 s, and from the fourth on
  // it stays at 1.0 s and 0.7 s.
  const Pace& pace = kPace[std::clamp(spawnRedFire, 0, 4)];
  spawnInterval = pace.spawnInterval;
  fireMoveTime = pace.fireMoveTime;
}

bool YinHunRules::AdvanceSpawnTimer(float dt) {
  ctime += dt;
  if (ctime < spawnInterval) return false;
  // Time beyond the interval is dropped, not carried over: 1.61 s against 1.6 s restarts from 0.
  ctime = 0;
  return true;
}

bool YinHunRules::MoveLeft() {
  if (currentPosition == YinHunGamePosition::Left) return false;
  currentPosition = static_cast<YinHunGamePosition>(lane() - 1);
  return true;
}

bool YinHunRules::MoveRight() {
  if (currentPosition == YinHunGamePosition::Right) return false;
  currentPosition = static_cast<YinHunGamePosition>(lane() + 1);
  return true;
}

bool YinHunRules::CatchWhite() { return ++fireCount >= kWhitesToWin; }

// ---------------------------------------------------------------- the game

void YinHunDeng::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btnLeft", btnLeft);
  r.field("btnRight", btnRight);
  r.field("yinhundeng", yinhundeng);
  r.field("lightEffect", lightEffect);
  r.field("lightFire", lightFire);
  r.field("ghostAni", ghostAni);
  r.field("bg", bg);
  r.field("ghostFire", ghostFire);
  r.field("ghostFireEffect", ghostFireEffect);
  r.field("lampEffect1", lampEffect1);
  r.field("lampEffect2", lampEffect2);
  r.field("burnImg", burnImg);
  r.field("playerSpeed", playerSpeed);
}

void YinHunDeng::awake() {
  PuzzleGame::awake();
  lanternImage_ = RequireComponent<engine::Image>(RequireObject(yinhundeng, "yinhundeng"), "yinhundeng");
  for (const auto& [object, where] : {std::pair{&ghostFire, "ghostFire"}, {&bg, "bg"}, {&lightEffect, "lightEffect"},
                                      {&lightFire, "lightFire"}, {&lampEffect1, "lampEffect1"}, {&lampEffect2, "lampEffect2"}})
    RequireObject(*object, where);
  if (!btnLeft.get()) RejectTemplate("btnLeft", "no Button");
  if (!btnRight.get()) RejectTemplate("btnRight", "no Button");
  if (!ghostFireEffect.get()) RejectTemplate("ghostFireEffect", "no Image");
  if (!ghostAni.get()) RejectTemplate("ghostAni", "no Animator");
  if (!burnImg.get()) RejectTemplate("burnImg", "no Image");
  // The checks above run to the end before this exit, which also keeps the burnImg access below
  // from a null handle.
  if (inert()) return;
  // Replaces any value playerSpeed received through reflection before this point.
  playerSpeed = 0.3f;
  burnMat = burnImg->material;
  if (!burnMat)
    engine::log::error(gameObject()->name() + " template, burnImg: no material; the lantern does not burn away",
                       gameObject()->path());
  EventCenter::AddEventListener(CustomType::GetGhostFire, this, &YinHunDeng::GetFire);
  gameIsSkip = false;
  gameIsPlaying = false;
}

void YinHunDeng::start() {
  if (inert()) return;
  btnLeft->onClick.addListener([this] { OnBtnLeftClicked(); });
  btnRight->onClick.addListener([this] { OnBtnRightClicked(); });
}

void YinHunDeng::onEnable() {
  PuzzleGame::onEnable();
  EventCenter::Emit(CustomType::Play_BgmSound, std::string(kBgm));
}

void YinHunDeng::onDisable() {
  if (!inert()) EndRun();
  EventCenter::Emit(CustomType::Stop_Bgm);
}

void YinHunDeng::update() {
  if (inert()) return;
  const float dt = world().time().deltaTime();
  // The timer stands still while canSpawn is false, so the interval counts from the end of a
  // flight, not from its launch.
  if (canSpawn && rules.AdvanceSpawnTimer(dt)) SpawnFire();
  if (GameFinish) {
    burnValue += 0.2f * dt;  // no upper bound: 1 after 5 s
    SetDissolve(burnValue);
  }
}

// ---------------------------------------------------------------- run

void YinHunDeng::StartGame() {
  if (inert()) return;
  ReportStartOnce();
  bGaming = true;
  canSpawn = true;
  rules.StartRun(engine::randomLogic());
  ShowLaneButtons(true);
  engine::GameObject* background = bg.get();
  background->transform().localScale = {1, 1, 1};
  // An earlier zoom would go on scaling the same background. The new one has eight linear steps of
  // 20 s, 160 s from scale 1 to 9.
  bgSq.kill();
  bgSq = engine::tween::sequence(this);
  for (int zoom = 2; zoom <= 9; ++zoom)
    bgSq.append(engine::tween::scale(background, {float(zoom), float(zoom), 1}, 20).ease(engine::tween::Ease::Linear));
}

void YinHunDeng::SpawnFire() {
  canSpawn = false;
  const int route = rules.RandomRoute(engine::randomLogic());
  const bool red = rules.RandomFireColor(engine::randomLogic());  // a red already flies with its new pace
  // The colour is also the record of the kind: fireIsRed compares it, so a tint to any other value
  // would make a red count as white.
  ghostFireEffect->color = red ? kRed : kWhite;
  PlayEffectSound(kSpawnSound);
  engine::GameObject* fire = ghostFire.get();
  fire->transform().localPosition = kFireStart;
  fire->transform().localScale = {1, 1, 1};
  fire->setActive(true);
  const float flight = rules.fireMoveTime;
  fireSq.kill();
  fireSq = engine::tween::sequence(this);
  fireSq.insert(0, engine::tween::localMove(fire, kRouteEnds[static_cast<size_t>(route)], flight).ease(engine::tween::Ease::Linear))
      .insert(0, engine::tween::scale(fire, {kFireEndScale, kFireEndScale, 1}, flight).ease(engine::tween::Ease::Linear))
      .insertCallback(flight, [this] { FlightEnded(); });
}

void YinHunDeng::FlightEnded() {
  fireSq = {};  // this callback is the flight's last step
  ghostFire->setActive(false);
  if (!fireIsRed())
    GameOver();  // a white missed
  else if (bGaming)
    canSpawn = true;  // a red dodged
}

bool YinHunDeng::fireIsRed() const { return ghostFireEffect->color == kRed; }

void YinHunDeng::GetFire() {
  if (inert() || !bGaming) return;
  // Stops the flight before its last step; otherwise FlightEnded would still run and treat the
  // caught white as missed.
  fireSq.kill();
  if (fireIsRed()) {
    GameOver();
    return;
  }
  const bool won = rules.CatchWhite();
  // Grows from 1.15 at the first catch to 2.5 at the tenth.
  const float glow = 1 + 0.15f * static_cast<float>(rules.fireCount);
  lampEffect2->transform().localScale = {glow, glow, glow};
  if (rules.fireCount == 1) {
    PlayEffectSound(kFirstCatchSound);
    lampEffect1->setActive(true);
    lampEffect2->setActive(true);
  }
  ghostFire->setActive(false);
  canSpawn = true;
  if (!won) return;
  // Takes back the line above the win test, or update would launch another fire. EndRun is not
  // called here: the flight is already stopped and FinishGame stops the zoom.
  canSpawn = false;
  GameFinish = true;
  bGaming = false;
  ShowLaneButtons(false);
  if (LatchFinish()) FinishGame();
}

void YinHunDeng::GameOver() {
  if (!bGaming) return;
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  // Clears bGaming before the delay, so a second loss is ignored and SetToDefault, run from the
  // callback below, does not kill sq, the sequence it is running in.
  EndRun();
  PlayEffectSound(kScareSound);
  ghostAni->setTrigger(kScareTrigger);
  sq = engine::tween::sequence(this).insertCallback(kLossDelay, [this] {
    SetToDefault();
    MaskFalse();
  });
}

void YinHunDeng::EndRun() {
  bGaming = false;
  canSpawn = false;
  ghostFire->setActive(false);
  // The flight goes with the run, so a run started at once never meets the old fire's end.
  fireSq.kill();
  bgSq.kill();
}

void YinHunDeng::OnBtnLeftClicked() {
  if (inert() || !bGaming || !rules.MoveLeft()) return;
  MoveLantern();
}

void YinHunDeng::OnBtnRightClicked() {
  if (inert() || !bGaming || !rules.MoveRight()) return;
  MoveLantern();
}

void YinHunDeng::MoveLantern() {
  // A move still running is not stopped; the new one takes over from where the lantern is.
  sq = engine::tween::sequence(this).append(
      engine::tween::localMoveX(yinhundeng.get(), pos[static_cast<size_t>(rules.lane())], playerSpeed));
}

void YinHunDeng::ShowLaneButtons(bool shown) {
  btnLeft->gameObject()->setActive(shown);
  btnRight->gameObject()->setActive(shown);
}

void YinHunDeng::SetDissolve(float value) {
  if (burnMat) burnMat->setFloat(kDissolve, value);
}

// ---------------------------------------------------------------- reset, skip, finish

void YinHunDeng::SetToDefault() {
  if (!BeginReset()) return;
  // A reset during a run ends it first (as a loss does, without the scare), so no fire, spawn or
  // zoom outlives it; a lane move under way stops where it is.
  if (bGaming) {
    sq.kill();
    EndRun();
  }
  // Comes before the lantern is placed, because lane() must already be the middle: x 5, y -410.
  rules.Reset();
  yinhundeng->transform().localPosition = {pos[static_cast<size_t>(rules.lane())], kLanternY, 0};
  bg->transform().localScale = {1, 1, 1};
  GameFinish = false;
  EventCenter::Emit(CustomType::Active_Start);
  ShowLaneButtons(false);
  lampEffect1->setActive(false);
  lampEffect2->setActive(false);
  burnValue = 0;
  SetDissolve(0);
}

void YinHunDeng::Skip() {
  if (inert() || GameFinish) return;
  if (!BeginSkip()) return;
  GameFinish = true;
  EndRun();
  ShowLaneButtons(false);
  FinishGame();
}

void YinHunDeng::FinishGame() {
  EventCenter::Emit(CustomType::ShowFadeMask, true);
  bgSq.kill();
  Utils::LogError("游戏胜利", gameObject());
  EventCenter::Emit(CustomType::InactiveSkipCheckButton);
  sq = engine::tween::sequence(this);
  // The image fades from 2 s to 3 s, while the burn driven by update reaches 1 at about 5 s, when
  // the panel leaves.
  sq.insert(2, engine::tween::alpha(lanternImage_, 0, 1))
      .insertCallback(2,
                      [this] {
                        lightEffect->setActive(false);
                        lightFire->setActive(false);
                      })
      .insertCallback(kEndingLength, [this] {
        EventCenter::Emit(CustomType::ShowFadeMask, false);
        Leave(LeaveEvents::NearSceneOnly);  // this ending refreshes no return button
        GrantFinish();
      });
  ReportFinish();
}
