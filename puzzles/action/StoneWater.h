#pragma once
// The water drops: five element stones in a row, a drop of each colour above its stone. After the
// start button a round comes at once and then every 3.5 s: some drops fall (their stones light up)
// and the player drags the leaf along the bottom to catch them. The first catch starts the generating
// cycle (golden, blue, green, red, brown); each catch that follows it lights a score mark, a wrong one
// counts nothing, and the drop overcoming the last good one never falls. Five good catches win at the
// next round: the panel closes, then the row's grants and the finish report; ten rounds without them
// lose ("未接到足够的水", the start button again). A reset ends a run under way; the skip wins at once.
// No clue gate. The enable hook is replaced: each showing ends any run and shows the idle board
// itself, so the base's reset is not wanted (the row's autoReset is not applied). Label: Game_StoneWater.
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/random.h"
#include "engine/ui/graphic.h"
#include "puzzles/common/PuzzleGame.h"
#include "story/fades/TranSparency.h"

// The drops' rules without the scene: the two element cycles, the run's counters, which drops a
// round releases and which catches count. Drop ids: golden 0, green 1, brown 2, blue 3, red 4.
struct StoneWaterRules {
  static constexpr int kDrops = 5;
  static constexpr int kCatchesToWin = 5;
  static constexpr int kEndRound = 11;  // the call after round 10 ends the run
  static constexpr int kLastHelpRound = 9;
  static constexpr std::array<std::string_view, kDrops> kDropNames{"water_golden", "water_green", "water_brown",
                                                                   "water_blue", "water_red"};
  // Read as a cycle: the drop after d overcomes d.
  static constexpr std::array<int, kDrops> ke_list{4, 3, 2, 1, 0};

  std::array<int, kDrops> sort_list{0, 3, 1, 4, 2};  // the generating order, rotated at a run's first catch
  bool first_water = false;  // a drop was caught in this run
  int num = 0;               // good catches
  int round = 1;
  int sortNum = 0;  // position in sort_list of the next drop needed
  int dropNum = 0;  // position in sort_list of this round's helping drop

  // The drop id of a drop object's name, none for any other name.
  static std::optional<int> DropId(std::string_view name);
  // A fresh run's counters (the rotated sort_list stays).
  void NewRun();
  // The drop that overcomes the last good catch, barred while 1 to 4 good catches stand; -1 otherwise.
  int BarredDrop() const;
  // One pass of a round: per drop a draw in [0, 2) (0 falls, unless barred), then the helping drop
  // (rounds up to 9, once the cycle has started). `release` runs for each drop as it is released;
  // answers the drops released, in order.
  std::vector<int> Pass(engine::Random& random, const std::function<void(int)>& release);
  // sort_list rotated to begin with `drop`; the cycle has started.
  void SortListData(int drop);
  // A caught drop: the first of a run fixes the cycle and counts, later ones count when they follow it.
  // Answers whether this catch started the cycle.
  bool Catch(int drop);
  bool Won() const { return num >= kCatchesToWin; }
};

class StoneWater : public PuzzleGame {
 public:
  static constexpr float kRoundSeconds = 3.5f;
  static constexpr const char* kDripCall = "Drip";
  static constexpr const char* kLossToast = "未接到足够的水";
  // The leaf's world x stays within ±22 world units of the rules.
  static constexpr float kLeafRange = 22;
  // A falling drop's gravity scale is drawn in [3, 12) as a multiple of the rules' gravity, 9.81
  // world units per s² (the physics world's own gravity is 9.81 m/s² at kPhysicsUnitsPerMetre).
  static constexpr int kGravityMin = 3, kGravityEnd = 12;
  static constexpr float kRuleGravity = 9.81f;

  // Found by name under the root at creation.
  engine::Handle<engine::GameObject> stone, zi, water;
  std::vector<engine::Handle<engine::Image>> scoreList;
  std::vector<engine::Handle<engine::GameObject>> stoneList, ziList, waterList;
  std::vector<engine::Vec3> positionList;  // each drop's release point (world)
  engine::Vec3 leafPosition;
  engine::Handle<engine::GameObject> leaf, leaf_water_jia, leaf_water_jian, scorePanel;
  engine::Color c1, c2;  // lit and unlit score marks

  StoneWaterRules rules;
  bool is_game_start = false;  // a run is in progress
  bool isWin = false;          // solved (or skipped); never cleared

  StoneWater() : PuzzleGame(MiniGameList::Game_StoneWater) {}

  // One round; the first at the start, then each 3.5 s by the delayed call "Drip".
  void Drip();
  // A drop the leaf caught.
  void ChackWater(int drop);
  // The gravity scale of a drop's body for a drawn multiple of the rules' gravity.
  static float BodyGravityScale(int drawn, float worldGravity);

  void StartGame() override;
  void SetToDefault() override;
  void Skip() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void update() override;

 private:
  void DripWater(int drop);
  void ResetStone();
  void ChackeNumber();
  void HideDrops();
  // What the end of a run and a showing share: no run, no drops or marks shown, the leaf at rest.
  void StopRun();
  void FollowMouseMove();
  bool PanelActive() const;

  std::vector<engine::Handle<engine::Rigidbody2D>> bodies_;  // the drops' bodies and fades, by id
  std::vector<engine::Handle<TranSparency>> fades_;
};
