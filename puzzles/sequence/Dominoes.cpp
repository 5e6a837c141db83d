/*
 * Runs a board of gems to be lit in a set order and tiles that turn over to show their backs. A
 * gem press goes through the rules and is judged; a rejected set flashes the gems, while an
 * accepted one turns all the tiles a second later and finishes. A skip joins that same ending. The
 * steps are chained by timed callbacks, and isClick and isNoReset hold off presses and resets
 * during parts of them. isNoTrueGem, which RatTrues sets, lets single tiles be turned afterwards.
 */
#include "puzzles/sequence/Dominoes.h"

#include "core/ContentError.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

DominoesRules::Verdict DominoesRules::Judge() const {
  // Until the set is full the verdict is Lighting, so the loop below compares complete sets,
  // position by position; the right gems in another order are Wrong.
  if (CanLight()) return Verdict::Lighting;
  for (size_t i = 0; i < trueGem.size(); ++i)
    if (nowGem[i] != trueGem[i]) return Verdict::Wrong;
  return Verdict::Right;
}

// ---------------------------------------------------------------- a gem or a tile

namespace {

constexpr float kTurnSeconds = 0.5f;
constexpr float kFaceSwap = 0.1f;  // into the turn, the picture changes and the mirror flips
constexpr float kLitSeconds = 0.5f;
constexpr float kPressPause = 0.6f;
constexpr float kJudgeDelay = 1;   // from the accepted seventh gem to the tiles' turn
constexpr float kFlashDelay = 1;   // from a rejected seventh gem to the flash
constexpr float kFlashSeconds = 1;
constexpr float kResetFlashDelay = 0.1f;
constexpr float kTileShown = 2;    // how long a tile shows its back
constexpr float kCardEndDelay = 2;

}  // namespace

// Null when the object is gone or has no CanvasGroup; callers test for it.
engine::CanvasGroup* Dominoes::Gem::group() const {
  engine::GameObject* o = gem.get();
  return o ? o->getComponent<engine::CanvasGroup>() : nullptr;
}

void Dominoes::Gem::DoFlickerGem(engine::Component& owner, float speed) {
  if (engine::CanvasGroup* g = group()) g->alpha = 1;
  if (engine::GameObject* glow = tx.get()) glow->setActive(true);
  // The callback works on a copy of the record, whose handles are looked up again when it runs.
  Gem self = *this;
  engine::tween::sequence(&owner).insertCallback(speed, [self]() mutable { self.DoFlickerEnd(); });
}

void Dominoes::Gem::DoFlickerEnd() {
  if (engine::CanvasGroup* g = group()) g->alpha = 0;
  if (engine::GameObject* glow = tx.get()) glow->setActive(false);
}

// Here speed is a time in seconds before the turn back, not a rate. With 2, the tile turns from 0
// to 0.5 s, its picture changes at 0.1 s, the turn back starts at 2 s, the front returns at 2.1 s
// and the tile is at rest at 2.5 s. A value below kTurnSeconds would make the two turns overlap.
void Dominoes::Gem::DoRat(engine::Component& owner, float speed) {
  engine::GameObject* o = gem.get();
  if (!o) return;
  engine::tween::localRotate(o, {0, 180, 0}, kTurnSeconds);
  Gem self = *this;
  engine::tween::sequence(&owner).insertCallback(kFaceSwap, [self]() mutable { self.ChangSprite(); });
  engine::tween::sequence(&owner).insertCallback(speed, [self, &owner]() mutable { self.DoRet(owner); });
}

void Dominoes::Gem::ChangSprite() {
  engine::GameObject* o = gem.get();
  if (!o) return;
  if (auto* image = o->getComponent<engine::Image>()) ShowPicture(*image, sprite2);
  // Half a turn about y shows the picture mirrored; the negative x scale cancels that, so the back
  // reads the right way round. ChangSprite2 restores the scale for the front.
  engine::tween::scaleX(o, -1, kFaceSwap);
}

void Dominoes::Gem::DoRet(engine::Component& owner) {
  engine::GameObject* o = gem.get();
  if (!o) return;
  engine::tween::localRotate(o, {0, 0, 0}, kTurnSeconds);
  Gem self = *this;
  engine::tween::sequence(&owner).insertCallback(kFaceSwap, [self]() mutable { self.ChangSprite2(); });
}

void Dominoes::Gem::ChangSprite2() {
  engine::GameObject* o = gem.get();
  if (!o) return;
  if (auto* image = o->getComponent<engine::Image>()) ShowPicture(*image, sprite1);
  engine::tween::scaleX(o, 1, kFaceSwap);
}

// ---------------------------------------------------------------- the board

