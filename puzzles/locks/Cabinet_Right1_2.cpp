/*
 * Turns coins through their faces until the pictures shown match the wanted ones, then burns a
 * paper seal. A tap changes the face in rules and redraws at once, while the test in IsWin waits
 * for the rotation to end. A match that passes the clue gate and a skip both go to GameFinish,
 * which starts the burn, schedules WaitSecond and reports. The coins' rotation is only for show:
 * rules.ints decides what is displayed and tested.
 */
#include "puzzles/locks/Cabinet_Right1_2.h"

#include "core/Utils.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"

// ---------------------------------------------------------------- rules

void CoinLockRules::Turn(size_t coin) {
  int& face = ints.at(coin);
  // The last valid face is kFaces - 1; one step beyond it returns to face 0.
  face = face + 1 > kFaces - 1 ? 0 : face + 1;
}

bool CoinLockRules::Matches() const {
  // Compares the pictures the faces stand for, not the face indices, because each coin has its own
  // list in numList.
  for (size_t k = 0; k < kCoins; ++k)
    if (Picture(k) != money[k]) return false;
  return true;
}

void CoinLockRules::Solve() {
  // Looks up the face that carries the wanted picture. A coin whose list lacks it keeps its
  // present face, and if two faces carry it the later one is taken.
  for (size_t k = 0; k < kCoins; ++k)
    for (int face = 0; face < kFaces; ++face)
      if (numList[k][static_cast<size_t>(face)] == money[k]) ints[k] = face;
}

// ---------------------------------------------------------------- the lock

void Cabinet_Right1_2::awake() {
  PuzzleGame::awake();
  if (auto* door = RequireComponent<engine::Button>(RequireChild("btn_door"), "\"btn_door\""))
    btn_door = door->handleAs<engine::Button>();
  for (size_t k = 0; k < CoinLockRules::kCoins; ++k) {
    const std::string coinName = "money_" + std::to_string(k + 1);
    const std::string picture = coinName + "/img_" + std::to_string(k + 1);
    if (auto* button = RequireComponent<engine::Button>(RequireChild(coinName), "\"" + coinName + "\""))
      _btns[k] = button->handleAs<engine::Button>();
    if (auto* image = RequireComponent<engine::Image>(RequireChild(picture), "\"" + picture + "\""))
      _imgs[k] = image->handleAs<engine::Image>();
  }
  if (auto* seal = RequireComponent<engine::Image>(RequireChild("paper"), "\"paper\"")) {
    img_paper = seal->handleAs<engine::Image>();
    if (!seal->material) RejectTemplate("\"paper\"", "no material to burn (\"_dissolve\")");
  }
  if (inert()) return;
  _sprites = LoadPicturesByNumber(spriteDir, kFirstPicture, kPictures, gameObject());
  // Needs _sprites from the line above; with an empty list ShowFaces would disable the coin
  // images.
  ShowFaces();
}

void Cabinet_Right1_2::start() {
  if (inert()) return;
  for (size_t k = 0; k < _btns.size(); ++k) _btns[k]->onClick.addListener([this, k] { OnChangeTextCallBack(k); });
  btn_door->onClick.addListener([this] { OnDoorCallBack(); });
}

// The coins are left as they were: only the seal is made whole and the lock sound played.
void Cabinet_Right1_2::onEnable() {
  if (inert()) return;
  SetDissolve(img_paper.get(), 0);
  PlayEffectSound(kLockSound);
}

void Cabinet_Right1_2::onDestroy() {
  PuzzleGame::onDestroy();
  ReleasePictures(_sprites, spriteDir);
}

engine::GameObject* Cabinet_Right1_2::coin(size_t index) const {
  engine::Button* button = index < _btns.size() ? _btns[index].get() : nullptr;
  return button ? button->gameObject() : nullptr;
}

