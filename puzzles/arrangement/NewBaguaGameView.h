#pragma once
// The two-stage trigram disc. Stage 1: the outer ring's tiles, scrambled at the first frame, swap by
// two taps (a tap on the selected one only deselects it); once places 0, 2, 4 and 6 hold their own
// tiles those light up and, with the row's clue found, the disc turns into a star chart at 1 s: the
// stage-1 report, "cloth", task 2013, hint 18, story function 1002, one of five star patterns drawn
// and saved with the stage. Stage 2 runs under "MiniGame" row 244: once as many stars are lit as the
// pattern has, a wrong set shows "星象错误" and clears at 1 s; the right one with task 2137 found ends
// it (6 s masked, the chart gone at 2 s, row 244's grants and the stage-2 report at 6 s; no leave).
// Reset: stage 1 home and scrambled again, stage 2 the stars cleared. Skip: stage 1 solves (no clue
// gate), stage 2 needs task 2137. Enable hook replaced: it only shows the saved stage's parts.
// Analytics labels: Game_BaguaStep1, Game_BaguaStep2.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class Random;
}
class NewTranSparency;

// The disc's rules, without the scene: where each outer tile stands and the star chart.
struct BaguaRules {
  static constexpr size_t kMinOuterTiles = 7;  // places 0, 2, 4 and 6 must exist
  static constexpr std::array<int, 4> targetList{0, 2, 4, 6};
  static constexpr int kPatterns = 5;
  static constexpr size_t kStars = 8;
  // 1 where the star belongs to the pattern.
  static constexpr std::array<std::array<int, kStars>, kPatterns> game2WinList{{
      {0, 1, 1, 0, 0, 0, 0, 0},
      {0, 0, 1, 0, 1, 1, 1, 1},
      {0, 0, 0, 0, 1, 1, 1, 0},
      {0, 0, 0, 0, 0, 1, 0, 1},
      {1, 1, 1, 1, 0, 0, 0, 0},
  }};
  static constexpr std::array<int, kPatterns> lightWinList{2, 5, 3, 2, 4};

  // Stage 1: the place each outer tile (by its home place) stands on now.
  std::vector<int> location;
  // Stage 2: the pattern in force, which stars are lit and how many.
  int game2Id = -1;
  std::array<int, kStars> nowList{};
  int litCount = 0;

  static bool IsPattern(int id) { return id >= 0 && id < kPatterns; }

  // Every one of `tiles` tiles on its own place.
  void Home(size_t tiles);
  // The two tiles exchange places.
  void Swap(size_t a, size_t b);
  // 7 to 15 swaps (a draw in [6, 15) plus one), each of two different tiles drawn in [0, count).
  void Scramble(engine::Random& random);
  // Every place of targetList holds its own tile; the other places may hold any.
  bool StageOneSolved() const;

  // Lights the star or puts it out; true when lighting it brought the lit count to the pattern's.
  bool ToggleStar(size_t star);
  bool PatternMatches() const;
  void ClearStars();
};

class NewBaguaGameView : public PuzzleGame {
 public:
  static constexpr int kStageTwoRow = 244;
  static constexpr int kStoryFunction = 1002;
  static constexpr int kStageOneTask = 2013;
  static constexpr int kStageOneTip = 18;
  static constexpr int kStarClue = 2137;
  static constexpr const char* kSelectSound = "Minigame-Click_Bagua";
  static constexpr const char* kChangeSound = "Minigame-Bagua_change";
  static constexpr const char* kClothSound = "cloth";
  static constexpr const char* kRevolveSound = "Minigame-Revolve_Bagua2";
  static constexpr const char* kWrongStars = "星象错误";

  // One tile of a ring: its object, its light (child 1, a group opacity) and its home place.
  struct BaguaItem {
    engine::Handle<engine::GameObject> go;
    engine::CanvasGroup* light = nullptr;
    int goType = 0;
  };
  // A place of the outer ring, as the home layout of the template has it.
  struct Place {
    engine::Vec3 pos;
    float rotAngle = 0;
  };

  BaGuaType gameType = BaGuaType::gameOne;
  BaguaRules rules;

  NewBaguaGameView() : PuzzleGame(MiniGameList::Game_BaguaStep1) {}

  // A panel past stage 1, also one opened again after a relaunch, runs under row 244.
  void Init(int sceneId) override;

  // The tap on outer tile s (by home place) and on star s.
  void OnOuterTileClick(size_t tile);
  void OnStarClick(size_t star);
  void ChackGameOneWin();
  void ChackGameTwoWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  // The selected outer tile, if any.
  std::optional<size_t> target() const { return target_; }
  const std::vector<BaguaItem>& outerItems() const { return outerItemList_; }
  const std::vector<Place>& places() const { return places_; }

  void reflect(engine::Reflector& r) { PuzzleGame::reflect(r); }

 protected:
  void awake() override;
  void start() override;
  // Replaced: showing the panel again keeps the disc as it is and only shows the parts of the saved
  // stage, so the row's autoReset is not applied.
  void onEnable() override;
  void onDisable() override;

 private:
  bool FindParts();
  void Radum();
  void PlaceTile(size_t tile);
  void PlaceAll();
  void ChangeTypeLight();
  void FirstChangeTypeLight();
  void FinishGameOne();
  void FinishOne();
  void PlayStageOneEnding();
  void ReSetGameTwo();
  void Game2Win();
  void GameTowfinish();
  void ShowPattern();
  void ShowStar(size_t star);
  void SetStarMark(size_t star, bool shown);
  bool StarClueFound() const;

  std::vector<BaguaItem> outerItemList_, innerItemList_;
  std::vector<Place> places_;  // by place index
  std::optional<size_t> target_;
  bool isChackGameOne_ = false;

  engine::Handle<engine::GameObject> gameCentent_, lightContent_, game2_, mask_, imgCoin_, gameComplete_;
  engine::CanvasGroup* game2Group_ = nullptr;
  NewTranSparency* game2Fade_ = nullptr;
  std::vector<engine::Handle<engine::GameObject>> game2LineList_, game2LineWinList_;
  std::vector<engine::Handle<engine::Button>> game2ItemList_;
};
