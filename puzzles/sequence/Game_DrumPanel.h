#pragma once
// Bells and drums: three hanging bells and three drums, struck six times, then judged as a whole
// against the order third bell, middle drum, right drum, second bell, left drum, first bell. Each
// strike rings "Bell" or "Drum" under a 0.5 s mask, sends its sound waves flying and swings a bell.
// Of the three lamps the first two are lit; the third flashes after a wrong series (toast
// "敲击顺序错误") or a right one without the clue (the clue toast), and the series starts over. The
// right series with the clue ends the stage (drum END in the save): all six swing and go disabled,
// the lamps light, "Blow_bell", the finish report, story function 1003; its Finish_Func runs the
// row's grants (leaving is the story's or the return button's). Once task 2010 is finished a newly
// built panel is dark and ignores strikes. Reset toasts "重置完毕" under a 2 s mask and starts the
// series over; skip ends the stage as a solve does. The enable hook is replaced by the Finish_Func
// listener, so the row's autoReset is not applied. Analytics label: Game_DrumPanel.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "engine/core/handle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The order's rules, without the scene: the steps left and whether the series went wrong.
struct DrumRules {
  static constexpr int kButtons = 6;
  // The step (1-6) at which each button (0-2 the bells, 3-5 the left, middle and right drum) is right.
  static constexpr std::array<int, kButtons> stepOf{6, 4, 1, 5, 2, 3};
  enum class Outcome { Continue, WrongSeries, RightSeries };

  std::deque<int> _queue{1, 2, 3, 4, 5, 6};  // the steps still to strike, head first
  bool isError = false;

  void QueueAddNumber();
  // The strike of a button at the head step; after the sixth the verdict on the series.
  Outcome Strike(int index);
};

class Game_DrumPanel : public PuzzleGame {
 public:
  static constexpr int kStoryFunction = 1003;
  static constexpr int kDarkTask = 2010;
  static constexpr const char* kBellSound = "Bell";
  static constexpr const char* kDrumSound = "Drum";
  static constexpr const char* kFinishSound = "Blow_bell";
  static constexpr const char* kWrongOrder = "敲击顺序错误";
  static constexpr const char* kResetDone = "重置完毕";

  float scaleNum = 4;    // a wave grows this much
  float aniTime = 0.5f;  // a wave's flight, a strike's mask, a swing
  float fadeTime = 0.5f;
  DRUM_NUM drum = DRUM_NUM::THRICE;
  DrumRules rules;

  // The bells "btn_drum1" .. "btn_drum3", then the drums "btn_left", "btn_middle", "btn_right".
  std::vector<engine::Handle<engine::Button>> btns;
  // The lamps "img_light/img_lightL", "img_lightML", "img_lightR": the first, second and third.
  std::array<engine::Handle<engine::CanvasGroup>, 3> lamps;

  Game_DrumPanel() : PuzzleGame(MiniGameList::Game_DrumPanel) {}

  // The strike of button `index` (as `btns`).
  void OnDrumCallBack(int index);
  // Finish_Func: the grants once story function 1003 has ended.
  void FinishGameShow(int functionID);

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override { ReportStartOnce(); }
  // The story function only; the grants follow at its Finish_Func.
  void FinishGame() override { RunStoryFunction(kStoryFunction); }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // Replaced: the listener of Finish_Func lives while the panel is shown, and showing the panel
  // again changes nothing else (a solved panel stays solved; the row's autoReset is not applied).
  void onEnable() override;
  void onDisable() override;

 private:
  struct Wave {
    engine::Handle<engine::GameObject> object;
    engine::Handle<engine::CanvasGroup> group;
  };
  void FlyWaves(int index);
  void Fly(Wave& wave, engine::Vec2 to, bool ownScale);
  void GameFinishCallBack(engine::Button& button);  // a bell's swing
  void GameExpression();                           // the third lamp's hint flash
  void IsFinish();
  void GameFinish();
  void SetStage(DRUM_NUM stage);

  std::vector<std::pair<std::string, Wave>> waves_;
};
