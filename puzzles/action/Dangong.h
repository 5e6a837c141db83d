#pragma once
// The slingshot: after the start button a bird rests 1 s on a perch, hops 2 s to one of the other
// three, rests again. Pressing the slingshot draws it (0.5 s to full); moving the finger aims, as
// pulling a band does (a finger right of the screen's middle turns the aim to the left, 3 pixels a
// degree, at most 45), and lifting it fires a stone along the aim (1 s before the next draw). Each
// stone that touches the bird is a hit: it turns red for 0.1 s and, resting, hops at once (a hop
// that does not count). Seven hits win: the row's grants, the bird flies off under the fade mask,
// the finish report; 2 s later the panel closes (no return-button refresh). The bird's fifteenth
// timed hop with fewer hits loses: it flies off, the toast of language row 20104, and 2 s later the
// start button again. Showing the panel plays a 2 s zoom under the fade mask and waits for the start
// button (the row's autoReset is not applied). Reset ends an attempt as the loss does, without the
// toast; the skip finishes at once, also before the start. No clue gate. Label: Game_Dangong.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/effects.h"
#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzleGame.h"

// The bird's and the slingshot's rules without the scene: perches, rest timer, hits, timed hops and
// the aim. Every chance is drawn from the source passed in.
struct DangongRules {
  static constexpr int kPerches = 4;
  static constexpr int kHitsToWin = 7;
  static constexpr int kTimedHopsToLose = 15;
  static constexpr float kMaxAim = 45;
  static constexpr float kPixelsPerDegree = 3;

  int currentPos = 0;         // the perch the bird is at or flying to
  float FlyInterval = 1;      // seconds of rest before a timed hop
  float timeCount = 0;        // seconds rested since the last hop
  int hitCounts = 0;          // hits in this attempt
  int shootAndFlyCounts = 0;  // timed hops ended in this attempt

  // An attempt's start: no hits, no hops, no rest yet.
  void StartAttempt();
  // The perch of the next hop: one of the three the bird is not at, drawn from [0, 3) in perch
  // order; it becomes the current perch. The rest timer starts again.
  int NextPerch(engine::Random& random);
  // The rest timer over one frame: true when a timed hop is due.
  bool Rest(float dt);
  void Hit() { ++hitCounts; }
  bool Won() const { return hitCounts >= kHitsToWin; }
  // The fifteenth timed hop has ended with fewer than seven hits.
  bool Lost() const { return shootAndFlyCounts >= kTimedHopsToLose && !Won(); }
  // The aim in degrees about z for the pointer's screen x: its distance from the screen's middle
  // (the width halved as an integer) over three, within +-45.
  static float AimAngle(float pointerX, int screenWidth);
};

class Dangong : public PuzzleGame {
 public:
  static constexpr const char* kFlySound = "Pigeon_fly";
  static constexpr const char* kShootSound = "Minigame-Dangong";
  static constexpr const char* kHitSound = "Minigame-Crow";
  static constexpr const char* kStoneName = "bullet2";
  static constexpr int kFlewAwayText = 20104;
  static constexpr engine::Vec3 kBirdStart{-230, 79, 0};
  static constexpr float kFlyAwayY = 1000;
  static constexpr float kHopSeconds = 2;
  static constexpr float kFlyAwaySeconds = 2;
  static constexpr float kZoomSeconds = 2;
  static constexpr engine::Vec3 kZoomScale{1.2f, 1.2f, 1};
  static constexpr float kZoomY = -100;
  static constexpr float kDrawSeconds = 0.5f;
  static constexpr float kDrawnStretch = 1.3f;
  static constexpr float kBandBackSeconds = 0.1f;
  static constexpr float kRedSeconds = 0.1f;
  static constexpr engine::Vec3 kStoneStart{0, -170, 0};
  static constexpr float kStoneScale = 10;
  static constexpr engine::Color kWhite{1, 1, 1, 1};
  static constexpr engine::Color kRed{1, 0, 0, 1};

  // Template.
  engine::Handle<engine::GameObject> bow;         // the band, stretched by its y scale
  engine::Handle<engine::GameObject> fakeBullet;  // the stone resting in the slingshot
  engine::Handle<engine::GameObject> ballistic;   // the aim pivot; fired stones are its children
  engine::Handle<engine::GameObject> realBullet;  // the stone copied for each new one
  float ShootInterval = 1;

  DangongRules rules;
  std::vector<engine::Vec3> idlePos;  // the perches: local positions of the children of "idelPos"
  engine::Handle<engine::GameObject> bird;  // the child "birdItem"
  engine::Handle<engine::SkeletonAnimation> birdSkeleton;
  std::vector<engine::Handle<engine::GameObject>> bulletPool;  // stones at rest
  bool bFly = false;       // the bird is hopping
  bool bGameing = false;   // an attempt is running
  bool bDrawBow = false;   // the slingshot is being drawn: the aim follows the finger
  bool bDrawOver = false;  // fully drawn
  bool bShoot = false;     // a shot was fired less than ShootInterval ago
  engine::tween::Sequence drawBowSeq, shootSeq, birdFlySeq;

  Dangong() : PuzzleGame(MiniGameList::Game_Dangong) {}

  // The press and the release on the slingshot (its RepeatButton's onClickDown and onClickUp).
  void DrawBow();
  void Shoot();
  // One hop to another perch; a timed hop (autoFly) counts towards the loss.
  void FlyToNext(bool autoFly);
  void SetBirdAnimation(const std::string& animationName);
  engine::GameObject* GetBullet();
  void ReturnToPool(engine::GameObject* stone);
  // A stone touched the bird (ShootBird).
  void OnShootBird(engine::GameObject* stone);
  void JudgeGameFailedCondition();
  void GameFailed();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // Replaces the base's: each showing plays the entry zoom and waits for the start button, so the
  // row's autoReset is not applied (the reset ends an attempt with the bird flying off).
  void onEnable() override;
  // A hidden panel's tweens run on: the attempt ends with it, so a hop ending out of sight never
  // loses the attempt (a toast and the start button over the room).
  void onDisable() override;
  void update() override;

 private:
  void InitGame();
  // Ends the attempt with the bird flying off (the loss, the reset); `then` runs once it is gone.
  void FlyAway(std::function<void()> then);
  void TintBird(engine::Color color);

  engine::Image* birdImage_ = nullptr;  // the skeleton's picture, tinted with it
  engine::tween::Sequence entrySeq_;
};
