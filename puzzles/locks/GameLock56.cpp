/*
 * The discs' positions are kept in rules.location, and the turning objects in the scene only
 * follow them. TurnButton and Skip start the tweens, change the rules at once and leave the
 * verdict to a delayed ChackWin, which compares positions and reads no angles. Init either draws a
 * start row or opens the lock solved, and isWin then stops further turns and checks. awake has to
 * fill gmaeItemList first, because placing, turning and skipping all go through it.
 */
#include "puzzles/locks/GameLock56.h"

#include "core/ContentError.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"

int Lock56Rules::Stepped(int position, int direction) {
  // In C++ the remainder of a negative number is negative: 0 - 1 gives -1, and adding 8 before the
  // second remainder makes it 7.
  return ((position + direction) % kPositions + kPositions) % kPositions;
}

// Button 0 on the row 0 0 7 steps disc 1 back to 7 and disc 2 on to 0, giving 0 7 0; disc 0 stays.
void Lock56Rules::Press(size_t button) {
  for (const Turn& turn : gameList.at(button)) location.at(turn.disc) = Stepped(location[turn.disc], turn.direction);
}

void GameLock56::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("gameItems", gameItems);
  r.field("gameItemsBtn", gameItemsBtn);
  r.field("btnsList", btnsList);
  r.field("tranSparency", tranSparency);
  r.field("radomNum", radomNum);
  r.field("isWin", isWin);
}

void GameLock56::awake() {
  PuzzleGame::awake();
  if (engine::GameObject* discs = RequireObject(gameItems, "gameItems")) {
    if (discs->childCount() != Lock56Rules::kDiscs)
      RejectTemplate("gameItems", "three discs are needed, not " + std::to_string(discs->childCount()));
  }
  if (btnsList.size() != Lock56Rules::kDiscs) {
    RejectTemplate("btnsList", "three buttons are needed, not " + std::to_string(btnsList.size()));
  } else {
    for (size_t i = 0; i < btnsList.size(); ++i)
      if (!btnsList[i].get()) RejectTemplate("btnsList[" + std::to_string(i) + "]", "no Button");
  }
  RequireObject(gameItemsBtn, "gameItemsBtn");
  if (!tranSparency.get()) RejectTemplate("tranSparency", "no NewTranSparency");
  if (inert()) return;
  // The child's index becomes the disc number used in gameList, so the order of the children in
  // the template decides which discs a button turns.
  for (size_t i = 0; i < Lock56Rules::kDiscs; ++i)
    gmaeItemList.push_back({gameItems->child(i)->handle(), Lock56Rules::gameList[i]});
}

void GameLock56::start() {
  if (inert()) return;
  for (size_t i = 0; i < btnsList.size(); ++i) btnsList[i]->onClick.addListener([this, i] { TurnButton(i); });
}

void GameLock56::Init(int id) {
  PuzzleGame::Init(id);
  if (inert()) return;
  ChackFinish();
}

void GameLock56::ChackFinish() {
  if (!miniGameData) return;
  IntList done;
  try {
    done = Extension::ParseString2ListInt(miniGameData->finishTask);
  } catch (const FormatError&) {
    Radom();  // logged by the base: the lock is played as if its finish were not done
    return;
  }
  if (!done) engine::log::warning("the discs' row has no finishTask: it counts as done and opens solved", gameObject()->path());
  if (!SaveManager::currentData.IsTasksAllFinished(done)) {
    Radom();
    return;
  }
  isWin = true;
  PlaceDiscs({0, 0, 0});
  PlaceDiscs(Lock56Rules::winList);
  ShowOpened();
}

void GameLock56::Radom() {
  // A second Init finds radomNum set and leaves the discs where the player has them.
  if (isWin || radomNum >= 0) return;
  const int row = engine::randomLogic().range(0, static_cast<int>(Lock56Rules::radomList.size()));
  PlaceDiscs(Lock56Rules::radomList.at(static_cast<size_t>(row)));
  radomNum = row;
}

void GameLock56::TurnButton(size_t button) {
  // A skip under way has latched the finish: its check decides.
  if (inert() || isWin || finishLatched() || button >= gmaeItemList.size()) return;
  SetMaskTrue(kTurnTime);
  PlayEffectSound(kTurnSound);
  for (const Lock56Rules::Turn& turn : gmaeItemList[button].target) {
    engine::GameObject* disc = gmaeItemList[turn.disc].go.get();
    const float z = disc->worldRotation().eulerZ();
    // One position forward is 45 degrees less. A disc at position 1 reads 315, and direction 1
    // sends it to 270, the same angle as the -90 of position 2. The base is the angle read now, so
    // a turn has to start from a disc at rest; the mask lasts as long as the turn.
    engine::tween::rotate(disc, {0, 0, z - Lock56Rules::kStepDegrees * static_cast<float>(turn.direction)}, kTurnTime);
  }
  rules.Press(button);
  engine::tween::sequence(this).insertCallback(kTurnTime, [this] { ChackWin(); });
}

void GameLock56::ChackWin() {
  if (inert() || isWin) return;
  ReportStartOnce();
  if (!rules.Matches()) return;
  // The skip latched the finish already; a player's solve passes the clue gate now.
  if (!finishLatched() && !PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the discs stay
  // Set before the finish, so that a check arriving later returns at the top of this method.
  isWin = true;
  FinishGame();
  engine::tween::sequence(this)
      .insertCallback(1, [this] { tranSparency->BeginOut(1, 0); })
      .insertCallback(3, [this] { ShowOpened(); });
}

// A skip comes here through ChackWin as well, so a solve and a skip share these steps.
void GameLock56::FinishGame() {
  RunStoryFunction(kStoryFunction);
  ReportFinish();
  GrantFinish();
}

void GameLock56::SetToDefault() {
  if (!BeginReset()) return;
  // A lock that opened solved drew no row: its discs stay.
  if (radomNum >= 0) PlaceDiscs(Lock56Rules::radomList.at(static_cast<size_t>(radomNum)));
}

void GameLock56::Skip() {
  if (inert() || isWin || !BeginSkip()) return;
  SetMaskTrue(kSkipMask);
  for (size_t k = 0; k < gmaeItemList.size(); ++k)
    engine::tween::rotate(gmaeItemList[k].go.get(), {0, 0, Lock56Rules::Angle(Lock56Rules::winList[k])}, 1);
  // The solution is written in directly, so the check at 2 s matches; until then the latch makes
  // TurnButton refuse presses that would change it.
  rules.location = Lock56Rules::winList;
  engine::tween::sequence(this).insertCallback(kSkipMask, [this] { ChackWin(); });
}

void GameLock56::PlaceDiscs(const std::array<int, Lock56Rules::kDiscs>& row) {
  for (size_t k = 0; k < gmaeItemList.size(); ++k) {
    engine::GameObject* disc = gmaeItemList[k].go.get();
    // A turn still running would go on rotating the disc away from the angle set below.
    engine::tween::killTweensOf(disc);
    disc->setWorldRotation(engine::Quat::fromEulerZ(Lock56Rules::Angle(row[k])));
  }
  // Positions and angles change together here, so the next press steps from what the player sees.
  rules.location = row;
}

void GameLock56::ShowOpened() {
  gameItems->setActive(false);
  gameItemsBtn->setActive(true);
}
