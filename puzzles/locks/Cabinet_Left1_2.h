#pragma once
// The knock lock of the left cabinet: a door sealed with a paper strip and four lock plates (left
// top, left bottom, right top, right bottom). A tap knocks its plate ("Minigame-Suopian", the plate
// tilts 0.2 s and back, 0.4 s under the input mask) and counts; the first knock of an attempt reports
// the start. After each tilt: exactly 1, 2, 1, 3 knocks with the clue found open the lock (the seal
// burns away at 0.8 a second, "Little_fire" at 0.5 s, 2 s under the mask, and at 2 s
// "Open_wooden_door", the row's grants, the finish report, the leave); with the clue missing the clue
// toast and the counts stay; seven knocks or more of another kind give "敲击次数错误" and count again.
// Skip opens the door 2 s later the same way without a mask, reported as skipped. Reset tilts all
// plates, says "重置完毕" and clears the counts and both flags. Once the gate passes or the skip
// starts, knocks, skips and resets do nothing, and a won lock stays open for the panel's life. The
// enable hook is replaced: counts 0, the seal whole, "Lock_on" (no autoReset); the door clicks too.
// No pictures of its own. Analytics label: Cabinet_Left1_2.
#include <array>
#include <functional>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/SealBurn.h"

// The knocks' rules, without the scene: the knocks counted per plate and what they add up to.
struct KnockLockRules {
  static constexpr size_t kPlates = 4;  // left top, left bottom, right top, right bottom
  static constexpr std::array<int, kPlates> solution{1, 2, 1, 3};
  static constexpr int kWrongAt = 7;
  enum class Verdict { Counting, Open, Wrong };

  std::array<int, kPlates> counts{};  // lt, lb, rt, rb

  void Knock(size_t plate) { ++counts.at(plate); }
  // Exactly the solution opens; otherwise seven knocks or more are wrong.
  Verdict Check() const;
  void Reset() { counts = {}; }
};

class Cabinet_Left1_2 : public PuzzleGame {
 public:
  static constexpr const char* kLockSound = "Lock_on";
  static constexpr const char* kKnockSound = "Minigame-Suopian";
  static constexpr const char* kFireSound = "Little_fire";
  static constexpr const char* kDoorSound = "Open_wooden_door";
  static constexpr const char* kWrong = "敲击次数错误";
  static constexpr const char* kResetDone = "重置完毕";
  static constexpr std::array<const char*, KnockLockRules::kPlates> kPlateNames{"left_top", "left_bottom", "right_top",
                                                                               "right_bottom"};

  // Template: the seal, whose material takes "_dissolve".
  engine::Handle<engine::Image> burn_material;
  float lockShake = 0.2f;  // seconds of each half of a tilt
  bool iswin = false;      // opened, or the skip started: knocks are ignored
  KnockLockRules rules;
  SealBurn burn{0.8f};

  Cabinet_Left1_2() : PuzzleGame(MiniGameList::Cabinet_Left1_2) {}

  // A knock on a plate (in the order of kPlateNames).
  void PlayAni(size_t plate);
  // After a knock's tilt: open, wrong or go on counting.
  void CheckIsFinish();
  void OnDoorCallBack() { PlayEffectSound(kLockSound); }

  void SetToDefault() override;
  void Skip() override;
  // The game view's start button reports the start once per attempt: the first knock after it (or a
  // second press) sends no second report.
  void StartGame() override { ReportStartOnce(); }
  void FinishGame() override;

  engine::GameObject* plate(size_t index) const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced: the counts from 0, the seal whole, the lock clicks; both flags cleared unless an
  // ending is under way (its skip stays a skip). A won lock stays open. No autoReset.
  void onEnable() override;
  void update() override;

 private:
  // The plate's picture tilts forward and back; `then` runs when it is upright again.
  void Tilt(size_t plate, std::function<void()> then);
  // The ending's 2 s step: the door, the finish, the leave.
  void OpenDoor();

  std::array<engine::Handle<engine::Button>, KnockLockRules::kPlates> btns_;
  std::array<engine::Handle<engine::Image>, KnockLockRules::kPlates> imgs_;
  engine::Handle<engine::Button> btn_door;
};
