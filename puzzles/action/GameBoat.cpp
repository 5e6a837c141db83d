/*
 * Runs a holding game in which the boat's height decides between win and loss. Each frame the
 * pointer sets only the marker's direction; each fixed step of a running attempt then moves zone,
 * marker and boat through BoatRules::Step, copies the numbers onto the panel's objects and acts on
 * the outcome. gameState alone tells whether an attempt runs, and win, loss, reset and skip all
 * end it through StopRowing.
 */
#include "puzzles/action/GameBoat.h"

#include <algorithm>
#include <cmath>

#include "core/EventCenter.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "puzzles/action/boat.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

int BoatRules::StepOf(float y) {
  if (y > speedChangePos[0]) return 0;
  if (y > speedChangePos[1]) return 1;
  return 2;
}

void BoatRules::Begin(engine::Random& random) {
  redDir = 0;
  moveTime = random.range(minMoveTime, maxMoveTime);
  zoneY = -kZoneEnd;
  markerY = -kMarkerEnd;
  boatY = kBoatStart;
}

void BoatRules::Reset() {
  redDir = -1;
  zoneY = -kZoneEnd;
  markerY = -kMarkerEnd;
  boatY = kBoatStart;
}

void BoatRules::Turn(engine::Random& random) {
  redDir = redDir == 0 ? 1 : 0;
  moveTime = random.range(minMoveTime, maxMoveTime);
}

bool BoatRules::MarkerInZone() const {
  // Compares centres, so the margin is half the difference of the heights: with a marker of, say,
  // 20 the centres may lie 40 apart in a zone of 100 but only 23 in one of 66. A marker taller
  // than the zone never fits.
  return std::fabs(zoneY - markerY) <= zoneHeight / 2 - markerHeight / 2;
}

BoatRules::Outcome BoatRules::Step(float dt, engine::Random& random) {
  // Taken from the boat's height before this step's move, so crossing 467 or 192 changes the
  // zone's speed and height one step later.
  const int step = StepOf(boatY);
  const float zoneSpeed = redMoveSpeedLists[static_cast<size_t>(step)];
  zoneHeight = redHeight[static_cast<size_t>(step)];
  // The zone turns at its ends at once, with a fresh turn time.
  if (redDir == 0) {
    zoneY += dt * zoneSpeed;
    // End to end is 286 units: about 4.8 s at speed 60, longer than the longest turn time, but
    // under 3.6 s at 80, so near the shore one run can sweep the whole gauge.
    if (zoneY >= kZoneEnd) {
      zoneY = kZoneEnd;
      redDir = 1;
      moveTime = random.range(minMoveTime, maxMoveTime);
    }
  } else {
    zoneY -= dt * zoneSpeed;
    if (zoneY <= -kZoneEnd) {
      zoneY = -kZoneEnd;
      redDir = 0;
      moveTime = random.range(minMoveTime, maxMoveTime);
    }
  }
  markerY = yellowDir == 0 ? std::min(markerY + dt * yellowMoveSpeed, kMarkerEnd)
                           : std::max(markerY - dt * yellowMoveSpeed, -kMarkerEnd);
  // The turn comes in the step after the timer has run out. A turn at an end has just drawn at
  // least 1 s, so the two cannot both reverse the zone in one step.
  if (moveTime > 0)
    moveTime -= dt;
  else
    Turn(random);
  boatDir = MarkerInZone() ? 1 : 0;
  // Without drifting, the 702 units from 637 down to the shore at -65 take about 14 s; about 5 s
  // of drifting from the start lose the boat at 890.
  boatY += boatDir == 1 ? -dt * boatMoveSpeed : dt * boatMoveSpeed;
  if (boatY <= kShore) return Outcome::Shore;
  if (boatY >= kLost) return Outcome::Lost;
  return Outcome::Rowing;
}

// ---------------------------------------------------------------- the game

void GameBoat::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("redArea", redArea);
  r.field("yellowArea", yellowArea);
  r.field("boat", boat);
}

void GameBoat::awake() {
  PuzzleGame::awake();
  RequireObject(redArea, "redArea");
  RequireObject(yellowArea, "yellowArea");
  if (engine::GameObject* b = RequireObject(boat, "boat")) {
    if (auto* sway = RequireComponent<::boat>(b, "boat")) {
      if (sway->clipR.name.empty()) RejectTemplate("boat", "clipR has no name");
      if (sway->clipL.name.empty()) RejectTemplate("boat", "clipL has no name");
    }
  }
  if (inert()) return;
  // Read only once the template has passed, as yellowArea may be null before; MarkerInZone needs
  // this height.
  rules.markerHeight = yellowArea->rectSize().y;
}

void GameBoat::update() {
  if (inert()) return;
  rules.yellowDir = world().system<engine::Input>().pointerHeld() ? 0 : 1;
}

void GameBoat::onDisable() {
  PuzzleGame::onDisable();
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string(kRowSound));
}

void GameBoat::Place() {
  redArea->transform().localPosition = {0, rules.zoneY, 0};
  redArea->transform().sizeDelta = {kZoneWidth, rules.zoneHeight};
  yellowArea->transform().localPosition = {0, rules.markerY, 0};
  boat->transform().localPosition = {0, rules.boatY, 0};
}

void GameBoat::StopRowing() {
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string(kRowSound));
  gameState = false;
}

void GameBoat::StartGame() {
  if (inert() || finishLatched()) return;
  rules.Begin(engine::randomLogic());
  gameState = true;
  Place();
  EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string(kRowSound));
}

void GameBoat::fixedUpdate() {
  if (inert() || !gameState) return;
  // The start report goes out at the first step, before the verdict of that step.
  ReportStartOnce();
  const BoatRules::Outcome outcome = rules.Step(world().time().fixedDeltaTime(), engine::randomLogic());
  Place();
  if (outcome == BoatRules::Outcome::Shore) {
    StopRowing();
    if (!LatchFinish()) return;
    FinishGame();
    Leave(LeaveEvents::NearSceneOnly);
  } else if (outcome == BoatRules::Outcome::Lost) {
    StopRowing();
    UIManager::ShowTip(kDrifted);
    EventCenter::Emit(CustomType::Active_Start);
  }
}

void GameBoat::SetToDefault() {
  if (!BeginReset()) return;
  // An attempt stopped half-way needs the start button again, or nothing could begin the next one.
  const bool interrupted = gameState;
  // Clears gameState, which is why interrupted is read before it.
  StopRowing();
  rules.Reset();
  Place();
  if (interrupted) EventCenter::Emit(CustomType::Active_Start);
}

void GameBoat::Skip() {
  if (!BeginSkip()) return;
  StopRowing();
  FinishGame();
  Leave(LeaveEvents::NearSceneOnly);
}

void GameBoat::FinishGame() {
  ReportFinish();
  GrantFinish();
}
