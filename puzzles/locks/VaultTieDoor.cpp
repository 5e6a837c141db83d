/*
 * Collects the marks a dragged dial is left on and compares the collected set with the
 * combination. A release in update schedules CheckPuzzle for the mark found, which lights its
 * digit and schedules GameSuccess, which finishes, resets or waits for more marks. rules.nowList
 * carries the progress between these delayed steps, so each of them first tests whether the puzzle
 * has moved on. Marks and digits are paired by child index, which awake enforces by requiring
 * equal counts.
 */
#include "puzzles/locks/VaultTieDoor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/RepeatButton.h"

// ---------------------------------------------------------------- rules

std::optional<std::pair<size_t, size_t>> VaultRules::TooClose(std::span<const float> marks) {
  // Returns the first offending pair in index order. Marks exactly kMinSpacing apart pass. The
  // spacing matters because update schedules a check for each mark the dial rests on, so crowded
  // marks could both answer to one release.
  for (size_t i = 0; i < marks.size(); ++i)
    for (size_t j = i + 1; j < marks.size(); ++j)
      if (std::fabs(marks[i] - marks[j]) < kMinSpacing) return std::pair{i, j};
  return std::nullopt;
}

// Refusing duplicates is what lets Matches compare sizes and membership alone.
bool VaultRules::Collect(int mark) {
  if (std::find(nowList.begin(), nowList.end(), mark) != nowList.end()) return false;
  nowList.push_back(mark);
  return true;
}

// The order of collecting does not count. Were the combination 1, 4, 6, then 6, 1, 4 would match,
// while 1, 4 would fail on size.
bool VaultRules::Matches() const {
  return nowList.size() == successList.size() &&
         std::all_of(successList.begin(), successList.end(),
                     [this](int mark) { return std::find(nowList.begin(), nowList.end(), mark) != nowList.end(); });
}

// ---------------------------------------------------------------- the puzzle

void VaultTieDoor::Number::ChangeBG(std::span<const engine::Handle<engine::CanvasGroup>> digits) const {
  // Lighting is done through alpha, so the digit object stays active. A number without a digit is
  // ignored.
  if (number >= 0 && number < static_cast<int>(digits.size()))
    if (engine::CanvasGroup* digit = digits[static_cast<size_t>(number)].get()) digit->alpha = 1;
}

void VaultTieDoor::Number::ResetBG(std::span<const engine::Handle<engine::CanvasGroup>> digits) const {
  if (number >= 0 && number < static_cast<int>(digits.size()))
    if (engine::CanvasGroup* digit = digits[static_cast<size_t>(number)].get()) digit->alpha = 0;
}

void VaultTieDoor::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  // The collected marks in rules are not listed here.
  r.field("isClick", isClick);
  r.field("isSuccessGame", isSuccessGame);
}

void VaultTieDoor::awake() {
  PuzzleGame::awake();
  engine::GameObject* pointer = RequireChild("pointer");
  engine::GameObject* marks = RequireChild("angle");
  engine::GameObject* digits = RequireChild("number");
  RequireComponent<RepeatButton>(pointer, "\"pointer\"");
  // marks and digits are dereferenced below, so a missing child has to stop the setup here.
  if (inert()) return;
  pointer_ = pointer->handle();
  if (marks->childCount() < VaultRules::kMinMarks)
    RejectTemplate("\"angle\"", std::to_string(VaultRules::kMinMarks) + " marks at least are needed, not " +
                                    std::to_string(marks->childCount()));
  std::vector<float> angles;
  for (size_t i = 0; i < marks->childCount(); ++i) {
    engine::GameObject* mark = marks->child(i);
    const std::string where = "mark " + std::to_string(i);
    engine::Image* bg = mark->childCount() > 0 ? RequireComponent<engine::Image>(mark->child(0), where) : nullptr;
    if (mark->childCount() == 0) RejectTemplate(where, "no picture (child 0)");
    const int index = static_cast<int>(i);
    // The child index serves as both location and number: mark 2 lights digit 2, and the
    // combination is written in child indices.
    numberList.push_back({index, mark->worldRotation().eulerZ(), mark->handle(),
                          bg ? bg->handleAs<engine::Image>() : engine::Handle<engine::Image>(), index});
    angles.push_back(numberList.back().angleZ);
  }
  if (const auto pair = VaultRules::TooClose(angles)) {
    char what[96];
    std::snprintf(what, sizeof what, "marks %zu and %zu stand %.1f degrees apart, under %.0f", pair->first, pair->second,
                  std::fabs(angles[pair->first] - angles[pair->second]), VaultRules::kMinSpacing);
    RejectTemplate("\"angle\"", what);
  }
  if (digits->childCount() != marks->childCount())
    RejectTemplate("\"number\"", "one digit per mark is needed: " + std::to_string(digits->childCount()) + " digits, " +
                                     std::to_string(marks->childCount()) + " marks");
  for (size_t i = 0; i < digits->childCount(); ++i) {
    engine::CanvasGroup* digit = RequireComponent<engine::CanvasGroup>(digits->child(i), "digit " + std::to_string(i));
    // An empty handle is stored for a digit without its component, so later digits keep the index
    // of their marks.
    numberItemList.push_back(digit ? digit->handleAs<engine::CanvasGroup>() : engine::Handle<engine::CanvasGroup>());
    if (digit) digit->alpha = 0;
  }
}

