#pragma once
// The marble board: the player shoots the cue marble "1.0" with the aiming arrow (HoodleShoot) to
// knock the object marbles into three targets; each target filled fills a cup (its sound, a 1.5 s
// mask), and the start is reported with the first. All three filled: the row's grants, applause, the
// finish report, and the panel closes 2 s later; presses do nothing from then on. The cue marble in a
// hazard costs one of three lives and goes back to its start; with no life left, and 0.3 s after an
// object marble lands in a hazard, the board resets (three lives, empty cups, the marbles back, the
// targets empty but still blue). No clue gate. Showing the panel again changes nothing: the enable
// hook is empty, so the row's autoReset is not applied and the first showing keeps the template's
// layout. Reset resets the board at any time before the finish; the skip hides the object marbles,
// fills the three cups and finishes as skipped. Analytics label: Game_TanDanZhu.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "puzzles/common/PuzzleGame.h"

class HoodleShoot;

// The board's rules without the scene: which targets hold a marble, and the lives.
struct TanDanZhuRules {
  static constexpr int kLives = 3;
  std::vector<bool> isCollision;  // target i holds a marble
  int num = kLives;               // lives left

  // Target i takes a marble: false when it holds one already (or there is no such target).
  bool ChangGameItem(int i);
  bool AllFilled() const;
  // A life lost: true when none is left (num may go below 0 while a reset is pending).
  bool RemNum() { return --num <= 0; }
  void Reset();
};

class TanDanZhu : public PuzzleGame {
 public:
  static constexpr int kCups = 3;
  static constexpr const char* kCupSound = "Change_cup";
  static constexpr const char* kApplause = "Applause";
  static constexpr engine::Color kFilledTint{0, 0, 1, 1};
  static constexpr float kLeaveAfter = 2;
  static constexpr float kResetAfterLastLife = 1;

  // A target: its object, and its index (its name; -1 when the name is not an integer).
  struct GameItem {
    engine::Handle<engine::GameObject> go;
    int index = -1;
  };

  // Template.
  engine::Handle<HoodleShoot> shoot;
  std::vector<engine::Handle<engine::GameObject>> buletList;  // the object marbles

  TanDanZhuRules rules;
  std::vector<GameItem> gameItemList;
  std::vector<engine::Vec3> buletPosList;  // the object marbles' world positions at creation
  bool isChangeColor = true;  // the targets accept marbles (PowerHandle switches it)
  bool isWin = false;         // never cleared: a won board takes no more shots
  bool isRem = false;         // a life of the cue marble is being taken

  TanDanZhu() : PuzzleGame(MiniGameList::Game_TanDanZhu) {}

  bool ChangGameItem(int i);
  void SetBeiZi(int i);
  void SetBeiZiFalse(int i);
  void ChacketWin();
  void RemNum();
  void ResetGames();

  void SetToDefault() override { ResetGames(); }
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  engine::GameObject* gameContent() const { return gameContent_; }
  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // Replaced by nothing: the board stays as the player left it whenever it is shown again, and the
  // first showing keeps the template's layout (no reset runs, the row's autoReset is not applied).
  void onEnable() override {}

 private:
  engine::GameObject* cup(int group, int i) const;
  engine::GameObject* cupBase(int i) const;
  void ShowLives();
  void CheckTemplate();

  engine::GameObject* gameContent_ = nullptr;  // the panel's own objects, alive as long as it is
  engine::GameObject* beiZi_ = nullptr;
  engine::GameObject* beiDi_ = nullptr;
  engine::Text* numTex_ = nullptr;
};
