/*
 * Runs a puzzle of two bead rings that must show the same bead at each facing pair of slots. awake
 * learns the bead pictures from the template, start wires the taps and scrambles, and OnSlot and
 * OnLid change the rules, redraw with ShowBeads and then ask ChicketWin. A match runs on through
 * timed steps, GameEnd and then GameOverRot, to FinishGame, while Skip reaches FinishGame by its
 * own sequence on separate objects. Both set isWin at their start, which shuts out taps and lid
 * turns for the rest.
 */
#include "puzzles/arrangement/GameLockChapter52.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

// ---------------------------------------------------------------- rules

void BeadRules::Shift() { std::rotate(inner.rbegin(), inner.rbegin() + 1, inner.rend()); }

// Facing beads travel together, so the number of matching pairs is the same before and after. A
// player's swap therefore cannot turn an unmatched layout into a matched one; that takes a Shift,
// which changes which beads face each other.
void BeadRules::Swap(int a, int b) {
  SwapOuter(a, b);
  std::swap(inner.at(static_cast<size_t>(a)), inner.at(static_cast<size_t>(b)));
}

void BeadRules::SwapOuter(int a, int b) { std::swap(outer.at(static_cast<size_t>(a)), outer.at(static_cast<size_t>(b))); }

// The rings are only ever permuted, so a numbered bead is found in exactly one slot; in the
// starting layout bead 3 is in slot 4. For 0 the result is just the first plain bead.
int BeadRules::SlotOf(int bead) const {
  const auto at = std::find(outer.begin(), outer.end(), bead);
  return at == outer.end() ? -1 : static_cast<int>(at - outer.begin());
}

// ---------------------------------------------------------------- the puzzle

void GameLockChapter52::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("wai", wai);
  r.field("nei", nei);
  r.field("select", select);
  r.field("lid", lid);
  r.field("lid_btn", lid_btn);
  r.field("waiLight", waiLight);
  r.field("neiLight", neiLight);
  r.field("win", win);
  r.field("waiSkip", waiSkip);
  r.field("neiSkip", neiSkip);
  r.field("waiLightSkip", waiLightSkip);
  r.field("neiLightSkip", neiLightSkip);
  r.field("isWin", isWin);
}

void GameLockChapter52::awake() {
  PuzzleGame::awake();
  constexpr size_t kSlots = BeadRules::kSlots;
  for (auto [ring, name, type] : {std::tuple{&wai, "wai", 1}, std::tuple{&nei, "nei", 2}}) {
    engine::GameObject* slots = RequireObject(*ring, name);
    if (!slots) continue;
    // A bad ring is skipped rather than ending the method, so the other references are still
    // checked.
    if (slots->childCount() != kSlots) {
      RejectTemplate(name, "eight slots are needed, not " + std::to_string(slots->childCount()));
      continue;
    }
    for (size_t k = 0; k < kSlots; ++k) {
      const std::string where = std::string(name) + " slot " + std::to_string(k);
      engine::GameObject* slot = slots->child(k);
      engine::Image* image = RequireComponent<engine::Image>(slot, where);
      if (type == 1) RequireComponent<engine::Button>(slot, where);
      // The slots must show the beads in the order of BeadRules::data, since that order decides
      // which picture is filed under which bead: slot 4 supplies bead 3. Slots 1, 3, 5 and 7 all
      // write entry 0, so the picture of slot 7 is the one kept for plain beads.
      if (image) beadSprites_[static_cast<size_t>(type - 1)][static_cast<size_t>(BeadRules::data[k])] = image->sprite;
    }
  }
  if (select.size() != kSlots) RejectTemplate("select", "eight highlights are needed, not " + std::to_string(select.size()));
  for (size_t k = 0; k < select.size(); ++k) RequireObject(select[k], "select[" + std::to_string(k) + "]");
  RequireObject(lid, "lid");
  if (!lid_btn.get()) RejectTemplate("lid_btn", "no Button");
  for (auto [lights, name] : {std::pair{&waiLight, "waiLight"}, std::pair{&neiLight, "neiLight"}})
    if (engine::GameObject* ring = RequireObject(*lights, name); ring && ring->childCount() < BeadRules::kNumbered)
      RejectTemplate(name, "a light per numbered bead (four) is needed, not " + std::to_string(ring->childCount()));
  RequireObject(win, "win");
  RequireObject(waiSkip, "waiSkip");
  RequireObject(neiSkip, "neiSkip");
  RequireObject(waiLightSkip, "waiLightSkip");
  RequireObject(neiLightSkip, "neiLightSkip");
  if (inert()) return;
  // child(k) relies on the slot count checked above, so the lists are filled only once the
  // template has passed.
  for (size_t k = 0; k < kSlots; ++k) {
    waiItem.push_back({wai->child(k)->handle(), 1, static_cast<int>(k)});
    neiItem.push_back({nei->child(k)->handle(), 2, static_cast<int>(k)});
  }
}

