#pragma once
// The box lid's lock: a row of buttons, each cycling through its own pictures (its children), starts
// on pictures drawn at random from each button's first three when the panel is made. A press plays
// "Minigame-Click_Bagua" and shows the button's next picture (the last back to the first), then the
// check: the start report first, and every button on its first picture with the clue found -> isWin,
// "Boxopen", the lid `gai` slides to `target` over 1.5 s and fades out from 2 s to 3 s (its
// NewTranSparency), the report, the row's grants, all at the press. It does not leave. The clue
// missing: the clue toast and both flags cleared, the pictures stay. Reset before the win draws a new
// start and clears both flags; skip shows every first picture and opens the lid as a win does, as
// skipped; after the win both do nothing. The enable hook is replaced by nothing: the pictures stay
// when the panel is shown again, and the row's autoReset is not applied. Label: Game_BoxChapter4.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "story/fades/NewTranSparency.h"

// The lock's rules, without the scene: the picture each button shows.
struct BoxChapter4Rules {
  static constexpr int kStartPictures = 3;  // a start is drawn from each button's first three
  std::vector<int> index;                   // per button: the picture shown
  std::vector<int> pictures;                // per button: how many it has

  // The button's next picture; after its last, its first.
  void Press(size_t button);
  // Every button on its first picture.
  bool Matches() const;
  // A random start: each button on a picture drawn from [0, 3).
  void Draw(engine::Random& random);
  void Solve() { index.assign(index.size(), 0); }
};

class GameBoxChapter4 : public PuzzleGame {
 public:
  static constexpr const char* kPressSound = "Minigame-Click_Bagua";
  static constexpr const char* kOpenSound = "Boxopen";
  static constexpr float kSlideTime = 1.5f;
  static constexpr float kFadeAt = 2.0f;  // the lid's fade-out, over 1 s
  static constexpr float kFadeTime = 1.0f;

  // Template: the buttons (each with its pictures as children, three or more), the lid with its
  // NewTranSparency, and where the lid slides to.
  std::vector<engine::Handle<engine::Button>> buttonsList;
  engine::Handle<engine::GameObject> gai;
  engine::Handle<engine::GameObject> target;
  // Set when the clue gate passes or by the skip; never cleared.
  bool isWin = false;
  BoxChapter4Rules rules;

  GameBoxChapter4() : PuzzleGame(MiniGameList::Game_BoxChapter4) {}

  // The click of button i of `buttonsList`.
  void Press(size_t button);
  // After every press: the start report, the match, the clue gate.
  void ChickWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the pictures stay whenever the panel is shown again, so the row's autoReset
  // is not applied.
  void onEnable() override {}

 private:
  // The win or the skip: the sound, the lid's slide and fade, the finish.
  void OpenLid();
  // Every picture of the button hidden but the one it shows.
  void ChangGo(size_t button);
  void ShowAll();

  engine::Handle<NewTranSparency> lidFade_;
};