void Dominoes::reflect(engine::Reflector& r) { PuzzleGame::reflect(r); }

// The three components are required here for the check alone, because later code fetches the
// Button and Image again and uses them untested. location counts from 1: the child at index 0
// becomes location 1, the number handed to rules.Light.
Dominoes::Gem Dominoes::MakeRecord(engine::GameObject* child, size_t index, const std::string& where) {
  const std::string at = where + "[" + std::to_string(index) + "]";
  RequireComponent<engine::Button>(child, at);
  RequireComponent<engine::Image>(child, at);
  RequireComponent<engine::CanvasGroup>(child, at);
  Gem record;
  record.location = static_cast<int>(index) + 1;
  record.gem = child->handle();
  for (size_t c = 0; c < child->childCount(); ++c)
    if (engine::GameObject* glow = child->child(c); glow->name() == "tx") {
      record.tx = glow->handle();
      glow->setActive(false);
    }
  return record;
}

void Dominoes::awake() {
  PuzzleGame::awake();
  engine::GameObject* gems = RequireChild("gem");
  engine::GameObject* tiles = RequireChild("pai");
  if (inert()) return;
  if (gems->childCount() < kMinGems)
    RejectTemplate("\"gem\"", "at least 9 gems are needed, it has " + std::to_string(gems->childCount()));
  if (tiles->childCount() > kMaxTiles)
    RejectTemplate("\"pai\"", "at most 10 tiles have pictures, it has " + std::to_string(tiles->childCount()));
  for (size_t i = 0; i < gems->childCount(); ++i) gemList.push_back(MakeRecord(gems->child(i), i, "\"gem\""));
  for (size_t i = 0; i < tiles->childCount(); ++i) paiList.push_back(MakeRecord(tiles->child(i), i, "\"pai\""));
  // Everything below uses the records' objects and components without testing them, so a rejected
  // template has to stop here.
  if (inert()) return;
  for (Gem& g : gemList) g.DoFlickerEnd();
  for (size_t i = 0; i < paiList.size(); ++i) {
    Gem& tile = paiList[i];
    // Front and back are paired by tile index: tile 3 takes kFirstFront + 3 and kFirstBack + 3.
    // The limit on tiles above keeps these numbers within the pictures.
    tile.sprite1 = LoadPictureByNumber(spriteDir, kFirstFront + static_cast<int>(i), gameObject());
    tile.sprite2 = LoadPictureByNumber(spriteDir, kFirstBack + static_cast<int>(i), gameObject());
    pictures_.push_back(tile.sprite1);
    pictures_.push_back(tile.sprite2);
    // The template names no face: every tile starts on its front (a missing one shows nothing).
    ShowPicture(*tile.gem->getComponent<engine::Image>(), tile.sprite1);
  }
}

void Dominoes::start() {
  if (inert()) return;
  for (size_t i = 0; i < gemList.size(); ++i)
    gemList[i].gem->getComponent<engine::Button>()->onClick.addListener([this, i] { OnGemPress(i); });
  for (size_t i = 0; i < paiList.size(); ++i)
    paiList[i].gem->getComponent<engine::Button>()->onClick.addListener([this, i] { OnPaiPress(i); });
}

void Dominoes::onDestroy() {
  PuzzleGame::onDestroy();
  // The records drop their sprite pointers before the pictures are released.
  for (Gem& tile : paiList) tile.sprite1 = tile.sprite2 = nullptr;
  ReleasePictures(pictures_, spriteDir);
}

// Missing data or a task list that does not parse counts as not done, so a content error keeps the
// gems shut instead of escaping from a click.
bool Dominoes::StartTasksDone() const {
  if (!miniGameData) return false;
  try {
    return SaveManager::currentData.IsTasksAllFinished(Extension::ParseString2ListInt(miniGameData->startTask));
  } catch (const FormatError& e) {
    engine::log::error("MiniGame " + std::to_string(miniGameData->index) + " startTask \"" + miniGameData->startTask +
                           "\" does not parse (" + e.what() + "); the gems stay shut",
                       gameObject()->path());
    return false;
  }
}

// ---------------------------------------------------------------- gems

void Dominoes::OnGemPress(size_t gem) {
  if (inert() || finishLatched()) return;
  if (!StartTasksDone()) {
    UIManager::ShowTip(kNotComplete);
    return;
  }
  // A press during the pause or the flash, or with the set already full, is dropped without a tip.
  if (!isClick || !rules.CanLight()) return;
  isClick = false;
  PlayEffectSound(kGemSound);
  rules.Light(gemList[gem].location);
  gemList[gem].DoFlickerGem(*this, kLitSeconds);
  // The pause outlasts the gem's 0.5 s of light by 0.1 s, so one gem is dark again before the next
  // press is taken.
  engine::tween::sequence(this).insertCallback(kPressPause, [this] { isClick = true; });
  ChacketGem();
}

