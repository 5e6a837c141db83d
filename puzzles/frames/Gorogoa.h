#pragma once
// The picture frame: 16 stage cards shown one at a time, each with panels A and B. The player
// enlarges or shrinks a panel with its zoom buttons (a layer of the card fades in or out,
// GorogoaItemData) and presses, drags and drops pictures (GorogoaItem); each stage's one rule, met,
// plays its fades, sounds and story function and hands over to the next card, saving the stage. The
// story steers it too (command 145: fades, a story function, the buttons' return, the closing). Play
// begins with the game view's start button (the row needs `start` 1); a later opening resumes on the
// saved card. Step 4 on the closing card plays the 26 s closing, then the finish: the row's grants,
// the frame fading out, the finish report; no clue gate, no leave events. Skip finishes at once,
// reported as a skip; one finish per panel object. Reset does nothing (the row offers none): the
// cards' faded history cannot be rebuilt from the saved stage. Analytics label: Game_Gorogoa.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

class GorogoaItem;
class GorogoaItemData;
class NewTranSparency;

// The stage flags: each set once, by the rule or zoom step named, and never cleared (not saved).
struct GorogoaFlags {
  bool ismomo = false;     // A shrunk at 12: "momo" may be dragged
  bool isfang = false;     // A shrunk at 14 or 15: "dai" may be dragged
  bool isDai = false;      // rule 2
  bool isFuReng3 = false;  // rule 3
  bool isFuReng = false;   // rule 5
  bool isCh = false;       // rule 6
  bool isChuan = false;    // rule 10
  bool isRL = false;       // rule 12's first drop: opens its second
  bool isRong = false;     // rule 12's first drop
  bool isMo = false;       // rule 12's second drop
  bool isDai2 = false;     // rule 14
  bool isfang14 = false;   // rule 14
  bool isJianYu = false;   // B shrunk at 2: story function 1025 ran
  bool isMF = false;       // B shrunk at 11: story function 1048 ran
};

// The rule each stage tests at a release; Stage12First and Stage12Second are the two drops of 12.
enum class StageRule {
  None, Stage0, Stage1, Stage2, Stage3, Stage4, Stage5, Stage6, Stage7, Stage8, Stage9, Stage10, Stage11,
  Stage12First, Stage12Second, Stage13, Stage14,
};

// A release as the rules see it: the held element, the one under the pointer, and the zoom levels of
// the current card.
struct FrameDrop {
  std::string held;
  std::string under;
  int underPanel = 3;  // 1 panel A, 2 panel B, 4 the frame, 3 any other element
  int zoomInA = 0, zoomInB = 0, zoomOutA = 0, zoomOutB = 0;
  bool isRL = false;
};

// The frame's rules, without the scene.
struct GorogoaRules {
  static constexpr int kCards = 16;
  static constexpr int kLastStage = kCards - 1;  // the closing card

  // A saved stage outside 0-15 (the win button of older versions wrote 16) is taken to the nearest.
  static int ClampStage(int saved);
  // The hints finished when the stage is left; empty for a stage that has none of its own.
  static std::vector<int> StageTips(int stage);
  // The rule a release meets at the stage, or None.
  static StageRule Match(int stage, const FrameDrop& drop);
  // The names shown again when the drag ghost named `ghost` goes, in order (a name may repeat).
  static std::vector<std::string> GhostRestores(const std::string& ghost, int stage, const GorogoaFlags& flags);
  // Elements that a release or a cancel never shows again.
  static bool NeverShownAgain(const std::string& name);
  // Whether a drag of the element may begin now (the flags that open "momo" and "dai").
  static bool MayDrag(const std::string& name, int stage, const GorogoaFlags& flags);
};

class Gorogoa : public PuzzleGame {
 public:
  static constexpr int kIntroTask = 1085;  // the opening story function of stage 0 finishes it
  static constexpr int kIntroStory = 1085;
  static constexpr int kClosingStep = 4;

  // Template fields: the drag ghost (an image with a canvas group), the selection marks of A and B,
  // and the fades of the two backdrops and the frame that the finish plays.
  engine::Handle<engine::GameObject> copy;
  engine::Handle<engine::GameObject> sel1, sel2;
  engine::Handle<NewTranSparency> Bg, Bg1, bgKuang;

  // The current stage (0-15) and card index, read from the save when the panel object is made.
  int gameId = 0;
  std::vector<engine::Handle<GorogoaItemData>> gameItemList;
  engine::Handle<engine::GameObject> gameContent;
  // The element the pointer holds; empty when none is.
  engine::Handle<GorogoaItem> target;
  engine::Handle<engine::Button> win, rem1, add1, rem2, add2;
  // Every image of the current card, inactive ones included: the pictures SetItemActive reaches.
  // They are the panel's own objects, alive as long as it is.
  std::vector<engine::Image*> gamList;
  bool isStart = false;
  int game4 = 0;  // elements dropped at stage 7
  std::vector<int> tipsList;
  GorogoaFlags flags;

  Gorogoa() : PuzzleGame(MiniGameList::Game_Gorogoa) {}

  // ---- what the cards and the elements call
  GorogoaItemData* GetGameItem() const;
  // Shows (`active`) or hides every picture of the current card named `name`: at once when `time`
  // is 0, else a fade over `time` seconds starting after `waitTime` + 1 seconds.
  void SetItemActive(const std::string& name, bool active, float time, float waitTime);
  // The next stage: the next card fades in (AddGameIdNone: shown at once), the hints of the stage
  // left, the buttons hidden, the stage saved.
  void AddGameId() { Advance(true); }
  void AddGameIdNone() { Advance(false); }
  // Shows the zoom buttons the current card has layers for.
  void ChackAddRem();
  void ChangSelect(int id);
  void SetCopyData(engine::GameObject* source);
  void SetCopyFalse(bool flag);
  // A story function in the middle of play (not a finish step).
  static void RunStory(int functionId);
  // Moves the card's object `what` to the world position of its object `where` (paths from the card).
  static void MoveOnCard(GorogoaItemData* card, const std::string& what, const std::string& where, float seconds);
  // The release of the pointer over the elements it is on, topmost first (once per release).
  void ReleaseOver(const std::vector<GorogoaItem*>& under);
  // The pointer came onto the frame while an element is held: the drag is called off.
  void CancelOnFrame(GorogoaItem& frame);

  // ---- the story's steps (command 145)
  void SetItemActiveForId(int index);

  // ---- the buttons
  void OnAdd(int panel);
  void OnRem(int panel);
  void OnWin();
  void AddRemFalse();
  void SetAddTrue(int index);
  void SetRemTrue(int index);
  void Setfalse(int index);

  void StartView();
  void StratGame();
  void SetSubassemblyAddCanvasGroup();
  void FinishTips(int stage);

  // No body: the cards' faded history cannot be rebuilt from the saved stage, so the row offers no reset.
  void SetToDefault() override {}
  void Skip() override;
  void StartGame() override;
  // The finish of the closing; after a skip or an earlier finish it does nothing.
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  // Replaced by nothing: the deck stays as it is whenever the panel is shown again, so the row's
  // autoReset is not applied.
  void onEnable() override {}

 private:
  void CheckTemplate();
  void Advance(bool fadeIn);
  void RestoreStage();
  void PlayClosing();
  void Finish();
  engine::Button* zoomButton(int panel, bool enlarge) const;
  // Shows or hides the enlarge and shrink buttons of panel `index` (1 = A, 2 = B; others: none).
  void ShowZoomPair(int index, bool enlarge, bool shrink);
  std::vector<GorogoaItem*> items_;  // every element of the panel (its own objects)
};