void GameLockChapter52::start() {
  if (inert()) return;
  for (const LockItem& slot : waiItem) {
    // A slot takes taps only where its bead is drawn.
    slot.go->getComponent<engine::Image>()->alphaHitTestMinimumThreshold = 0.1f;
    slot.go->getComponent<engine::Button>()->onClick.addListener([this, s = slot.location] { OnSlot(s); });
  }
  lid_btn->onClick.addListener([this] { OnLid(); });
  Radum();
}

void GameLockChapter52::Radum() {
  engine::Random& dice = engine::randomLogic();
  // The upper bound of range is exclusive: a draw of 1 or 2 becomes 2 or 3 shifts, and below a
  // draw of 6 to 14 becomes 7 to 15 exchanges.
  const int shifts = dice.range(1, 3) + 1;
  for (int i = 0; i < shifts; ++i) rules.Shift();
  const int exchanges = dice.range(6, 15) + 1;
  for (int i = 0; i < exchanges; ++i) {
    const int a = dice.range(0, BeadRules::kSlots);
    int b = dice.range(0, BeadRules::kSlots);
    while (b == a) b = dice.range(0, BeadRules::kSlots);
    // Only the outer ring changes here, which breaks up facing pairs. Exchanging in both rings
    // would leave the number of matching pairs as the shifts had made it.
    rules.SwapOuter(a, b);
  }
  // A scramble that happens to match is found at the next swap or lid turn.
  ShowBeads();
}

void GameLockChapter52::OnSlot(int s) {
  if (inert() || isWin || s < 0 || s >= BeadRules::kSlots) return;
  if (target < 0) {
    target = s;
    select[static_cast<size_t>(s)]->setActive(true);
    return;
  }
  if (s == target) {
    ClearSelection();
    return;
  }
  PlayEffectSound(kSwapSound);
  // Needs target, so ClearSelection comes later; with target at -1 the at() calls would throw.
  rules.Swap(target, s);
  ShowBeads();
  ClearSelection();
  ChicketWin();
}

void GameLockChapter52::OnLid() {
  if (inert() || isWin) return;
  // The mask outlasts the turn by 0.3 s, so it still stands when the callback shifts the beads.
  SetMaskTrue(kLidMask);
  PlayEffectSound(kTurnSound);
  ClearSelection();
  using namespace engine::tween;
  rotate(nei.get(), {0, 0, BeadRules::kSlotDegrees}, kLidTurn);
  // The lid keeps the angle it reaches, so its goal is counted from where it stands now. The inner
  // ring starts from zero at each turn and can use the fixed slot angle.
  rotate(lid.get(), {0, 0, lid->worldRotation().eulerZ() + BeadRules::kSlotDegrees}, kLidTurn);
  sequence(this).insertCallback(kLidTurn, [this] {
    // Setting the ring back to zero and shifting the beads cancel out on screen: a bead of slot 0
    // turned by -45 degrees stands where slot 1 sits, and after the shift slot 1 shows it. The
    // reset, the shift and the redraw belong in one callback, or the beads would be seen to jump.
    nei->setWorldRotation(engine::Quat{});
    rules.Shift();
    ShowBeads();
    ChicketWin();
  });
}

