#pragma once
// The mailbox's reel lock: up to five reels, each a strip of five symbols of its own, start on random
// symbols at the first frame. A tap on a reel's button masks input for 0.2 s, plays "Metal_lock" and
// rolls the reel down by one symbol (its child 0 shows the symbol now, child 1 the next); the roll
// ends after 0.2 s, then the check: the start report first, and every reel on its first symbol with
// the clue found -> isWin, "游戏成功！", "Mailbox_open", the report, the row's grants. It does not
// leave: the player leaves with the return button. The clue missing: the clue toast and both flags
// cleared, the reels stay. Reset before the win draws a new random start and clears both flags; skip
// shows every reel on its first symbol and finishes as a win does, as skipped; after the win both do
// nothing. The enable hook is replaced by nothing: the reels keep their symbols when the panel is
// shown again, and the row's autoReset is not applied. Label: Game_MailBox.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/platform/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The reels' rules, without the scene: the symbol each reel shows.
struct MailBoxRules {
  static constexpr size_t kMaxReels = 5;
  static constexpr int kSymbols = 5;  // on each reel
  // The picture index of each reel's symbols, in order: reel r shows 5 r .. 5 r + 4.
  static constexpr std::array<std::array<int, kSymbols>, kMaxReels> numList{
      {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19}, {20, 21, 22, 23, 24}}};
  std::vector<int> location;  // per reel: the index of the symbol shown, 0..4

  explicit MailBoxRules(size_t reels = 0) : location(reels, 0) {}
  // The symbol after `at`: the last one is followed by the first.
  static int Next(int at) { return at >= kSymbols - 1 ? 0 : at + 1; }
  void Roll(size_t reel) { location.at(reel) = Next(location.at(reel)); }
  // Every reel on its first symbol.
  bool Matches() const;
  // A random start: each reel on a symbol drawn from [0, 5).
  void Radom(engine::Random& random);
  void Solve() { location.assign(location.size(), 0); }
};

class GameMailBox : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/602";
  static constexpr int kFirstPicture = 60235;  // picture index i is 60235 + i
  static constexpr int kPictures = 25;
  static constexpr const char* kRollSound = "Metal_lock";
  static constexpr const char* kOpenSound = "Mailbox_open";
  static constexpr float kRollTime = 0.2f;
  static constexpr float kRollLocalY = -125;  // where a roll takes the reel, in its parent's canvas units

  // Template: the reels (child 0 an Image of the symbol shown, child 1 one of the next) and their
  // buttons, in the same order, at most five.
  std::vector<engine::Handle<engine::GameObject>> games;
  std::vector<engine::Handle<engine::Button>> btns;
  // Set when the clue gate passes or by the skip; never cleared.
  bool isWin = false;
  MailBoxRules rules;

  GameMailBox() : PuzzleGame(MiniGameList::Game_MailBox) {}

  // The click of button i of `btns`.
  void RollReel(size_t reel);
  // After every roll: the start report, the match, the clue gate.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the reels keep their symbols whenever the panel is shown again, so the
  // row's autoReset is not applied.
  void onEnable() override {}

 private:
  // The reel's two children show its symbol and the next.
  void InitData(size_t reel);
  void ShowAll();

  std::vector<engine::SpritePtr> sprites_;  // index = picture index
  std::vector<std::array<engine::Handle<engine::Image>, 2>> symbols_;  // per reel: now, next
  std::vector<engine::Vec3> firstPos_;  // per reel: its local position when the panel was made
};
