/*
 * Runs a lock of four pictures that are put in order by exchanging two at a time. awake checks the
 * scene references and loads the pictures, start ties the buttons to OnCircleClick, and a second
 * tap on a different slot goes through exchange, redraw and judgement. The order lives in
 * rules.currentOrders, and ShowPictures copies it to the images, so a change to the rules has to
 * be followed by that call. A solved lock and a skip meet in PlayUnlock, which raises gameFinished
 * before its timed ending starts.
 */
#include "puzzles/arrangement/GameLock.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/Utils.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"

// ---------------------------------------------------------------- rules

void GameLockRules::RandomOrder(engine::Random& random) {
  do {
    std::vector<int> pool{0, 1, 2, 3};
    for (int& slot : currentOrders) {
      // The draw is an index into what is left of the pool, not a picture value, so no value is
      // dealt twice. From {0, 1, 2, 3} a draw of 2 deals 2 and leaves {0, 1, 3}; a second draw of
      // 2 then deals 3.
      const int at = random.range(0, static_cast<int>(pool.size()));
      slot = pool.at(static_cast<size_t>(at));
      pool.erase(pool.begin() + at);
    }
  } while (Solved());
}

bool GameLockRules::Solved() const {
  for (int i = 0; i < kSlots; ++i)
    if (currentOrders[static_cast<size_t>(i)] != i) return false;
  return true;
}

// ---------------------------------------------------------------- the puzzle

void GameLock::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("KWImages", KWImages);
  r.field("buttons", buttons);
  r.field("ani", ani);
  r.field("selectedImg", selectedImg);
  r.field("currentSelectIndex", currentSelectIndex);
  r.field("gameFinished", gameFinished);
}

void GameLock::awake() {
  PuzzleGame::awake();
  // The loop below uses one index for both lists, so unequal sizes have to end here.
  if (KWImages.size() != GameLockRules::kSlots || buttons.size() != KWImages.size()) {
    RejectTemplate("KWImages, buttons", "four quarter images and four buttons in slot order are needed");
    return;
  }
  for (size_t i = 0; i < KWImages.size(); ++i) {
    const std::string where = "KWImages[" + std::to_string(i) + "]";
    if (KWImage* quarter = KWImages[i].get()) {
      RequireComponent<engine::PolygonCollider2D>(quarter->gameObject(), where);
    } else {
      RejectTemplate(where, "no KWImage");
    }
    if (!buttons[i].get()) RejectTemplate("buttons[" + std::to_string(i) + "]", "no Button");
  }
  if (!ani.get()) RejectTemplate("ani", "no Animator");
  if (!selectedImg.get()) RejectTemplate("selectedImg", "no Image");
  if (inert()) return;
  currentSelectIndex = -1;
  ClearSelection();
  sprites_ = LoadPicturesByNumber(spriteDir, kFirstPicture, GameLockRules::kSlots, gameObject());
}

void GameLock::start() {
  if (inert()) return;
  // The index is captured by value, so a listener keeps its own slot after the loop has moved on.
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i]->onClick.addListener([this, i] { OnCircleClick(static_cast<int>(i)); });
}

void GameLock::OnCircleClick(int slot) {
  if (inert() || slot < 0 || slot >= GameLockRules::kSlots) return;
  // A solved lock only lets go of a selection: no start report for an attempt that is over.
  if (gameFinished) {
    ClearSelection();
    return;
  }
  ReportStartOnce();
  if (slot == currentSelectIndex) {
    ClearSelection();
    return;
  }
  if (currentSelectIndex < 0) {
    currentSelectIndex = slot;
    engine::GameObject* mark = selectedImg->gameObject();
    mark->setActive(true);
    // The angle is set outright rather than added, so the mark's previous position does not
    // matter: slot 2 gives -180 degrees.
    mark->transform().localRotation = engine::Quat::fromEulerZ(-90.0f * static_cast<float>(slot));
    return;
  }
  PlayEffectSound(kExchangeSound);
  // The exchange has to come before ClearSelection, which sets currentSelectIndex to -1; Exchange
  // would then throw from at().
  rules.Exchange(currentSelectIndex, slot);
  ShowPictures();
  ClearSelection();
  JudgeGameCondition();
}

void GameLock::JudgeGameCondition() {
  if (!rules.Solved()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the pictures stay solved
  PlayUnlock();
}

void GameLock::PlayUnlock() {
  // Raised before the wait, so a tap during the ending meets the finished branch of OnCircleClick
  // and cannot exchange pictures.
  gameFinished = true;
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::tween::sequence(this)
      .insertCallback(kUnlockAt,
                      [this] {
                        ani->setTrigger(kUnlockTrigger);
                        Utils::LogError("游戏完成", gameObject());
                      })
      .insertCallback(kCloseAt, [this] {
        FinishGame();
        Leave(LeaveEvents::NearSceneOnly);
        MaskFalse();
      });
}

void GameLock::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void GameLock::SetToDefault() {
  if (!BeginReset()) return;  // clears both flags, so a later solve is not reported as a skip
  gameFinished = false;
  ClearSelection();
  rules.RandomOrder(engine::randomLogic());
  ShowPictures();
}

void GameLock::Skip() {
  if (!BeginSkip()) return;  // sets gameIsSkip: the finish goes out as skipped
  ClearSelection();
  rules.Solve();
  ShowPictures();
  PlayUnlock();
}

void GameLock::ClearSelection() {
  currentSelectIndex = -1;
  if (engine::Image* mark = selectedImg.get()) mark->gameObject()->setActive(false);
}

void GameLock::ShowPictures() {
  for (size_t i = 0; i < KWImages.size(); ++i) {
    KWImage* quarter = KWImages[i].get();
    if (!quarter) continue;
    // The bounds test matters when fewer pictures were loaded than there are quarters, or none
    // because awake stopped early.
    const auto value = static_cast<size_t>(rules.currentOrders[i]);
    quarter->sprite = value < sprites_.size() ? sprites_[value] : nullptr;
    // A missing picture shows nothing, but its quarter still takes taps inside its outline.
    Extension::SetAlpha(quarter, quarter->sprite ? 1.0f : 0.0f);
  }
}
