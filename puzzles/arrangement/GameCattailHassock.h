#pragma once
// The cushion stacks: sixteen cattail cushions of four kinds (widths 300, 250, 200, 150) in four
// stacks of at most five. A tap on a stack selects it (its top cushion's highlight shows), a tap on
// another lays that top cushion on it with "Minigame-change_putuan" (a full stack logs "放满了！" and
// keeps the selection; the selected stack tapped again clears it, silently), and every move is
// checked (the start report goes with the first). Every stack 1, 0, 3, 2 from the bottom with the clue
// found: "游戏成功！" in the error log, the finish report and the row's grants at once, the leave events
// 1 s later; with the clue missing: the clue toast, both flags cleared, the stacks stay. The start
// layout (a kind-1 cushion at every bottom, the other twelve drawn from the pool) is drawn once, when
// the panel object is made; reset shows language row 20097 and rebuilds that same layout; skip builds
// the solved layout and checks it, the clue gate included. The enable hook is replaced by nothing: the
// row's autoReset is not applied. Kinds are pictures 60355-60358 of "Chapter1/screens/603", kept
// loaded. Analytics label: Game_CattailHassock.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/ui/assets.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The stacks' rules, without the scene: the start layout, the stacks, the selection, the target.
struct CattailHassockRules {
  static constexpr size_t kStacks = 4;
  static constexpr size_t limit = 5;  // the most cushions a stack holds
  static constexpr int kKinds = 4;
  static constexpr int kBottomKind = 1;
  // The target of every stack, from the bottom.
  static constexpr std::array<int, 4> winList{1, 0, 3, 2};
  // The kinds drawn above the bottoms of the start layout.
  static constexpr std::array<int, 12> numberList{0, 0, 0, 0, 2, 2, 2, 2, 3, 3, 3, 3};
  // Width and height of each kind (rect units).
  static constexpr std::array<std::array<float, 2>, kKinds> size{{{300, 65}, {250, 65}, {200, 65}, {150, 65}}};

  using Stack = std::vector<int>;  // kinds, from the bottom
  using Layout = std::array<Stack, kStacks>;

  Layout typeList;  // the start layout
  Layout chList;    // the stacks now
  int target = -1;  // the selected stack, -1 for none

  // The start layout: stacks of 5, 4, 4 and 3 cushions, each begun with kind 1; the twelve others
  // are taken one by one out of the pool at a random index in [0, left).
  static Layout Radum(engine::Random& random);

  enum class Tap {
    Select,    // no selection: the stack becomes the selected one
    Deselect,  // the selected stack again: the selection is cleared
    Full,      // another stack that holds `limit`: nothing changes, the selection stays
    Move,      // the selected stack's top cushion went onto this one (none from an empty stack)
  };
  Tap OnTap(size_t stack);
  // Every stack's four lowest cushions are winList.
  bool Matches() const;
  void Reset() {
    chList = typeList;
    target = -1;
  }
  void Solve();
};

class GameCattailHassock : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/603";
  static constexpr int kFirstPicture = 60355;  // kind k is picture 60355 + k
  static constexpr int kResetText = 20097;     // the language row of the reset's toast
  static constexpr const char* kMoveSound = "Minigame-change_putuan";
  static constexpr float kLeaveDelay = 1;

  // Template: the parent of the four stacks (each stack's children are its slots, from the bottom:
  // an Image with its highlight as child 0), and one button per stack.
  engine::Handle<engine::GameObject> game;
  std::vector<engine::Handle<engine::Button>> btnList;
  // Set when the clue gate passes (the skip's included); never cleared.
  bool isWin = false;
  CattailHassockRules rules;

  GameCattailHassock() : PuzzleGame(MiniGameList::Game_CattailHassock) {}

  // The click of button s of `btnList`.
  void OnBtnClick(int stack);
  // After every move: the start report, the layout, the clue gate.
  void ChackWin();
  // InActive_Near_Scene, then Refresh_ReturnButton.
  void RetScene() { Leave(); }

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the stacks stay as they are whenever the panel is shown again.
  void onEnable() override {}

 private:
  // Each slot shows the kind it holds (its picture and size, its highlight's size) or is hidden.
  void ShowStacks();
  // Every highlight hidden but the selected stack's top cushion's.
  void ShowSelection();
  void ShowResetTip();

  // The slots of each stack, from the bottom.
  std::array<std::vector<engine::Handle<engine::GameObject>>, CattailHassockRules::kStacks> slots_;
  std::vector<engine::SpritePtr> spriteList_;  // index = kind
};
