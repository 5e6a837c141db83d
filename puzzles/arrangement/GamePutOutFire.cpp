/*
 * Runs a puzzle in which fires must be put out in a set order. A tap records the fire in rules at
 * once and starts the water, steam and shrinking flame, and ChackWin tests the order so far after
 * a delay. A wrong fire, a missing clue and a reset lead to NewResetGame, which relights the fires
 * after a wait; a win and a skip fade the fires out and finish. isWin also serves as the lock
 * during relighting, so it does not by itself mean that the puzzle is solved.
 */
#include "puzzles/arrangement/GamePutOutFire.h"

#include <algorithm>
#include <string>

#include "core/EventCenter.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "story/fades/NewTranSparency.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

bool PutOutFireRules::IsOut(int fire) const { return std::find(numList.begin(), numList.end(), fire) != numList.end(); }

// A fire enters the list at most once, in the order poured, which is what Check compares.
bool PutOutFireRules::Pour(int fire) {
  if (IsOut(fire)) return false;
  numList.push_back(fire);
  return true;
}

PutOutFireRules::Verdict PutOutFireRules::Check() const {
  // The fires so far must be the beginning of winList, so a mistake shows at the first wrong fire
  // and not at the end. The size test comes first because std::equal reads as many entries of
  // winList as numList has.
  if (numList.size() > winList.size() || !std::equal(numList.begin(), numList.end(), winList.begin())) return Verdict::Wrong;
  return numList.size() == winList.size() ? Verdict::Win : Verdict::GoOn;
}

// ---------------------------------------------------------------- the puzzle

void GamePutOutFire::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("games", games);
  r.field("water", water);
  r.field("particles", particles);
  r.field("smokes", smokes);
  r.field("isWin", isWin);
}

void GamePutOutFire::awake() {
  PuzzleGame::awake();
  if (engine::GameObject* fires = RequireObject(games, "games")) {
    RequireComponent<engine::CanvasGroup>(fires, "games");
    gamesFade_ = RequireComponent<NewTranSparency>(fires, "games");
    if (fires->childCount() != PutOutFireRules::kFires)
      RejectTemplate("games", "six fires are needed, not " + std::to_string(fires->childCount()));
    for (size_t f = 0; f < fires->childCount(); ++f) {
      engine::GameObject* fire = fires->child(f);
      RequireComponent<engine::Button>(fire, "games/" + fire->name());
      // The child order sets the index that fireList, particles and smokes share, so flame and
      // smoke f must belong to child f.
      fireList.push_back({fire->handle(), static_cast<int>(f), false});
    }
  }
  RequireObject(water, "water");
  if (particles.size() != PutOutFireRules::kFires || smokes.size() != PutOutFireRules::kFires) {
    RejectTemplate("particles, smokes", "one flame and one smoke per fire are needed");
    return;
  }
  for (size_t f = 0; f < PutOutFireRules::kFires; ++f) {
    RequireObject(particles[f], "particles[" + std::to_string(f) + "]");
    RequireObject(smokes[f], "smokes[" + std::to_string(f) + "]");
  }
}

void GamePutOutFire::Init(int id) {
  PuzzleGame::Init(id);
  ChackFinish();
}

// Puts a puzzle whose tasks are already done straight into its end state, without sounds, reports
// or grants. Running tweens are stopped first, since one left on a flame would go on writing its
// scale.
void GamePutOutFire::ChackFinish() {
  if (inert() || !FinishTasksDone()) return;
  isWin = true;
  games->getComponent<engine::CanvasGroup>()->alpha = 0;
  for (size_t f = 0; f < fireList.size(); ++f) {
    engine::GameObject* flame = particles[f].get();
    engine::tween::killTweensOf(flame);
    flame->transform().localScale = {0, 0, 1};
    fireList[f].isPutFire = true;
  }
}

void GamePutOutFire::start() {
  if (inert()) return;
  for (size_t f = 0; f < fireList.size(); ++f)
    fireList[f].go->getComponent<engine::Button>()->onClick.addListener([this, f] { OnBtnClick(static_cast<int>(f)); });
}

