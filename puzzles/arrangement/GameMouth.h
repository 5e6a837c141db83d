#pragma once
// The mouth patterns: a row of pattern buttons that a tap presses in (its mark shows, a 1 s move to its
// pressed place) and pulls out again (mark hidden, back to its pulled-out place), each with
// "Open_coffin". Once three are in, no tap is taken and 1 s later the set is judged (the start report
// goes with the judgement): exactly 2, 3 and 4, in any order, with the clue found win: "游戏成功！" in
// the error log, every pattern moves in over 2 s, the finish report and the row's grants, then the
// animator is enabled. Another set shows "点击图案不正确" and pulls every pattern out; the right set
// with the clue missing shows the clue toast and does the same; both clear the flags. No mask, no
// leave. Reset pulls every pattern out (even after the win: isWin stays and taps stay ignored); skip
// presses every pattern in and finishes with the skip report; a judgement pending then, or one that
// finds fewer than three pressed (a reset came between), does nothing. The enable hook is replaced
// by nothing: the row's autoReset is not applied. Analytics label: Game_Mouth.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The patterns' rules, without the scene: which buttons are pressed in, and the judgement.
struct MouthRules {
  static constexpr std::array<int, 3> winList{2, 3, 4};
  std::vector<int> numList;       // the pressed buttons, in the order pressed
  std::vector<bool> btnDownList;  // one pressed flag per button

  explicit MouthRules(size_t buttons = 0) : btnDownList(buttons, false) {}

  // Presses button i in, or pulls it out when it is in; answers whether it is in now.
  bool Toggle(int i);
  // Three pressed: no button takes a tap until the judgement.
  bool Full() const { return numList.size() >= winList.size(); }
  enum class Verdict {
    Incomplete,  // fewer than three pressed: nothing to judge
    Wrong,       // a pressed pattern is not one of winList
    Right,       // exactly the patterns of winList
  };
  Verdict Judge() const;
  void Reset();
};

class GameMouth : public PuzzleGame {
 public:
  static constexpr const char* kPressSound = "Open_coffin";
  static constexpr const char* kWrongSet = "点击图案不正确";
  static constexpr size_t kMinButtons = 5;  // patterns 2 to 4 are the answer
  static constexpr float kMoveSeconds = 1;
  static constexpr float kJudgeDelay = 1;
  static constexpr float kWinMoveSeconds = 2;

  // Template: the pattern buttons (child 0 of each is its pressed mark), for each button the object
  // whose world position is its pressed-in place and the one of its pulled-out place, and the
  // animation that plays once the mouth is solved (kept disabled until then).
  std::vector<engine::Handle<engine::Button>> buttonsList;
  std::vector<engine::Handle<engine::GameObject>> clickList;
  std::vector<engine::Handle<engine::GameObject>> clickFalseList;
  engine::Handle<engine::Animator> animator;
  // Set when the clue gate passes or by the skip; never cleared.
  bool isWin = false;
  MouthRules rules;

  GameMouth() : PuzzleGame(MiniGameList::Game_Mouth) {}

  // The click of button i of `buttonsList`.
  void OnPatternClick(int index);
  // 1 s after the third press: the start report, the set, the clue gate.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the patterns stay as they are whenever the panel is shown again.
  void onEnable() override {}

 private:
  // Every pattern out with its mark hidden, the flags of the rules and both flags cleared.
  void ResetsGame();
  // Every pattern, pressed or not, moves in over 2 s (the win and the skip).
  void PressAllIn();
  void MoveTo(size_t button, const engine::Handle<engine::GameObject>& place, float seconds);
  void ShowMark(size_t button, bool shown);
};
