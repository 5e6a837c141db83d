/*
 * Runs a puzzle of cushions moved between stacks, where only the top one can be taken. The rules
 * struct holds the stacks as lists of kinds plus the selected stack, and the scene is redrawn from
 * it rather than changed piece by piece. A tap goes to OnTap, whose answer decides whether to
 * redraw only the highlights or also the stacks and then check for a win. Reset and skip rewrite
 * the rules and use the same redraw. The slots, layout and pictures prepared in awake must exist
 * before the first redraw.
 */
#include "puzzles/arrangement/GameCattailHassock.h"

#include <algorithm>

#include "core/ContentError.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "puzzles/common/PuzzlePictures.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

CattailHassockRules::Layout CattailHassockRules::Radum(engine::Random& random) {
  std::vector<int> pool(numberList.begin(), numberList.end());
  Layout layout;
  size_t stack = 0;
  layout[stack].push_back(kBottomKind);
  for (int k = 0; k < static_cast<int>(numberList.size()); ++k) {
    const int left = static_cast<int>(pool.size());
    // The clamp keeps the index inside the pool even if the draw came out as left itself; with
    // twelve kinds left the index runs from 0 to 11.
    const int index = std::clamp(random.range(0, left), 0, left - 1);
    layout[stack].push_back(pool[static_cast<size_t>(index)]);
    // Drawing without putting back keeps four cushions of each kind: four of 0, 2 and 3 from the
    // pool and four of kind 1 at the bottoms, exactly what four stacks of 1, 0, 3, 2 need. Draws 0
    // to 3 go to the first stack, 4 to 6 to the second, 7 to 9 to the third, and 10 and 11 to the
    // last.
    pool.erase(pool.begin() + index);
    // After the draws 3, 6 and 9 the next stack begins; draw 11 closes the last one.
    if ((k == 3 || k == 6 || k == 9) && stack + 1 < kStacks) layout[++stack].push_back(kBottomKind);
  }
  return layout;
}

CattailHassockRules::Tap CattailHassockRules::OnTap(size_t stack) {
  if (target < 0) {
    target = static_cast<int>(stack);
    return Tap::Select;
  }
  Stack& from = chList[static_cast<size_t>(target)];
  if (&from == &chList[stack]) {
    target = -1;
    return Tap::Deselect;
  }
  Stack& to = chList[stack];
  // Tested before anything is taken off, so a refused move loses no cushion.
  if (to.size() >= limit) return Tap::Full;
  // An empty stack can be selected too. Nothing is moved then, but the selection still ends and
  // the answer is still Move, so the caller plays the sound and checks.
  if (!from.empty()) {
    to.push_back(from.back());
    from.pop_back();
  }
  target = -1;
  return Tap::Move;
}

bool CattailHassockRules::Matches() const {
  return std::all_of(chList.begin(), chList.end(), [](const Stack& s) {
    // The size test guards std::equal, which reads as many entries of the stack as winList has.
    // Longer stacks pass this test, but sixteen cushions with at least four in each of four stacks
    // leave exactly four everywhere.
    return s.size() >= winList.size() && std::equal(winList.begin(), winList.end(), s.begin());
  });
}

void CattailHassockRules::Solve() {
  for (Stack& s : chList) s.assign(winList.begin(), winList.end());
  target = -1;
}

// ---------------------------------------------------------------- the puzzle

void GameCattailHassock::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("game", game);
  r.field("btnList", btnList);
  r.field("isWin", isWin);
}

void GameCattailHassock::awake() {
  PuzzleGame::awake();
  engine::GameObject* stacks = RequireObject(game, "game");
  if (btnList.size() != CattailHassockRules::kStacks) RejectTemplate("btnList", "one button per stack (four) is needed");
  for (size_t i = 0; i < btnList.size(); ++i)
    if (!btnList[i].get()) RejectTemplate("btnList[" + std::to_string(i) + "]", "no Button");
  if (!stacks) return;
  if (stacks->childCount() != CattailHassockRules::kStacks) {
    RejectTemplate("game", "four stacks are needed, not " + std::to_string(stacks->childCount()));
    return;
  }
  for (size_t s = 0; s < CattailHassockRules::kStacks; ++s) {
    engine::GameObject* stack = stacks->child(s);
    const std::string where = "game/" + stack->name();
    if (stack->childCount() < CattailHassockRules::limit) {
      RejectTemplate(where, "at least five slots are needed, not " + std::to_string(stack->childCount()));
      // Goes on with the next stack, so one pass reports every faulty stack.
      continue;
    }
    for (size_t j = 0; j < stack->childCount(); ++j) {
      engine::GameObject* slot = stack->child(j);
      const std::string at = where + "/" + slot->name();
      RequireComponent<engine::Image>(slot, at);
      if (slot->childCount() == 0) RejectTemplate(at, "no highlight (child 0)");
      slots_[s].push_back(slot->handle());
    }
  }
  if (inert()) return;
  rules.typeList = CattailHassockRules::Radum(engine::randomLogic());
  // A copy: moves change chList only, and typeList stays as drawn so that Reset can return to it.
  rules.chList = rules.typeList;
  spriteList_ = LoadPicturesByNumber(spriteDir, kFirstPicture, CattailHassockRules::kKinds, gameObject());
  ShowStacks();
  ShowSelection();
}

