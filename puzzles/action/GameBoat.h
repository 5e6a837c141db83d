#pragma once
// The rowing game. The game view's start button starts an attempt under the rowing loop "Row_boat": on
// a vertical gauge a red zone wanders up and down, turning at its ends and otherwise after a random
// 1 to 4 s, and a yellow marker rises while the screen is held and sinks when it is let go. While the
// marker lies wholly inside the zone the boat rows towards the shore, else it drifts away; the nearer
// the shore, the faster and narrower the zone. At the shore the finish is reported, the row granted
// and the panel left (InActive_Near_Scene alone); drifted too far, "小船漂远了" and the start button
// again. The start is reported at the first step of the first attempt only: a loss keeps
// gameIsPlaying. No clue gate: the skip button asks the base's. Skip finishes as skipped and leaves;
// reset puts zone, marker and boat back, both flags cleared, and brings the start button back when it
// stopped an attempt. The panel hidden stops the loop; the
// enable hook is the base's. The whole game runs in the fixed step. Label: Game_Boat.
#include <array>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "puzzles/common/PuzzleGame.h"

// The gauge and the boat, without the panel: local y values in the panel's canvas units, speeds in
// units per second.
struct BoatRules {
  static constexpr std::array<float, 2> speedChangePos{467, 192};  // boat heights where the zone steps
  static constexpr std::array<float, 3> redMoveSpeedLists{60, 70, 80};
  static constexpr std::array<float, 3> redHeight{100, 83, 66};
  static constexpr float yellowMoveSpeed = 120;
  static constexpr float boatMoveSpeed = 50;
  static constexpr float minMoveTime = 1, maxMoveTime = 4;
  static constexpr float kZoneEnd = 143;    // the zone between -143 and 143
  static constexpr float kMarkerEnd = 183;  // the marker between -183 and 183
  static constexpr float kBoatStart = 637;
  static constexpr float kShore = -65;  // at or below: ashore
  static constexpr float kLost = 890;   // at or above: drifted away

  enum class Outcome { Rowing, Shore, Lost };

  float zoneY = -kZoneEnd;
  float markerY = -kMarkerEnd;
  float boatY = kBoatStart;
  float zoneHeight = redHeight[0];
  float markerHeight = 0;  // the template's
  int redDir = 0;          // 0 up, else down
  int yellowDir = 1;       // 0 up (held), 1 down
  int boatDir = 0;         // 1 towards the shore
  float moveTime = 0;      // before the zone turns

  // The zone's step for a boat at height y: 0 above 467, 1 above 192, else 2.
  static int StepOf(float boatY);
  // The start of an attempt: the zone at its bottom going up with a fresh turn time, the marker at its
  // bottom, the boat at its start.
  void Begin(engine::Random& random);
  // The start layout of a reset: the zone going down.
  void Reset();
  // One fixed step of `dt` seconds: the zone's step by the boat's height, the zone, the marker, the
  // turn timer, then the boat rows (marker in the zone) or drifts.
  Outcome Step(float dt, engine::Random& random);
  // Whether the marker lies wholly inside the zone.
  bool MarkerInZone() const;

 private:
  void Turn(engine::Random& random);
};

class GameBoat : public PuzzleGame {
 public:
  static constexpr const char* kRowSound = "Row_boat";
  static constexpr const char* kDrifted = "小船漂远了";
  static constexpr float kZoneWidth = 27;

  engine::Handle<engine::GameObject> redArea;     // the zone
  engine::Handle<engine::GameObject> yellowArea;  // the marker
  engine::Handle<engine::GameObject> boat;        // carries the sway companion
  BoatRules rules;
  bool gameState = false;  // an attempt is running

  GameBoat() : PuzzleGame(MiniGameList::Game_Boat) {}

  void SetToDefault() override;
  void StartGame() override;
  void Skip() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;

 private:
  void Place();
  void StopRowing();
};