void Dominoes::ChacketGem() {
  ReportStartOnce();
  switch (rules.Judge()) {
    case DominoesRules::Verdict::Lighting: return;
    case DominoesRules::Verdict::Wrong: UIManager::ShowTip(kWrongOrder); break;
    case DominoesRules::Verdict::Right:
      // The latch from here on keeps a skip, a reset or a gem out of the second before the turn.
      if (PassClueGate(OnClueMissing::Nothing)) {
        ScheduleTurn();
        return;
      }
      // The right order without the clue leaves the switch here and is rejected like a wrong one.
      break;
  }
  Rejected();
}

void Dominoes::Rejected() {
  // Holds off SetToDefault until the flash is over: one second of waiting and one of flashing, two
  // in all.
  isNoReset = false;
  rules.Clear();
  engine::tween::sequence(this).insertCallback(kFlashDelay, [this] { AllGemRat(); });
  // Despite its name, this flag is true after an accepted order has turned the tiles; false leaves
  // turning to the kFlipTask test.
  isNoTrueGem = false;
}

void Dominoes::AllGemRat() {
  for (Gem& g : gemList) {
    g.DoFlickerEnd();
    g.DoFlicker();
  }
  isClick = false;
  // Presses and resets come back together when the flash ends, whether a rejection or a reset
  // began it.
  engine::tween::sequence(this).insertCallback(kFlashSeconds, [this] {
    for (Gem& g : gemList) g.DoFlickerEnd();
    isNoReset = true;
    isClick = true;
  });
}

// ---------------------------------------------------------------- tiles

void Dominoes::PlayAudioSource() {
  PlayEffectSound(kCardSound);
  // kCardEndDelay equals kTileShown, so the closing sound comes as the tile starts to turn back;
  // change the two together.
  engine::tween::sequence(this).insertCallback(kCardEndDelay, [] { PlayEffectSound(kCardEndSound); });
}

void Dominoes::OnPaiPress(size_t tile) {
  // The finish latch is not tested here, so tiles can still be turned after the puzzle is
  // finished.
  if (inert()) return;
  Gem& record = paiList[tile];
  const bool mayFlip = SaveManager::currentData.IsTaskFinished(kFlipTask);
  // The first tile can be fully transparent. Until the flip task is done, a press on it then just
  // reveals it; the next press falls through to the test below.
  if (!mayFlip && tile == 0) {
    if (engine::CanvasGroup* g = record.group(); g && g->alpha == 0) {
      g->alpha = 1;
      PlayEffectSound(kRevealSound);
      return;
    }
  }
  if (mayFlip || isNoTrueGem) {
    record.DoRat(*this, kTileShown);
    PlayAudioSource();
    return;
  }
  UIManager::ShowTip(kCarved);
}

void Dominoes::ScheduleTurn() { invoke("RatTrues", kJudgeDelay, [this] { RatTrues(); }); }

// The common ending of an accepted order and a skip. The grants and the report go out as the tiles
// start to turn, not when they are back.
void Dominoes::RatTrues() {
  PlayAudioSource();
  for (Gem& tile : paiList) tile.DoRat(*this, kTileShown);
  isNoTrueGem = true;
  FinishGame();
}

// ---------------------------------------------------------------- reset, skip, finish

void Dominoes::SetToDefault() {
  // A reset during the flash or the accepted order's ending does nothing; it never clears the
  // base's flags, so the start goes out once however often the order is reset.
  if (inert() || finishLatched() || !isNoReset) return;
  // The lit gems are forgotten at once, but another reset is refused for about 1.1 s: 0.1 s until
  // the flash and 1 s of flashing.
  rules.Clear();
  engine::tween::sequence(this).insertCallback(kResetFlashDelay, [this] { AllGemRat(); });
  UIManager::ShowTip(kResetDone);
  isNoReset = false;
}

void Dominoes::Skip() {
  if (inert()) return;
  // Unlike a plain skip, this one needs the clue; without it the player gets the tip and nothing
  // changes.
  if (!ClueGateOpen()) {
    UIManager::ShowClueNotFoundTip();
    return;
  }
  if (isWin) return;
  if (!BeginSkip()) return;  // an accepted order is on its way: that ending stands
  // Fills in the right order in the rules, so the board's state agrees with the ending that
  // follows.
  rules.Solve();
  // The judge of the solved order, through the latch the skip holds already.
  ReportStartOnce();
  ScheduleTurn();
  isWin = true;
}

void Dominoes::FinishGame() {
  GrantFinish();
  ReportFinish();
}
