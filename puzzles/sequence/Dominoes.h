#pragma once
// The gems above the dominoes: once the story has finished the row's startTask (until then a gem
// press toasts "骨牌还没齐全"), each press lights its gem for 0.5 s with "Minigame-Gemstone" and
// shuts the gems for 0.6 s; the first press reports the start. At the seventh gem the order is
// judged: gems 2 6 9 3 8 5 7 (counted from 1) with the clue found are accepted, and a second later
// every tile turns to its back for 2 s ("Card1", "Card2" 2 s after it), the row is granted and the
// finish reported; no leave. A wrong order toasts "点亮顺序错误" and the clue missing the clue toast;
// either way the lit order empties and a second later every gem flashes for a second. A tile tapped
// toasts "正反两面都篆刻着花纹" before the solution and flips for 2 s after it (or once task 3101 is
// done); the first tile, while transparent, only shows itself with "select_things". Reset empties the
// lit order with "重置完毕" and the flash, not during a flash; it keeps both flags. Skip lights
// nothing, takes the solution and finishes a second later as skipped. From an accepted order on, gems,
// resets and skips do nothing. The enable hook is empty: the gems and tiles stay as they are whenever
// the panel is shown again, so the row's autoReset is not applied. Tiles show pictures 32621 + i
// (front) and 32631 + i (back) of "Chapter1/screens/326", released with the panel. Label: Game_Dominoes.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class Component;
}

// The order rules, without the board: the gems lit so far and the solution.
struct DominoesRules {
  static constexpr std::array<int, 7> trueGem{2, 6, 9, 3, 8, 5, 7};  // gem positions, from 1
  std::vector<int> nowGem;

  enum class Verdict { Lighting, Wrong, Right };
  // Whether another gem can be lit (fewer than seven are).
  bool CanLight() const { return nowGem.size() < trueGem.size(); }
  void Light(int location) { nowGem.push_back(location); }
  Verdict Judge() const;
  void Clear() { nowGem.clear(); }
  void Solve() { nowGem.assign(trueGem.begin(), trueGem.end()); }
};

class Dominoes : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/326";
  static constexpr int kFirstFront = 32621;  // tile i: front 32621 + i, back 32631 + i
  static constexpr int kFirstBack = 32631;
  static constexpr size_t kMinGems = 9;
  static constexpr size_t kMaxTiles = 10;
  static constexpr int kFlipTask = 3101;
  static constexpr const char* kGemSound = "Minigame-Gemstone";
  static constexpr const char* kCardSound = "Card1";
  static constexpr const char* kCardEndSound = "Card2";
  static constexpr const char* kRevealSound = "select_things";
  static constexpr const char* kNotComplete = "骨牌还没齐全";
  static constexpr const char* kWrongOrder = "点亮顺序错误";
  static constexpr const char* kResetDone = "重置完毕";
  static constexpr const char* kCarved = "正反两面都篆刻着花纹";

  // A gem or a tile: its position from 1, its object (Button, Image, CanvasGroup), a tile's two
  // pictures and a gem's glow "tx".
  struct Gem {
    int location = 0;
    engine::Handle<engine::GameObject> gem;
    engine::SpritePtr sprite1, sprite2;
    engine::Handle<engine::GameObject> tx;

    engine::CanvasGroup* group() const;
    // Lit with its glow, dark again after `speed` seconds.
    void DoFlickerGem(engine::Component& owner, float speed);
    void DoFlickerEnd();
    void DoFlicker() { if (engine::CanvasGroup* g = group()) g->alpha = 1; }
    // Turns to its back, and back to its front after `speed` seconds.
    void DoRat(engine::Component& owner, float speed);
    void ChangSprite();
    void DoRet(engine::Component& owner);
    void ChangSprite2();
  };

  std::vector<Gem> gemList;
  std::vector<Gem> paiList;
  DominoesRules rules;
  bool isNoTrueGem = false;  // the solution was accepted: tiles flip
  bool isNoReset = true;     // false while a flash runs
  bool isClick = true;       // false for 0.6 s after a press and during a flash
  bool isWin = false;        // set by the skip

  Dominoes() : PuzzleGame(MiniGameList::Game_Dominoes) {}

  // The click of gem i / tile i, in child order.
  void OnGemPress(size_t gem);
  void OnPaiPress(size_t tile);
  // After every lit gem: the start report and, at the seventh, the verdict.
  void ChacketGem();
  // The accepted order's ending: every tile turns for 2 s, then the finish.
  void RatTrues();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: see above.
  void onEnable() override {}
  void onDestroy() override;

 private:
  bool StartTasksDone() const;
  void PlayAudioSource();
  void AllGemRat();
  // RatTrues a second after an accepted order.
  void ScheduleTurn();
  // A rejected seventh gem: the lit order empties and the gems flash a second later.
  void Rejected();
  Gem MakeRecord(engine::GameObject* child, size_t index, const std::string& where);

  std::vector<engine::SpritePtr> pictures_;  // every tile picture, released with the panel
};