void VaultTieDoor::start() {
  if (inert()) return;
  engine::GameObject* pointer = pointer_.get();
  // The pivot is read once, so the dial is expected to turn in place and not to move afterwards.
  ModelPos = {pointer->worldPosition().x, pointer->worldPosition().y};
  if (auto* button = pointer->getComponent<RepeatButton>())
    button->onPress.addListener([this] {
      if (!isSuccessGame) isClick = true;
    });
}

float VaultTieDoor::DialAngle() const { return pointer_.get() ? pointer_->worldRotation().eulerZ() : -1.0f; }

void VaultTieDoor::update() {
  if (inert()) return;
  const engine::Input& input = world().system<engine::Input>();
  const engine::Vec3 p = PointerWorldPoint(*gameObject(), input.pointerPosition());
  drag_.pivot = ModelPos;
  // The step runs each frame, with isClick telling it whether the dial is held, and a turn of 0
  // leaves the dial alone.
  if (const float turn = drag_.Step(input.pointerWentDown(), input.pointerHeld(), isClick, {p.x, p.y}); turn != 0)
    if (engine::GameObject* pointer = pointer_.get()) AddLocalZ(*pointer, turn);
  if (!input.pointerWentUp()) return;
  // Any release, wherever it is: each mark the dial rests on is collected a second later. The mark
  // goes with its own check, so two releases in that second each judge the mark they found.
  const float z = DialAngle();
  for (const Number& mark : numberList)
    if (VaultRules::OnMark(z, mark.angleZ))
      engine::tween::sequence(this).insertCallback(kCheckDelay, [this, i = mark.location] { CheckPuzzle(i); });
  // Cleared at the release, so the next drag needs a new press on the dial.
  isClick = false;
}

void VaultTieDoor::CheckPuzzle(int mark) {
  // Once the door is open or its skip is finishing, a check of an earlier release is stale.
  if (inert() || isSuccessGame || finishLatched()) return;
  if (mark < 0 || mark >= static_cast<int>(numberList.size())) return;
  // Comes before the angle test, so a release that started near a mark counts as a start even when
  // the dial has since been turned away.
  ReportStartOnce();
  const Number& number = numberList[static_cast<size_t>(mark)];
  if (!VaultRules::OnMark(DialAngle(), number.angleZ)) return;  // turned away meanwhile
  // Without this a further mark lit during the judging delay would make the list too long, and
  // GameSuccess would neither accept nor reset it.
  if (rules.Full()) return;                                     // a set of three is being judged
  if (!rules.Collect(number.number)) return;                    // lit already
  number.ChangeBG(numberItemList);
  PlayEffectSound(kLightSound);
  // Scheduled for each mark lit, not just the last. The early calls find the set incomplete and
  // return.
  engine::tween::sequence(this).insertCallback(kJudgeDelay, [this] { GameSuccess(); });
}

void VaultTieDoor::GameSuccess() {
  if (inert() || isSuccessGame) return;
  // A call that arrives after a reset finds an empty list and stops here too.
  if (rules.nowList.size() != VaultRules::successList.size()) return;
  if (!rules.Matches()) {
    ResetGame();
    return;
  }
  // The skip's set needs no gate (it latched already); the player's meets the clue gate, whose
  // missing clue resets the dial after the toast.
  if (!finishLatched() && !PassClueGate(OnClueMissing::OwnReset)) return;
  // Set before finishing, so judgements still waiting return at the top and the row's grants are
  // not given twice.
  isSuccessGame = true;
  FinishGame();
}

void VaultTieDoor::FinishGame() {
  // Only the leave is delayed. The grants and the report below go out at once, well before the
  // panel goes.
  engine::tween::sequence(this).insertCallback(kLeaveDelay, [this] { RetScene(); });
  GrantFinish();
  ReportFinish();
}

void VaultTieDoor::RetScene() { Leave(); }

// Shared by a wrong set, a player's reset and the skip. It calls the base reset directly, not this
// class's SetToDefault, whose isSuccessGame and BeginReset tests are meant for the player's reset.
void VaultTieDoor::ResetGame() {
  rules.nowList.clear();
  if (engine::GameObject* pointer = pointer_.get()) engine::tween::rotate(pointer, {0, 0, 0}, 0.5f);
  // Darkens the digit of each mark, lit or not, so it does not depend on the list just cleared.
  for (const Number& mark : numberList) mark.ResetBG(numberItemList);
  MiniGameBase::SetToDefault();
}

void VaultTieDoor::SetToDefault() {
  // An opened door is not reset while it waits to leave.
  if (isSuccessGame || !BeginReset()) return;
  ResetGame();
}

void VaultTieDoor::Skip() {
  // A second skip, or one while the door is opening, starts nothing.
  if (inert() || isSuccessGame || finishLatched()) return;
  ResetGame();  // clears both flags, so the skip's own are set after it
  // Latching here makes CheckPuzzle refuse releases during the judging delay and lets GameSuccess
  // pass the clue gate.
  BeginSkip();
  for (int mark : VaultRules::successList) {
    // The list was emptied by ResetGame, so it ends up holding exactly the combination and Matches
    // succeeds.
    rules.Collect(mark);
    if (mark < static_cast<int>(numberList.size())) numberList[static_cast<size_t>(mark)].ChangeBG(numberItemList);
  }
  PlayEffectSound(kLightSound);
  engine::tween::sequence(this).insertCallback(kJudgeDelay, [this] { GameSuccess(); });
}