void GameCattailHassock::start() {
  if (inert()) return;
  for (size_t i = 0; i < btnList.size(); ++i) btnList[i]->onClick.addListener([this, i] { OnBtnClick(static_cast<int>(i)); });
}

void GameCattailHassock::OnBtnClick(int stack) {
  if (inert() || isWin || stack < 0 || stack >= static_cast<int>(CattailHassockRules::kStacks)) return;
  switch (rules.OnTap(static_cast<size_t>(stack))) {
    case CattailHassockRules::Tap::Select:
    case CattailHassockRules::Tap::Deselect:
      ShowSelection();
      return;
    case CattailHassockRules::Tap::Full:
      engine::log::error("放满了！", gameObject()->path());
      return;
    case CattailHassockRules::Tap::Move:
      PlayEffectSound(kMoveSound);
      ShowStacks();
      ShowSelection();
      ChackWin();
      return;
  }
}

void GameCattailHassock::ChackWin() {
  if (inert() || isWin) return;
  ReportStartOnce();
  if (!rules.Matches()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the stacks stay
  // Set before the delayed leave, so taps and skips during that second are ignored.
  isWin = true;
  engine::log::error("游戏成功！", gameObject()->path());
  FinishGame();
  engine::tween::sequence(this).insertCallback(kLeaveDelay, [this] { RetScene(); });
}

void GameCattailHassock::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void GameCattailHassock::SetToDefault() {
  if (!BeginReset()) return;
  ShowResetTip();
  rules.Reset();
  ShowStacks();
  ShowSelection();
}

void GameCattailHassock::Skip() {
  // The skip goes through the check, so the clue gate applies to it as well: it takes no latch of its
  // own (the gate sets it), only the skip flag. Once won, or with an ending pending, it does nothing.
  if (inert() || isWin || finishLatched()) return;
  MiniGameBase::Skip();
  rules.Solve();
  ShowStacks();
  ShowSelection();
  ChackWin();
}

void GameCattailHassock::ShowResetTip() {
  try {
    UIManager::ShowTip(JsonManager::Instance()->languageTable()->GetData(kResetText).cn);
  } catch (const MissingRowError& e) {
    // Caught here because the toast comes before the rebuild in SetToDefault; an exception let
    // through would leave the stacks as they were.
    engine::log::error(std::string(e.what()) + ": the reset shows no toast", gameObject()->path());
  }
}

void GameCattailHassock::ShowStacks() {
  for (size_t s = 0; s < CattailHassockRules::kStacks; ++s) {
    const CattailHassockRules::Stack& kinds = rules.chList[s];
    for (size_t j = 0; j < slots_[s].size(); ++j) {
      engine::GameObject* slot = slots_[s][j].get();
      if (!slot) continue;
      // Slots above the top get -1 and are hidden. A stack of 1, 0, 3 with five slots shows widths
      // 250, 300 and 150 in slots 0 to 2 and hides slots 3 and 4.
      const int kind = j < kinds.size() ? kinds[j] : -1;
      if (kind < 0 || kind >= CattailHassockRules::kKinds) {
        slot->setActive(false);
        continue;
      }
      slot->setActive(true);
      const auto [w, h] = CattailHassockRules::size[static_cast<size_t>(kind)];
      slot->transform().sizeDelta = {w, h};
      // The highlight is a separate rect, so it is given the cushion's size as well.
      slot->child(0)->transform().sizeDelta = {w, h};
      engine::Image* image = slot->getComponent<engine::Image>();
      image->sprite = spriteList_[static_cast<size_t>(kind)];
      // A missing picture leaves its cushion empty rather than a blank plate.
      image->setEnabled(image->sprite != nullptr);
    }
  }
}

void GameCattailHassock::ShowSelection() {
  for (size_t s = 0; s < CattailHassockRules::kStacks; ++s) {
    const size_t top = rules.chList[s].size();
    for (size_t j = 0; j < slots_[s].size(); ++j) {
      engine::GameObject* slot = slots_[s][j].get();
      // With three cushions slot 2 matches. An empty stack has top 0, which j + 1 never equals, so
      // it shows no highlight even when selected; writing top - 1 would wrap around there.
      if (slot) slot->child(0)->setActive(rules.target == static_cast<int>(s) && j + 1 == top);
    }
  }
}
