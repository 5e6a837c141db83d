#pragma once
// The five-element stones: tap a stone, then a neighbour on the ring, and the two exchange elements
// ("Minigame-Wuxing_stone"). The lights of the cycle in force (`btn_L`: the generating cycle S, `btn_R`:
// the overcoming cycle K) show the neighbouring pairs that follow it; a ring reading a rotation of the
// cycle completes it (its marks and picture stay). Both completed, in either order: "Open_coffin", the
// mask for 3.6 s, the mode buttons slide apart and back, and at 2.5 s "354", the grants, the report; no
// clue gate. The start report goes out at the first frame (and at the next action after a reset).
// Reset restores the elements, relights them and lets a selection go; completions stay. Skip shows
// every completion and plays the ending, as skipped. After a win or a skip nothing acts. The enable
// hook only shows "354" once task 3021 is done (no autoReset). Label: Game_StarPeak.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/assets.h"
#include "puzzles/common/PuzzleGame.h"

// The stones' rules, without the scene: the elements around the ring, the two cycles and the lights.
struct StarPeakRules {
  static constexpr int kStones = 5;
  enum IsSK { NONE = 0, S = 1, K = 2 };
  using Ring = std::array<int, kStones>;  // the element at each location
  static constexpr Ring filstList{0, 1, 2, 3, 4};
  static constexpr Ring sList{0, 1, 4, 3, 2};
  static constexpr Ring kList{0, 3, 1, 2, 4};

  Ring types = filstList;

  // Locations 4 and 0, or two that differ by one.
  static bool Neighbours(int a, int b);
  // Light k (of the pair at locations k and k + 1, light 4 of 4 and 0) is lit when the stone before
  // follows the cycle into the stone after it. NONE lights nothing.
  static std::array<bool, kStones> Lights(const Ring& ring, IsSK cycle);
  // Every light lit: the ring reads a rotation of the cycle.
  static bool Complete(const Ring& ring, IsSK cycle);
  void Swap(int a, int b) { std::swap(types.at(static_cast<size_t>(a)), types.at(static_cast<size_t>(b))); }
};

class NewStarPeak : public PuzzleGame {
 public:
  static constexpr int kNewGameTask = 3021;  // "354" shows once it is done
  static constexpr const char* kStoneSound = "Minigame-Wuxing_stone";
  static constexpr const char* kEndSound = "Open_coffin";
  static constexpr float kMaskTime = 3.6f;
  static constexpr float kSlideTime = 1.5f;
  static constexpr float kBackAt = 2;
  static constexpr float kBackTime = 0.5f;

  // A stone: its button, whose child 1 shows the normal picture and child 0, under it, the pressed one.
  struct StoneItem {
    engine::Handle<engine::GameObject> go;
    int location = 0;
    void ChangSprite(const engine::SpritePtr& up, const engine::SpritePtr& down) const;
    void BtnDown() const;  // the pressed picture shows
    void BtnUp() const;
  };

  // Found by name under the root when the panel object is made.
  engine::Handle<engine::GameObject> stoneContent, lightS, lightK, btn_L, btn_R, btn_TargetL, btn_TargetR, left, right;
  engine::Handle<engine::GameObject> newGame;  // "354"
  engine::Vec3 lV, rV;                         // where the mode buttons stand when made

  std::vector<StoneItem> stoneList;
  std::vector<engine::SpritePtr> spriteList, stoneDownList;  // by element
  std::vector<engine::Handle<engine::GameObject>> lightSList, lightKList;
  StarPeakRules::IsSK isSK = StarPeakRules::S;
  int target = -1;  // the selected stone's location, -1 for none
  bool isSWin = false, isKWin = false;  // a cycle completed; kept
  bool isWin = false;                   // both completed, or skipped: nothing acts after
  StarPeakRules rules;

  NewStarPeak() : PuzzleGame(MiniGameList::Game_StarPeak) {}

  // A tap on the stone at location s.
  void OnStone(int s);
  // `btn_L`, `btn_R`.
  void OnModeS();
  void OnModeK();
  // The lights of the cycle in force, then the win check.
  void ChackLight();
  void ChecketWin();
  // Which lights are shown, as "SSSSS KKKKK" of 0 and 1.
  std::string ShownLights() const;

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced: "354" shows whenever task 3021 is done; the row's autoReset is not applied.
  void onEnable() override;

 private:
  engine::GameObject* Find(const char* name, engine::Handle<engine::GameObject>& into);
  void RefreshStone();
  void LightOn();
  // The mode in force, shown on the two buttons: child 1 of the other mode's button shows.
  void IsSOrK();
  void ShowCompletion(engine::GameObject* button, engine::GameObject* picture);
  void ClearTarget();
  void MoveButton();
};
