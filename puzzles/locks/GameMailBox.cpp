/*
 * Rolls reels of picture symbols and wins when every reel is back on its first symbol. A click
 * slides the reel's object with a tween. When the slide ends, the object jumps back to its
 * starting place, the index in `rules` advances and both pictures are redrawn, so two images can
 * stand for an endless strip. `games`, `btns`, symbols_, firstPos_ and rules.location share one
 * reel index, which awake() sets up before start() draws the random start and connects the
 * buttons.
 */
#include "puzzles/locks/GameMailBox.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"

// An empty list matches too, as all_of is true for an empty range, which is one reason awake()
// rejects an empty `games`.
bool MailBoxRules::Matches() const {
  return std::all_of(location.begin(), location.end(), [](int at) { return at == 0; });
}

// A draw of all zeros is possible but does not win by itself, because the match is only tested
// after a roll.
void MailBoxRules::Radom(engine::Random& random) {
  for (int& at : location) at = random.range(0, kSymbols);
}

void GameMailBox::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("games", games);
  r.field("btns", btns);
  r.field("isWin", isWin);
}

void GameMailBox::awake() {
  PuzzleGame::awake();
  if (games.empty() || games.size() > MailBoxRules::kMaxReels || btns.size() != games.size()) {
    RejectTemplate("games, btns", "one to five reels and as many buttons in the same order are needed");
    return;
  }
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string where = "games[" + std::to_string(i) + "]";
    engine::GameObject* reel = RequireObject(games[i], where);
    if (!btns[i].get()) RejectTemplate("btns[" + std::to_string(i) + "]", "no Button");
    // A skipped reel adds nothing to symbols_ or firstPos_, so later reels would sit at the wrong
    // index. The inert() test after the loop has to stop the setup in that case.
    if (!reel) continue;
    if (reel->childCount() < 2) {
      RejectTemplate(where, "a reel needs two children, the symbol shown and the next");
      continue;
    }
    std::array<engine::Handle<engine::Image>, 2> shown;
    for (size_t k = 0; k < 2; ++k) {
      engine::Image* image = RequireComponent<engine::Image>(reel->child(k), where + " child " + std::to_string(k));
      if (image) shown[k] = image->handleAs<engine::Image>();
    }
    symbols_.push_back(shown);
    firstPos_.push_back(reel->transform().localPosition);
  }
  if (inert()) return;
  rules = MailBoxRules(games.size());
  sprites_ = LoadPicturesByNumber(spriteDir, kFirstPicture, kPictures, gameObject());
  ShowAll();
}

void GameMailBox::start() {
  if (inert()) return;
  rules.Radom(engine::randomLogic());
  ShowAll();
  for (size_t i = 0; i < btns.size(); ++i) btns[i]->onClick.addListener([this, i] { RollReel(i); });
}

void GameMailBox::RollReel(size_t reel) {
  if (inert() || isWin) return;
  // The mask lasts exactly as long as the slide, which keeps a second tap from starting another
  // roll before this one has counted.
  SetMaskTrue(kRollTime);
  PlayEffectSound(kRollSound);
  engine::GameObject* strip = games[reel].get();
  engine::tween::localMoveY(strip, kRollLocalY, kRollTime);
  engine::tween::sequence(this).insertCallback(kRollTime, [this, reel] {
    engine::GameObject* strip = games[reel].get();
    // The tween is ended before the position is restored, since a tween still running could move
    // the strip away again. The match is tested last, on the new index.
    engine::tween::killTweensOf(strip);
    strip->transform().localPosition = firstPos_[reel];
    rules.Roll(reel);
    InitData(reel);
    ChackWin();
  });
}

void GameMailBox::ChackWin() {
  ReportStartOnce();
  if (!rules.Matches()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the reels stay
  isWin = true;
  engine::log::error("游戏成功！", gameObject()->path());
  FinishGame();
}

void GameMailBox::FinishGame() {
  PlayEffectSound(kOpenSound);
  ReportFinish();
  GrantFinish();
}

void GameMailBox::SetToDefault() {
  if (isWin || !BeginReset()) return;
  rules.Radom(engine::randomLogic());
  ShowAll();
}

void GameMailBox::Skip() {
  if (isWin || !BeginSkip()) return;
  rules.Solve();
  ShowAll();
  isWin = true;
  FinishGame();
}

// Child 0 gets the current symbol and child 1 the one after it. For reel 1 at index 4 these are
// pictures 9 and 5; after a roll the index is 0 and they are 5 and 6. Picture 5 thus moves from
// child 1 to child 0 just as the strip jumps back, which hides the jump.
void GameMailBox::InitData(size_t reel) {
  const int at = rules.location[reel];
  const int shown[2] = {MailBoxRules::numList[reel][at], MailBoxRules::numList[reel][MailBoxRules::Next(at)]};
  for (size_t k = 0; k < 2; ++k) {
    engine::Image* image = symbols_[reel][k].get();
    const size_t picture = static_cast<size_t>(shown[k]);
    if (image) ShowPicture(*image, picture < sprites_.size() ? sprites_[picture] : nullptr);
  }
}

void GameMailBox::ShowAll() {
  for (size_t reel = 0; reel < symbols_.size(); ++reel) InitData(reel);
}