void GamePutOutFire::OnBtnClick(int fire) {
  // The IsOut test is why the result of Pour can be ignored below: a fire that gets that far is
  // not in the list yet.
  if (inert() || isWin || fire < 0 || fire >= static_cast<int>(fireList.size()) || rules.IsOut(fire)) return;
  const size_t f = static_cast<size_t>(fire);
  SetMaskTrue(kPourMask);
  PlayEffectSound(kWaterSound);
  PlayEffectSound(kSteamSound);
  engine::GameObject* jug = water.get();
  jug->setWorldPosition(fireList[f].go->worldPosition());
  // The rise is added after the world position is set; the other way round it would be
  // overwritten.
  jug->transform().localPosition.y += kWaterRise;
  jug->setActive(true);
  rules.Pour(fire);
  fireList[f].isPutFire = true;
  ScaleFlame(f, {0, 0, 1}, kShrinkSeconds);
  smokes[f]->setActive(true);
  engine::tween::sequence(this)
      .insertCallback(kCheckDelay, [this] { ChackWin(); })
      .insertCallback(kSmokeSeconds, [this, f] {
        if (engine::GameObject* smoke = smokes[f].get()) smoke->setActive(false);
      });
}

void GamePutOutFire::ChackWin() {
  // A test left from an attempt that ended before it (a skip, a wrong fire, the win) has nothing
  // to test: the skip's latch stands, and so does the skip flag it set.
  if (inert() || isWin || finishLatched()) return;
  ReportStartOnce();
  switch (rules.Check()) {
    case PutOutFireRules::Verdict::Wrong:
      engine::log::error(kWrongOrder, gameObject()->path());
      // Locks out taps, resets and skips while the fires relight; the delayed callback in
      // NewResetGame takes the lock off again.
      isWin = true;
      NewResetGame(true);
      return;
    case PutOutFireRules::Verdict::GoOn:
      MaskFalse();
      return;
    case PutOutFireRules::Verdict::Win:
      MaskFalse();
      // The gate is told to do nothing itself when the clue is missing, because the branch below
      // does its own reset.
      if (!PassClueGate(OnClueMissing::Nothing)) {
        // The fires burn again, so the attempt can be made anew once the clue is found.
        isWin = true;
        NewResetGame(false);
        return;
      }
      engine::log::error("游戏成功！", gameObject()->path());
      isWin = true;
      gamesFade_->BeginOut(kFadeSeconds, 0);
      FinishGame();
      return;
  }
}

// Callers set isWin first, and it stays set until the delayed callback here clears it. Calling
// this without the lock would let taps in during the wait, and the callback would then relight
// fires poured in the meantime.
void GamePutOutFire::NewResetGame(bool wrongOrder) {
  // Named with its class to reach the base version; the override here would start another reset.
  MiniGameBase::SetToDefault();
  // Fires still burning flare up to 1.5 by 2 during the wait, while those put out stay at zero.
  // The isPutFire flags tell them apart, so they are cleared only at the relighting.
  for (size_t f = 0; f < fireList.size(); ++f)
    if (!fireList[f].isPutFire) ScaleFlame(f, {1.5f, 2, 1}, kFlareSeconds);
  rules.Relight();
  if (wrongOrder) UIManager::ShowTip(kWrongOrder);
  engine::tween::sequence(this).insertCallback(kRelightDelay, [this] {
    isWin = false;
    EventCenter::Emit(CustomType::Active_Start);
    for (size_t f = 0; f < fireList.size(); ++f) {
      ScaleFlame(f, {1, 1, 1}, kRelightSeconds);
      fireList[f].isPutFire = false;
    }
  });
}

void GamePutOutFire::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void GamePutOutFire::SetToDefault() {
  // Nothing to relight once won, skipped, opened done, or while relighting already.
  if (inert() || isWin || !BeginReset()) return;
  // Set after BeginReset has agreed, so a refused reset does not leave the puzzle locked.
  isWin = true;
  NewResetGame(false);
}

void GamePutOutFire::Skip() {
  // Refused while relighting after a wrong fire, and once won or opened done.
  if (inert() || isWin || !BeginSkip()) return;
  isWin = true;
  SetMaskTrue(kSkipMask);
  for (size_t f = 0; f < fireList.size(); ++f) {
    ScaleFlame(f, {0, 0, 1}, kSkipShrinkSeconds);
    fireList[f].isPutFire = true;
  }
  // Waits for the flames to reach zero before the group fades and the finish is reported.
  engine::tween::sequence(this).insertCallback(kSkipShrinkSeconds, [this] {
    gamesFade_->BeginOut(kFadeSeconds, 0);
    FinishGame();
  });
}

void GamePutOutFire::ScaleFlame(size_t fire, engine::Vec3 to, float seconds) {
  engine::GameObject* flame = particles[fire].get();
  if (!flame) return;
  // A flame may still be shrinking, flaring or relighting. Without this, two tweens would write
  // the same scale and the older one could undo the new goal.
  engine::tween::killTweensOf(flame);
  engine::tween::scale(flame, to, seconds);
}
