#pragma once
// The forging memory game at an anvil with eight spots. The game view's start button draws a series
// of six spots (a spot may come again); the master's hammer strikes them one after another, sparks
// and "Forge_iron" at each, under the input mask for 7 s; at 8 s the spots open and the player's
// hammer strikes where the player taps, each strike masking input for 1 s. A second after the sixth
// strike the two series are compared: the same series with the clue found hides the anvil and
// finishes (the row's grants, then the finish report; no leave: the player goes back by the return
// button); another series toasts "锻打顺序错误" under a 1 s mask and the clue missing toasts the clue,
// each followed by the restart (hammers at rest, spots shut, the start button again). The start is
// reported once: a restart keeps gameIsPlaying. Strikes after the sixth are not taken. Skip hides the
// anvil and finishes as skipped, but not while the master strikes. Reset is the restart with both
// flags cleared. Showing the panel again forgets the shown targets and the strikes made, not the
// series; once the row's task 2024 is finished the anvil stays hidden. Label: Forge_Iron_1_5.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/effects.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The memory rules, without the anvil: the master's series, the player's strikes and the striking
// places of both hammers.
struct ForgeRules {
  static constexpr int hitNum = 8;  // spots
  static constexpr int hitnum = 6;  // strikes in a series
  struct Place {
    float x, y;
    friend bool operator==(const Place&, const Place&) = default;
  };

  std::array<int, hitnum> beforeInts{};  // the master's spots, 0-based
  std::array<int, hitnum> afterInts{};   // the player's, in order
  int playIndex = -1;                    // slot of the player's last strike; -1 none yet

  // The places of the eight spots from the first one: after an even entry x grows by 126, after an
  // odd one x falls back by 126 and y falls by 126.
  static std::array<Place, hitNum> Places(Place first);
  // A new series: each strike a spot drawn from [0, 8).
  void DrawSeries(engine::Random& random);
  // The player struck spot k: false (nothing recorded) once six strikes are in.
  bool Strike(int spot);
  bool SeriesComplete() const { return playIndex == hitnum - 1; }
  bool Matches() const { return beforeInts == afterInts; }
  void ForgetStrikes() { playIndex = -1; }
};

class Forge_Iron_1_5 : public PuzzleGame {
 public:
  static constexpr const char* kStrikeSound = "Forge_iron";
  static constexpr const char* kWrongOrder = "锻打顺序错误";
  static constexpr int kAnvilHiddenTask = 2024;
  static constexpr float kDemoDelay = 1;      // from the start to the master's first move
  static constexpr float kReturnSeconds = 1;  // the master's way back after the last strike
  static constexpr float kPlayerBackSeconds = 0.5f;
  static constexpr float kStrikeMask = 1;
  static constexpr engine::Vec3 kHitHammer{-415, 0, 0};   // the master hammer's rest (local)
  static constexpr engine::Vec3 kPlayHammer{472, 0, 0};   // the player hammer's rest
  static constexpr ForgeRules::Place kFirstHit{-320, 119};
  static constexpr ForgeRules::Place kFirstPlay{219, 219};

  float rotateZ = -15;    // the master's swing; the player's is the opposite
  float moveSpeed = 0.6f;  // seconds to a spot
  float downSpeed = 0.2f;  // seconds down, and again up
  // False while the master's demonstration runs; the skip waits for it.
  bool animFlag = true;
  ForgeRules rules;
  std::array<ForgeRules::Place, ForgeRules::hitNum> _hitPos{};   // the master's place per spot
  std::array<ForgeRules::Place, ForgeRules::hitNum> _playPos{};  // the player's place per spot
  std::vector<ForgeRules::Place> _tempPos;                       // the master's targets, in strike order

  Forge_Iron_1_5() : PuzzleGame(MiniGameList::Forge_Iron_1_5) {}

  // Spot k (0-based) tapped.
  void HitCallBack(int spot);
  // Every spot's button on or off; either way the demonstration is over.
  void StartOpenBtnEnable(bool on);
  // Hammers at rest, spots shut, the start button again, targets and strikes forgotten.
  void AgainStart();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  engine::GameObject* anvil() const { return anvil_; }
  engine::GameObject* spotObject(int k) const { return spots_.at(static_cast<size_t>(k))->gameObject(); }
  engine::GameObject* masterHammer() const { return masterHammer_; }
  engine::GameObject* playerHammer() const { return playerHammer_; }
  engine::ParticleSystem* sparks() const { return sparks_; }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced without the base's: showing the panel again must not restart a series under way (the
  // base would run the row's autoReset, and a reset at the first showing); it only hides the sparks,
  // forgets the shown targets and the strikes, and keeps the anvil hidden once task 2024 is done.
  void onEnable() override;

 private:
  void InitHammerPosition();
  void RangeHitPos();
  engine::Routine StartPlayHitIronAni();
  void PlayHammerAni(size_t strike);
  void DemonstrationOver();
  void SetFirePos(int spot);
  void Judge();
  void StopHammers();
  void HideAnvil();

  engine::GameObject* anvil_ = nullptr;  // the panel's own objects, alive as long as it is
  engine::GameObject* masterHammer_ = nullptr;
  engine::GameObject* playerHammer_ = nullptr;
  engine::ParticleSystem* sparks_ = nullptr;
  std::vector<engine::Handle<engine::Button>> spots_;
  engine::tween::Sequence masterSeq_;
  engine::tween::Sequence playerSeq_;
  engine::tween::TweenHandle playerBack_;
  engine::RoutineHandle demoStart_;
};
