#pragma once
// Ghost lanterns: a lantern stands at the bottom in one of three lanes; after the start button, ghost
// fires fly one at a time from the centre down one of three routes, growing as they come, while the
// background zooms in. The left and right buttons move the lantern a lane. A white fire must be
// caught (the lantern in its lane when it arrives), a red one dodged; the gaps between red fires
// follow one of seven patterns and the pace quickens with each red fire. Ten whites caught win: the
// fade mask, the lantern fades and burns away, and 5 s later the panel closes (no return-button
// refresh) and the row's grants follow. A white missed or a red caught loses: the ghost's jump scare
// under the input mask, then the start state again after 1.7 s. Reset puts the lantern back to its
// start and, during a run, ends the run first; the skip wins at once (not gated by tasks). No clue
// gate, no story function, nothing saved. Analytics label: Game_YinHundeng.
#include <array>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The lantern's lane; lane and route indices are the same numbers.
enum class YinHunGamePosition { Left = 0, Middle = 1, Right = 2 };

// The lanterns' rules without the scene: lanes, routes, fire colours, the gap patterns, the pace and
// the spawn timer. Every chance is drawn from the source passed in.
struct YinHunRules {
  static constexpr int kPatterns[7][4] = {{1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 2, 2}, {2, 1, 2, 3},
                                          {1, 1, 3, 3}, {2, 2, 2, 3}, {2, 1, 3, 3}};
  // The outer routes twice as likely as the middle one.
  static constexpr std::array<int, 5> kRouteCandidates{0, 0, 1, 2, 2};
  static constexpr int kWhitesToWin = 10;
  static constexpr int kWhitesAfterLastRed = 10;
  static constexpr int kLastRed = 4;

  YinHunGamePosition currentPosition = YinHunGamePosition::Middle;
  int fireCount = 0;       // whites caught in this run
  int sameRouteTimes = 0;  // fires in a row on lastRoute
  int lastRoute = -1;
  float spawnInterval = 1.6f;  // seconds from the end of one fire to the next spawn
  float fireMoveTime = 1.5f;   // flight time of a fire
  float ctime = 0;             // time towards the next spawn
  int spawnRedFire = 0;        // reds spawned in this run
  std::vector<int> redFireIntervalList;  // gaps of the run's pattern not yet used
  int countToSpawnRedFire = 0;           // whites still to come before the next red

  // The idle values: middle lane, counters, pace and timer.
  void Reset();
  // A run's start: one of the seven patterns, its first gap, no red yet.
  void StartRun(engine::Random& random);
  // The next fire's route, 0..2; no route three times in a row.
  int RandomRoute(engine::Random& random);
  // One of the pattern's remaining gaps becomes the whites before the next red.
  void CaculateTimeToSpawnRedFire(engine::Random& random);
  // The next fire's colour (true: red); a red sets the pace for its own flight on.
  bool RandomFireColor(engine::Random& random);
  void ChangeSpawnIntervalAndMoveTime();
  // The spawn timer over one frame: true when a fire is due now (the timer starts again).
  bool AdvanceSpawnTimer(float dt);
  // A lane move; false at the edge.
  bool MoveLeft();
  bool MoveRight();
  int lane() const { return static_cast<int>(currentPosition); }
  // A white caught; true at the catch that wins.
  bool CatchWhite();
};

class YinHunDeng : public PuzzleGame {
 public:
  static constexpr const char* kBgm = "BGM-Yinhundeng";
  static constexpr const char* kSpawnSound = "Minigame-Guihuo";
  static constexpr const char* kFirstCatchSound = "Little_fire";
  static constexpr const char* kScareSound = "Minigame-Guitulian";
  static constexpr const char* kScareTrigger = "jumpScare";
  static constexpr const char* kDissolve = "_dissolve";
  // Local x of the lantern per lane, and its y.
  static constexpr std::array<float, 3> pos{-225, 5, 235};
  static constexpr float kLanternY = -410;
  // Every flight starts here at scale 1 and ends at its route's end at scale 3.8 (panel units).
  static constexpr engine::Vec3 kFireStart{-5, -40, 0};
  static constexpr std::array<engine::Vec3, 3> kRouteEnds{engine::Vec3{-310, -260, 0}, engine::Vec3{-5, -416, 0},
                                                          engine::Vec3{300, -260, 0}};
  static constexpr float kFireEndScale = 3.8f;
  static constexpr float kLossDelay = 1.7f;
  static constexpr float kEndingLength = 5;
  static constexpr engine::Color kWhite{1, 1, 1, 1};
  static constexpr engine::Color kRed{1, 0, 0, 1};

  // Template.
  engine::Handle<engine::Button> btnLeft, btnRight;
  engine::Handle<engine::GameObject> yinhundeng;  // the lantern: an Image, a trigger collider and a Lamp
  engine::Handle<engine::GameObject> lightEffect, lightFire;
  engine::Handle<engine::Animator> ghostAni;
  engine::Handle<engine::GameObject> bg;
  engine::Handle<engine::GameObject> ghostFire;  // the one fire, with a collider
  engine::Handle<engine::Image> ghostFireEffect;  // its picture; white or red is its kind
  engine::Handle<engine::GameObject> lampEffect1, lampEffect2;
  engine::Handle<engine::Image> burnImg;  // a picture whose material takes "_dissolve"

  YinHunRules rules;
  float playerSpeed = 0.3f;
  bool canSpawn = false;   // the spawn timer runs; only while bGaming
  bool bGaming = false;    // a run is in progress
  bool GameFinish = false;  // the run ended by a win or the skip
  float burnValue = 0;
  engine::MaterialPtr burnMat;
  engine::tween::Sequence sq;     // the latest lane move, the loss delay or the ending
  engine::tween::Sequence bgSq;   // the background zoom
  engine::tween::Sequence fireSq;  // the flight of the fire

  YinHunDeng() : PuzzleGame(MiniGameList::Game_YinHundeng) {}

  void OnBtnLeftClicked();
  void OnBtnRightClicked();
  // The fire entered the lantern's trigger (GetGhostFire).
  void GetFire();
  void SpawnFire();
  void GameOver();
  bool fireIsRed() const;

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;  // the base's first, then the music
  void onDisable() override;
  void update() override;

 private:
  void MoveLantern();
  // The fire reached its route's end uncaught.
  void FlightEnded();
  // Stops what a run keeps going: spawning, the fire in flight, the zoom.
  void EndRun();
  void ShowLaneButtons(bool shown);
  void SetDissolve(float value);

  engine::Image* lanternImage_ = nullptr;
};
