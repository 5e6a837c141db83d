#pragma once
// The fires in order: six fires to put out one by one. A tap on a burning fire pours water on it
// ("Minigame-Watering", "Minigame-Steam2", the jug shown 300 units above it) under a 4 s input mask:
// its flame shrinks away in 1 s, its smoke rises until 2 s, and at 1 s the order so far is tested
// (the start report goes with the first test of an attempt). Right so far: the mask is lifted. Out
// of turn: "顺序错误" in the error log, the burning flames flare, the toast "顺序错误", and 2.5 s later
// the start button comes back (Active_Start) and all six burn again. All six in the order 4, 0, 5, 1,
// 3, 2 with the clue found: "游戏成功！" in the error log, `games` fades out over 1 s, the finish
// report and the row's grants; with the clue missing: the clue toast and the same relighting without
// the order toast, so a new attempt can finish once the clue is found. Reset relights the same way.
// Skip (refused while relighting) masks 3 s, shrinks every flame over 1.5 s, then fades and finishes
// as skipped; a test still pending from a fire then does nothing. No leave. Opened with the row's
// finishTask done, the fires are gone and nothing reacts. The enable hook is replaced by nothing: the
// row's autoReset is not applied. Analytics label: Game_PutOutFire.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "puzzles/common/PuzzleGame.h"

class NewTranSparency;

// The order's rules, without the scene: the fires put out in this attempt and the prefix test.
struct PutOutFireRules {
  static constexpr size_t kFires = 6;
  static constexpr std::array<int, kFires> winList{4, 0, 5, 1, 3, 2};
  std::vector<int> numList;  // the fires put out in this attempt, in tap order

  bool IsOut(int fire) const;
  // Fire f is put out; false when it is out already in this attempt.
  bool Pour(int fire);
  enum class Verdict {
    GoOn,   // every fire so far in its place, fewer than six
    Wrong,  // a fire out of turn
    Win,    // all six in order
  };
  Verdict Check() const;
  void Relight() { numList.clear(); }
};

class GamePutOutFire : public PuzzleGame {
 public:
  static constexpr const char* kWaterSound = "Minigame-Watering";
  static constexpr const char* kSteamSound = "Minigame-Steam2";
  static constexpr const char* kWrongOrder = "顺序错误";
  static constexpr float kPourMask = 4;
  static constexpr float kCheckDelay = 1;
  static constexpr float kShrinkSeconds = 1;
  static constexpr float kSmokeSeconds = 2;
  static constexpr float kFlareSeconds = 1.5f;
  static constexpr float kRelightDelay = 2.5f;
  static constexpr float kRelightSeconds = 1;
  static constexpr float kSkipMask = 3;
  static constexpr float kSkipShrinkSeconds = 1.5f;
  static constexpr float kFadeSeconds = 1;
  static constexpr float kWaterRise = 300;  // local units of the jug, above the fire it pours on

  // One fire: its button, its index among the children of `games`, and whether it is out.
  struct FireItem {
    engine::Handle<engine::GameObject> go;
    int location = 0;
    bool isPutFire = false;
  };

  // Template: the parent of the six fire buttons (with a canvas group and a fade), the water jug (its
  // pouring animation plays when it is shown), and per fire in fire order its flame (full at scale
  // 1, gone at 0) and its smoke.
  engine::Handle<engine::GameObject> games;
  engine::Handle<engine::GameObject> water;
  std::vector<engine::Handle<engine::GameObject>> particles;
  std::vector<engine::Handle<engine::GameObject>> smokes;
  // Taps are ignored while set: won, skipped, relighting, or opened done.
  bool isWin = false;
  PutOutFireRules rules;
  std::vector<FireItem> fireList;

  GamePutOutFire() : PuzzleGame(MiniGameList::Game_PutOutFire) {}

  void Init(int sceneId) override;
  // The click of fire f.
  void OnBtnClick(int fire);
  // 1 s after each fire: the start report, the order, at six the clue gate.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the fires stay as they are whenever the panel is shown again.
  void onEnable() override {}

 private:
  // Opened with the row's finishTask done: the fires gone, every fire out, isWin set.
  void ChackFinish();
  // Both flags cleared, the burning flames flare, the attempt is forgotten, the toast "顺序错误" for a
  // wrong fire; 2.5 s later isWin is cleared, the start button comes back and all six burn again.
  // isWin is set by the caller for those 2.5 s.
  void NewResetGame(bool wrongOrder);
  void ScaleFlame(size_t fire, engine::Vec3 to, float seconds);

  NewTranSparency* gamesFade_ = nullptr;  // on `games`, the panel's own
};
