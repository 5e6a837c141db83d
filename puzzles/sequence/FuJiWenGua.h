#pragma once
// The planchette: four arrows each draw one stroke figure in the sand ("Minigame-Huasha", 1.5 s);
// six strokes are judged against the variant's order: each right one reveals its picture, and after
// the sixth a series with a wrong stroke shakes the table for 2 s ("Fujitable_shake"), then
// "似乎不是这样的顺序" and a clean table. Two variants share the class: the dream in scene 223
// (Right, Down, Left, Up, Left, Up; arrows once task 1008 is done; story function 1004;
// Game_FujiStep1) and the ghost everywhere else (Left, Down, Up, Right, Down, Right; task 1009;
// 1006; Game_FujiStep2). The right series with the clue raises the fade mask, runs the story
// function and reports; its Finish_Func (1004 or 1006, either variant) grants the row, shakes the
// table clean and closes the puzzle (no return-button refresh). Without the clue: the clue toast and
// a clean table. Reset shakes the table clean ("重置完毕"); skip shows all six and ends as a solve.
// The enable hook is replaced (the stroke flags cleared, the Finish_Func listener added), so the
// row's autoReset is not applied. The stroke paths are local positions of the planchette.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

enum class FuJiDirection { Left = 0, Right = 1, Up = 2, Down = 3 };
enum class FuJiState { Dream = 0, Ghost = 1 };

// The divination's rules, without the scene: the two orders and the strokes of the series.
struct FuJiRules {
  static constexpr size_t kStrokes = 6;
  static constexpr int kDreamScene = 223;
  using Order = std::array<FuJiDirection, kStrokes>;
  static constexpr Order DreamConfig{FuJiDirection::Right, FuJiDirection::Down, FuJiDirection::Left,
                                     FuJiDirection::Up,    FuJiDirection::Left, FuJiDirection::Up};
  static constexpr Order GhostConfig{FuJiDirection::Left, FuJiDirection::Down, FuJiDirection::Up,
                                     FuJiDirection::Right, FuJiDirection::Down, FuJiDirection::Right};

  static FuJiState StateOf(int sceneId) { return sceneId == kDreamScene ? FuJiState::Dream : FuJiState::Ghost; }
  static const Order& OrderOf(FuJiState state) { return state == FuJiState::Dream ? DreamConfig : GhostConfig; }
  static int EnablingTask(FuJiState state) { return state == FuJiState::Dream ? 1008 : 1009; }
  static int StoryFunction(FuJiState state) { return state == FuJiState::Dream ? 1004 : 1006; }

  std::vector<FuJiDirection> yourOperations;  // the strokes of the series, at most six

  // Records the stroke; whether it is the order's stroke at its place (JudgeCondition).
  bool JudgeCondition(FuJiState state, FuJiDirection stroke);
  bool Full() const { return yourOperations.size() >= kStrokes; }
  bool AllRight(FuJiState state) const;
};

class FuJiWenGua : public PuzzleGame {
 public:
  static constexpr const char* kStrokeSound = "Minigame-Huasha";
  static constexpr const char* kShakeSound = "Fujitable_shake";
  static constexpr const char* kNotYet = "还未卜卦";
  static constexpr const char* kWrongOrder = "似乎不是这样的顺序";
  static constexpr const char* kResetDone = "重置完毕";
  static constexpr float kFigure = 1.5f;  // seconds of a stroke figure
  static constexpr float kShake = 2.0f;   // seconds of the table's shake

  // Template: the arrows, the planchette, the table and the six pictures of each variant in stroke order.
  engine::Handle<engine::Button> btnLeft, btnRight, btnUp, btnDown;
  engine::Handle<engine::GameObject> FujiItem;
  engine::Handle<engine::GameObject> bg;
  std::vector<engine::Handle<engine::Image>> dreamImgs, ghostImgs;

  bool bMove = false;         // a stroke is being drawn
  bool BplayFailAni = false;  // a failure or reset shake is playing
  FuJiState state = FuJiState::Ghost;
  FuJiRules rules;

  FuJiWenGua() : PuzzleGame(MiniGameList::Game_FujiStep2) {}

  void Init(int sceneId) override;
  // An arrow's press.
  void OnArrow(FuJiDirection stroke);
  // Finish_Func: after the story function of either variant, the grants and the closing shake.
  void FinishGameShow(int functionID);

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override { ReportStartOnce(); }
  // After a right series: the clue gate, then the fade mask, the story function and the report.
  void FinishGame() override;

  // The variant's pictures.
  const std::vector<engine::Handle<engine::Image>>& pictures() const { return state == FuJiState::Dream ? dreamImgs : ghostImgs; }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // Replaced: the stroke flags are cleared and the Finish_Func listener added; nothing is reset, so
  // the row's autoReset is not applied.
  void onEnable() override;
  void onDisable() override;

 private:
  engine::tween::Sequence Figure(FuJiDirection stroke);
  void StrokeEnd(bool right, size_t position);
  void JudgeGameState();
  void ShowFailed();
  void FailShake();
  // A new 2 s shake of the table as `sq`; a shake still running stops (a figure goes on) and the
  // table starts from rest.
  engine::tween::Sequence Shake();
  void BeginEnding();
  void SetPictures(float alpha);
  void ClearAllPictures() { SetPictures(0); }

  engine::tween::Sequence sq;      // the current stroke or shake
  engine::tween::Sequence shake_;  // the last shake
  engine::Vec3 tableRest_;     // where the table stands when still
  bool closing_ = false;       // the closing shake after the story function has begun
};
