/*
 * Runs a puzzle in which five pieces are shuffled over five slots and sorted by swapping two at a
 * time. FoKanRules holds the order as inSlot, where slot i must end up with piece i, and the slot
 * items are redrawn from it after each change. A slot's tap arrives through m_action at
 * CheckItemState; the second tap of a pair leads to CheckIndex and on to CheckGameStep, which
 * opens the lock when the order is right. The win and the skip both leave through OutScene, whose
 * slide must end before the finish is reported.
 */
#include "puzzles/arrangement/FoKanGameControl.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Utils.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "puzzles/arrangement/FoKanItem.h"

// ---------------------------------------------------------------- rules

int FoKanRules::RandomIndex(engine::Random& random) {
  // Draws slot numbers and drops repeats until each has come up once, then starts over if the
  // order is already solved. Draws of 2, 0, 2, 4, 1, 3 give {2, 0, 4, 1, 3} and answer 6; the
  // count covers the last round only.
  int draws = 0;
  do {
    std::vector<int> drawn;
    draws = 0;
    while (drawn.size() < static_cast<size_t>(kSlots)) {
      const int value = random.range(0, kSlots);
      ++draws;
      if (std::find(drawn.begin(), drawn.end(), value) == drawn.end()) drawn.push_back(value);
    }
    std::copy(drawn.begin(), drawn.end(), m_randomIndex.begin());
    // m_randomIndex keeps the starting order, while Swap changes only inSlot.
    inSlot = m_randomIndex;
  } while (Solved());
  return draws;
}

void FoKanRules::Swap(int a, int b) { std::swap(inSlot.at(static_cast<size_t>(a)), inSlot.at(static_cast<size_t>(b))); }

bool FoKanRules::Solved() const {
  for (int i = 0; i < kSlots; ++i)
    if (inSlot[static_cast<size_t>(i)] != i) return false;
  return true;
}

// ---------------------------------------------------------------- creation

void FoKanGameControl::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("m_FokanItems", m_FokanItems);
  r.field("m_itemlist", m_itemlist);
  r.field("GuoSuoNode", GuoSuoNode);
  r.field("lockBtn", lockBtn);
  r.field("m_curindex", m_curindex);
  r.field("m_nextIndex", m_nextIndex);
}

void FoKanGameControl::awake() {
  PuzzleGame::awake();
  // Both lists are walked with one index below, so unequal or short lists have to be turned away
  // first.
  if (m_FokanItems.size() != FoKanRules::kSlots || m_itemlist.size() != FoKanRules::kSlots) {
    RejectTemplate("m_FokanItems, m_itemlist", "five slots and five pieces in slot order are needed, not " +
                                                   std::to_string(m_FokanItems.size()) + " and " +
                                                   std::to_string(m_itemlist.size()));
    return;
  }
  for (size_t i = 0; i < m_FokanItems.size(); ++i) {
    if (!m_FokanItems[i]) RejectTemplate("m_FokanItems[" + std::to_string(i) + "]", "no FoKanItem");
    const std::string where = "m_itemlist[" + std::to_string(i) + "]";
    if (engine::GameObject* item = RequireObject(m_itemlist[i], where); item && item->childCount() < 2)
      RejectTemplate(where + " (" + item->name() + ")", "no highlight (child 1)");
  }
  RequireObject(GuoSuoNode, "GuoSuoNode");
  if (!lockBtn) RejectTemplate("lockBtn", "no Button");
  if (inert()) return;
  InitItemAction();
  RandomIndex();
  lockBtn->onClick.addListener([] { PlayEffectSound(kLockOnSound); });
}

void FoKanGameControl::InitItemAction() {
  for (const auto& item : m_FokanItems) item->m_action = [this](int index) { CheckItemState(index); };
}

void FoKanGameControl::RandomIndex() {
  const int draws = rules.RandomIndex(engine::randomLogic());
  PlacePieces();
  Utils::Log("初始随机完成，次数>>" + std::to_string(draws) + "<<<" + std::to_string(FoKanRules::kSlots));
}

// Changes neither the pieces nor a pending choice.
void FoKanGameControl::onEnable() {
  if (!inert()) PlayEffectSound(kLockOnSound);
}

// ---------------------------------------------------------------- play