void GameLockChapter52::ChicketWin() {
  // A skip under way or a match found: the check does nothing more.
  if (inert() || isWin) return;
  ReportStartOnce();
  if (!rules.Matched()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the rings stay matched
  // Set before the delay, so no swap or lid turn can undo the match before GameEnd reads the
  // slots.
  isWin = true;
  engine::tween::sequence(this).insertCallback(kEndDelay, [this] { GameEnd(); });
  engine::log::error("游戏成功！", gameObject()->path());
}

void GameLockChapter52::GameEnd() {
  for (size_t k = 0; k < waiLight->childCount() && k < neiLight->childCount(); ++k) {
    // Light k belongs to bead k + 1. With bead 3 in outer slot 5, child 2 of both light rings
    // turns to -225 degrees; the outer slot serves for both because the rings match by now.
    const int slot = rules.SlotOf(static_cast<int>(k) + 1);
    if (slot < 0) continue;
    const engine::Quat angle = engine::Quat::fromEulerZ(static_cast<float>(slot) * BeadRules::kSlotDegrees);
    waiLight->child(k)->transform().localRotation = angle;
    neiLight->child(k)->transform().localRotation = angle;
  }
  // The 6 s cover the 1 s wait and the 5 s turn that follow.
  SetMaskTrue(kEndMask);
  PlayEffectSound(kLightSound);
  waiLight->setActive(true);
  neiLight->setActive(true);
  engine::tween::sequence(this).insertCallback(kRingsTurnAt, [this] { GameOverRot(); });
}

void GameLockChapter52::GameOverRot() {
  PlayEffectSound(kTurnSound);
  using namespace engine::tween;
  rotate(waiLight.get(), {0, 0, -180}, kRingsTurnTime);
  rotate(wai.get(), {0, 0, -180}, kRingsTurnTime);
  rotate(neiLight.get(), {0, 0, 180}, kRingsTurnTime);
  rotate(nei.get(), {0, 0, 180}, kRingsTurnTime);
  // Called as the turn begins, so the story function, the report and the grants do not wait for
  // the rings to stop.
  FinishGame();
}

void GameLockChapter52::FinishGame() {
  RunStoryFunction(kStoryFunction);
  ReportFinish();
  GrantFinish();
}

void GameLockChapter52::SetToDefault() {
  if (!BeginReset()) return;
  Radum();
}

void GameLockChapter52::Skip() {
  // BeginSkip comes last because it changes state: a puzzle already won returns before it can be
  // marked as skipped.
  if (inert() || isWin || !BeginSkip()) return;
  isWin = true;
  win->setActive(true);
  using namespace engine::tween;
  sequence(this)
      .insertCallback(kSkipLights,
                      [this] {
                        PlayEffectSound(kLightSound);
                        waiLightSkip->setActive(true);
                        neiLightSkip->setActive(true);
                      })
      .insertCallback(kSkipTurn, [this] {
        PlayEffectSound(kTurnSound);
        rotate(waiLightSkip.get(), {0, 0, -180}, kRingsTurnTime);
        rotate(waiSkip.get(), {0, 0, -180}, kRingsTurnTime);
        rotate(neiLightSkip.get(), {0, 0, 180}, kRingsTurnTime);
        rotate(neiSkip.get(), {0, 0, 180}, kRingsTurnTime);
        FinishGame();
      });
}

void GameLockChapter52::ShowBeads() {
  // The slot objects keep their places and only their sprites change, so the layout on screen
  // follows from the two rule arrays alone.
  for (auto [items, ring, side] : {std::tuple{&waiItem, &rules.outer, 0}, std::tuple{&neiItem, &rules.inner, 1}})
    for (const LockItem& slot : *items) {
      engine::Image* image = slot.go->getComponent<engine::Image>();
      image->sprite = beadSprites_[static_cast<size_t>(side)][static_cast<size_t>((*ring)[static_cast<size_t>(slot.location)])];
    }
}

void GameLockChapter52::ClearSelection() {
  // Clearing the whole list, not just the target's highlight, makes the call valid with nothing
  // selected.
  for (const auto& highlight : select) highlight->setActive(false);
  target = -1;
}
