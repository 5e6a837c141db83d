#pragma once
// The film code panel: six digit buttons, each stepping its digit 0..9 ("Minigame-Bagua_change"),
// guard two films under two lids. The digits start at random, never on a code. After every press the
// first of an attempt reports the start (Game_Film); 8 5 7 6 6 0 while its tasks are open and tasks
// 1033 and 1034 found reports the finish as Game_Film2 at once, and 0.5 s later slides lid 1 aside
// ("Minigame-Revolve_Bagua2"), finishes the row's finishTask ids 0 and 1 and hints 294-296, saves,
// and shows film 1, which fades in at 2 s ("Minigame-filmout"); 8 4 0 4 7 1 with 1033 and 1035 does
// the same for film 2 (Game_Film3, ids 0 and 2, hints 307-309). A code without its clues gives the
// clue toast and clears both flags; a code already revealed does nothing. Film 1 runs story function
// 1101 while task 1025 is open, film 2 1102 while 1026 is. Once both films are out the digits lock
// and the row's common finish runs once. Reset draws the digits again; skip reveals every code still
// open, as skipped. The enable hook is empty (no autoReset): a shown-again panel keeps its digits.
// Nothing of the digits is saved. Analytics labels: Game_Film, Game_Film2, Game_Film3.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "story/fades/NewTranSparency.h"

// The panel's rules, without the scene: the digits, the codes and the start draw.
struct FilmRules {
  static constexpr size_t kDigits = 6;
  using Digits = std::array<int, kDigits>;
  static constexpr std::array<Digits, 2> winLists{{{8, 5, 7, 6, 6, 0}, {8, 4, 0, 4, 7, 1}}};  // winList1, winList2

  Digits numList{};

  // The digit grows by one; 9 turns to 0.
  void Press(size_t digit);
  // The code the digits spell (0 for code 1, 1 for code 2), -1 for none.
  int Code() const;
  // Six digits drawn in [0, 10), drawn again while they spell a code.
  void Draw(engine::Random& random);
  void Show(int code) { numList = winLists.at(static_cast<size_t>(code)); }
};

class GameFilm : public PuzzleGame {
 public:
  static constexpr const char* kDigitSound = "Minigame-Bagua_change";
  static constexpr const char* kRevealSound = "Minigame-Revolve_Bagua2";
  static constexpr const char* kFilmSound = "Minigame-filmout";
  static constexpr std::array<int, 2> kStoryFunctions{1101, 1102};
  static constexpr std::array<int, 2> kStoryTasks{1025, 1026};
  // The clue tasks each code needs (win1, win2) and the hints each finishes.
  static constexpr std::array<std::array<int, 2>, 2> kClues{{{1033, 1034}, {1033, 1035}}};
  static constexpr std::array<std::array<int, 3>, 2> kTips{{{294, 295, 296}, {307, 308, 309}}};
  static constexpr std::array<MiniGameList, 2> kFinishLabels{MiniGameList::Game_Film2, MiniGameList::Game_Film3};

  // Template: the digit buttons (each with ten children, the digits' pictures), the lids, the
  // places they slide to, the films' fades and the films' buttons (hidden at first).
  std::vector<engine::Handle<engine::Button>> buttonsList;
  engine::Handle<engine::GameObject> gai1, gai2, gai11, gai22;
  engine::Handle<NewTranSparency> gai111, gai222;
  engine::Handle<engine::Button> btn_film1, btn_film2;

  FilmRules rules;
  // The tasks each code finishes: ids 0 and 1 of the row's finishTask, ids 0 and 2 (empty when the
  // row has fewer than three: the codes then grant nothing).
  std::vector<int> task1, task2;

  GameFilm() : PuzzleGame(MiniGameList::Game_Film) {}

  void Init(int sceneId) override;
  // A press of digit button i.
  void Press(size_t digit);
  // After every press: the start report, then a code.
  void ChackWin();
  // A film's button.
  void OnFilm(size_t film);
  // Whether a code can still be revealed: its tasks not all finished and no reveal under way.
  bool CodeOpen(size_t code) const;

  // The digits drawn again and both flags cleared (not once both films are out).
  void SetToDefault() override;
  // Every code still open revealed, each reported as skipped.
  void Skip() override;
  void StartGame() override {}
  // The row's common finish, once both films are out.
  void FinishGame() override { GrantFinish(); }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Empty: the digits stay when the panel is shown again (the row's autoReset is not applied).
  void onEnable() override {}

 private:
  void Task();
  void SetData();
  // Films whose code's tasks are already done: their lids aside, the films shown.
  void ShowRevealedFilms();
  void ShowDigits();
  static void ChangPot(engine::Button& button, int digit);
  const std::vector<int>& TasksOf(size_t code) const { return code == 0 ? task1 : task2; }
  // The code's report now, its lid and grants at 0.5 s, its film's fade at 2 s.
  void Reveal(size_t code);
  void Uncover(size_t code);

  std::array<bool, 2> revealing_{};
};