void FoKanGameControl::CheckItemState(int index) {
  // No win flag: from the open lock on, the latch keeps every tap out.
  if (inert() || finishLatched() || index < 0 || index >= FoKanRules::kSlots) return;
  ReportStartOnce();
  // A negative index means that no slot is chosen. The first tap fills m_curindex, the second
  // fills m_nextIndex and is settled within the same call.
  if (m_curindex < 0) {
    m_curindex = index;
  } else {
    m_nextIndex = index;
  }
  slot(index)->ChangeState(true);
  if (m_nextIndex >= 0) CheckIndex();
}

void FoKanGameControl::CheckIndex() {
  // Both choices are cleared before anything else, so the next tap starts a new pair whichever way
  // this one ends. Tapping one slot twice only puts its highlight out.
  const int a = std::exchange(m_curindex, -1), b = std::exchange(m_nextIndex, -1);
  if (a == b) {
    slot(a)->ChangeState(false);
    return;
  }
  // The rules change first because the loop reads the new order from inSlot. With {1, 0, 2, 3, 4},
  // swapping slots 0 and 1 gives {0, 1, 2, 3, 4}, which is solved.
  rules.Swap(a, b);
  for (int s : {a, b}) {
    slot(s)->SetItem(piece(rules.inSlot[static_cast<size_t>(s)]));
    slot(s)->RefreshItem();
  }
  PlayEffectSound(kChangeSound);
  CheckGameStep();
}

void FoKanGameControl::CheckGameStep() {
  if (!rules.Solved()) return;
  if (!PassClueGate(OnClueMissing::Nothing)) return;  // the pieces stay solved; the next swap checks again
  OpenLock();
  OutScene();
}

void FoKanGameControl::OpenLock() {
  PlayEffectSound(kOpenSound);
  lockBtn->gameObject()->setActive(false);
}

// The finish and the leave wait for the slide's end, in that order.
void FoKanGameControl::OutScene() {
  engine::tween::sequence(this)
      .append(engine::tween::localMoveY(GuoSuoNode.get(), kLockOpenY, kSlideSeconds))
      .appendCallback([this] {
        FinishGame();
        Leave();
      });
}

void FoKanGameControl::FinishGame() {
  GrantFinish();
  ReportFinish();
}

// ---------------------------------------------------------------- game view buttons

void FoKanGameControl::StartGame() {
  // The start button and the first tap both begin the attempt: one start report goes out for the two,
  // not a second one for whichever comes later (a minor fault, but it doubles the analytics' starts).
  ReportStartOnce();
}

void FoKanGameControl::SetToDefault() {
  // Refused once the lock opens: the slide runs unmasked and cannot be taken back half-way.
  if (inert() || !BeginReset()) return;
  // Without this, a slot chosen before the reset would pair with the first tap after it. The lock
  // button needs no restoring, since a reset is refused once it is hidden.
  ClearChoice();
  RandomIndex();
}

void FoKanGameControl::Skip() {
  if (inert() || !BeginSkip()) return;  // sets gameIsSkip: the finish goes out as skipped
  ClearChoice();
  OpenLock();
  // Puts inSlot in order, so that it agrees with the loop below, which hands piece i to slot i.
  rules.Solve();
  for (int i = 0; i < FoKanRules::kSlots; ++i) {
    slot(i)->SetItem(piece(i));
    slot(i)->RefreshItem();
  }
  // The pieces are already in place when this delay starts, so the solved order stands before the
  // lock slides.
  engine::tween::sequence(this).insertCallback(kSkipSlideAt, [this] { OutScene(); });
}

// ---------------------------------------------------------------- helpers

void FoKanGameControl::ClearChoice() {
  for (int s : {m_curindex, m_nextIndex})
    if (s >= 0) slot(s)->ChangeState(false);
  m_curindex = m_nextIndex = -1;
}

// Slot i gets the piece that inSlot names: with inSlot[0] = 2, piece 2 goes to slot 0. InitItem
// also takes the slot's index, which the later SetItem calls do not pass.
void FoKanGameControl::PlacePieces() {
  for (int i = 0; i < FoKanRules::kSlots; ++i) {
    FoKanItem* s = slot(i);
    s->InitItem(piece(rules.inSlot[static_cast<size_t>(i)]), i);
    s->ChangeState(false);
    s->RefreshItem();
  }
}

// A negative index becomes a huge size_t, so at() throws instead of reading outside the list.
FoKanItem* FoKanGameControl::slot(int index) const { return m_FokanItems.at(static_cast<size_t>(index)).get(); }

engine::GameObject* FoKanGameControl::piece(int index) const { return m_itemlist.at(static_cast<size_t>(index)).get(); }