void Cabinet_Right1_2::OnChangeTextCallBack(size_t index) {
  if (inert() || finishLatched() || index >= CoinLockRules::kCoins) return;
  SetMaskTrue(kTurnMask);
  PlayEffectSound(kTurnSound);
  rules.Turn(index);
  ShowFaces();
  engine::GameObject* turned = coin(index);
  const float z = turned->transform().localRotation.eulerZ();
  // The target is relative to the coin's present angle, so quarter turns add up: 0 goes to -90 and
  // the next tap aims 90 degrees further. IsWin hangs on completion, so a turn killed by StopTurns
  // is not meant to reach it.
  engine::tween::rotate(turned, {0, 0, z - 90}, kTurnTime).onComplete([this] { IsWin(); });
  Utils::Log("第" + std::to_string(index) + "个铜板到第" + std::to_string(rules.ints[index]) + "个字了");
}

void Cabinet_Right1_2::IsWin() {
  // Once won or skipped, a turn that completes later tests nothing.
  if (inert() || finishLatched()) return;
  // The start is reported when the first turn ends, before the match test, so it precedes the
  // finish report even if that turn solves the lock.
  ReportStartOnce();
  if (!rules.Matches()) return;
  if (!PassClueGate(OnClueMissing::Nothing)) return;  // the coins keep their faces
  GameFinish();
}

void Cabinet_Right1_2::GameFinish() {
  SetMaskTrue(2);
  // Only the indices go back here. Calling ShowFaces after this would replace the solution on
  // screen with the starting faces.
  rules.Reset();  // the pictures keep showing the solution
  burn.Start();
  engine::tween::sequence(this)
      .insertCallback(0.5f, [] { PlayEffectSound(kFireSound); })
      .insertCallback(1.5f, [this] { WaitSecond(); });
  // The report goes out at once, while FinishGame waits for WaitSecond at 1.5 s, inside the 2 s
  // mask.
  ReportFinish();
}

void Cabinet_Right1_2::WaitSecond() {
  if (engine::Image* seal = img_paper.get()) seal->gameObject()->setActive(false);
  PlayEffectSound(kDoorSound);
  FinishGame();
  Leave();
  // The seal object was deactivated above, so restoring the whole paper here does not show on
  // screen.
  SetDissolve(img_paper.get(), 0);
}

void Cabinet_Right1_2::update() {
  if (!burn.isBurn) return;
  if (burn.Advance(world().time().deltaTime())) Utils::Log("几秒" + FloatToText(burn.time));
  SetDissolve(img_paper.get(), burn.Shown());
}

void Cabinet_Right1_2::SetToDefault() {
  if (!BeginReset()) return;
  // Turns are stopped before the faces change, so that no earlier turn completes and tests the
  // reset coins.
  StopTurns();
  rules.Reset();
  ShowFaces();
}

void Cabinet_Right1_2::Skip() {
  if (!BeginSkip()) return;
  StopTurns();
  rules.Solve();
  // Must come before GameFinish, which resets the indices and would leave nothing of the solution
  // to draw.
  ShowFaces();
  GameFinish();
}

void Cabinet_Right1_2::StopTurns() {
  // A turn under way stops where it is and tests nothing; the coins stand upright again.
  for (size_t k = 0; k < CoinLockRules::kCoins; ++k) {
    engine::GameObject* turned = coin(k);
    if (!turned) continue;
    engine::tween::killTweensOf(turned);
    turned->transform().localRotation = engine::Quat::fromEulerZ(0);
  }
}

void Cabinet_Right1_2::ShowFaces() {
  for (size_t k = 0; k < _imgs.size(); ++k) {
    engine::Image* image = _imgs[k].get();
    if (!image) continue;
    // The picture number is used directly as an index into _sprites. The cast makes a negative
    // number very large, so the range test below turns it into a missing picture.
    const size_t picture = static_cast<size_t>(rules.Picture(k));
    image->sprite = picture < _sprites.size() ? _sprites[picture] : nullptr;
    // A missing picture leaves its coin bare rather than a blank plate.
    image->setEnabled(image->sprite != nullptr);
  }
}
