#pragma once
// The tree stump: a tray of gems ("gem", tray gem i of kind i+1) and a row of sockets in the stump
// ("stump/gem"). Two taps move a gem: a tray gem or a filled socket first, then the socket it goes
// to; a tray gem put into a filled socket sends the socket's gem back to the tray, a socket's gem put
// into another filled socket swaps the two, into an empty one moves it. A gem in a socket is unseen in
// the tray and lets taps through. Each placement plays "Minigame-Click_Bagua"; only tray taps report
// the start. Socket i holding kind i+1 for every socket, with no clue gate: "butterflyWood" hidden,
// "butterflybackground" shown playing "butterflyWoodFall", the row's grants, then the finish report;
// the stump and the butterfly hidden 2 s later; no mask, no leave. Reset empties the sockets, refills
// the tray and drops a pending selection; skip fills every socket and finishes through the same check,
// as skipped. Label: Game_Stump.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/ui/assets.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/TapSelection.h"

namespace engine {
class CanvasGroup;
}

// The stump's rules, without the scene: which kind each socket holds and what is selected.
struct StumpRules {
  static constexpr int kEmpty = 0;
  enum class Kind { None, Tray, Socket };
  using Target = TapSelection<Kind>;
  using Outcome = TapOutcome;

  std::vector<int> sockets;  // by socket: the kind it holds, kEmpty for none
  Target target;

  explicit StumpRules(int count = 0) : sockets(static_cast<size_t>(count), kEmpty) {}

  int count() const { return static_cast<int>(sockets.size()); }
  // Tray gem i is of kind i+1, the kind socket i wants.
  static int KindOf(int trayGem) { return trayGem + 1; }
  // Whether a gem of that kind lies in some socket (then it is unseen in the tray).
  bool InSocket(int kind) const;
  Outcome TapTray(int gem);
  Outcome TapSocket(int socket);
  // Socket i holds kind i+1 for every socket.
  bool Solved() const;
  // Every socket holding the kind it wants, nothing selected.
  void Fill();
  // Every socket empty, nothing selected.
  void Clear();
};

class stump : public PuzzleGame {
 public:
  static constexpr const char* kClickSound = "Minigame-Click_Bagua";
  static constexpr const char* kFallState = "butterflyWoodFall";
  static constexpr float kHideAfter = 2;

  // A tray gem or a socket: its object (Image showing the gem, Button, CanvasGroup) and its highlight
  // on child 0 (Image). Which kind a socket holds is the rules'.
  struct Gem {
    engine::Handle<engine::GameObject> gen;
    engine::Handle<engine::CanvasGroup> cg;
    int isCheck = -1;  // 1 while the highlight is shown

    engine::GameObject* highlight() const;
    void ChangeClickSprite(const engine::SpritePtr& sprite);
    // Toggles the highlight.
    void ChangIsCheck();
    void HideHighlight();
    // Seen and taking taps / unseen and letting taps through.
    void GemCgTrue();
    void GemCgFalse();
    // Seen / unseen, still taking taps.
    void StumpCgTrue();
    void StumpCgFalse();
  };

  // Found at creation under the panel root.
  engine::Handle<engine::GameObject> stumpContent;
  engine::Handle<engine::GameObject> butterflyWood;
  engine::Handle<engine::Animator> butterflyGlass;
  std::vector<Gem> gemList;       // the tray, in child order
  std::vector<Gem> stumpGemList;  // the sockets, in child order
  // Solved or skipped; taps and the skip are ignored from then on.
  bool isStumpButterfly = false;
  StumpRules rules;

  stump() : PuzzleGame(MiniGameList::Game_Stump) {}

  void GemClick(int gem);
  void StumpGemClick(int socket);
  // After every socket tap and tray placement: the solved stump's ending.
  void IsButterflyBackGround();
  // 2 s after the solve: the stump and the butterfly hidden.
  void ButterflyBackGround();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  // Every highlight hidden.
  void StoneFalse();
  // Each socket shows the gem of the kind it holds (unseen when empty); each tray gem is seen unless
  // its kind lies in a socket.
  void Redraw();
  void Placed();
};
