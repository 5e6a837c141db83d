#pragma once
// The tilting board of the camera: a round board carries nine rings and three goal pockets; four
// balls roll on it under gravity. The film loaded (tasks 1014 red, 1017 yellow, 1020 black) names one
// bird; the board button turns the whole board a quarter turn clockwise and each ring's button turns
// that ring (rings 0 and 1, and 7 and 8, turn together), one turn at a time. The film's ball rolling
// into its own goal with the film's clue found (1028 yellow, 1027 red, 1029 black: this puzzle's own
// HasFinishNeedTask, which the skip button asks too) reports the finish at once, fades the ball into
// its bird under the input mask and 3.5 s later finishes the film's three tasks, cancels 1024,
// finishes the film's tip, saves and closes (no base finish: the row's grants are never applied).
// Another film's ball in its goal, or a missing clue, toasts and clears both flags. Once a film's
// bird is won its bird button replaces the ball and finishes the same tasks again. Reset levels the
// board and rings and puts the balls back (only the flags during a turn); the skip turns the board to
// the film's angle and drops the ball above its goal, whose normal path then finishes as a skip.
// Analytics label by film: Game_CameraYellow, Game_CameraRed, Game_CameraBlack.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class Collider2D;
}

// The film loaded in the camera.
enum class GameCameraState { Yellow = 0, Red = 1, Black = 2 };

// What a film decides, by film.
struct CameraFilm {
  GameCameraState state;
  int loadTask;   // the task that loads it
  int clueTask;   // its clue gate
  const char* ball;
  const char* goal;
  const char* birdSound;
  std::array<int, 3> successTasks;
  int tip;          // finished at the goal
  int birdWonTask;  // the last of the success tasks: its bird button replaces the ball
  MiniGameList label;
  float skipAngle;            // the board's z angle for the skip
  float skipX, skipY;         // where the skip drops the ball (the balls' local units)
  const char* wrongFilmToast;  // shown when this ball reaches its goal with another film loaded
};

// The board's rules without the scene: films, goal pairs and the linked rings.
struct GameCameraRules {
  static constexpr int kCancelledTask = 1024;
  static const std::array<CameraFilm, 3>& Films();
  static const CameraFilm& Film(GameCameraState state);
  // The film the tasks load: 1014 red, else 1017 yellow, else 1020 black; else the one loaded before.
  template <class Finished>
  static GameCameraState FilmFromTasks(Finished finished, GameCameraState current) {
    if (finished(Film(GameCameraState::Red).loadTask)) return GameCameraState::Red;
    if (finished(Film(GameCameraState::Yellow).loadTask)) return GameCameraState::Yellow;
    if (finished(Film(GameCameraState::Black).loadTask)) return GameCameraState::Black;
    return current;
  }
  // The film whose ball this is in its own goal; none for any other pair.
  static std::optional<GameCameraState> GoalOf(std::string_view goal, std::string_view ball);
  // The ring that turns with ring i (0 with 1, 7 with 8), or -1.
  static int Partner(int ring);
};

class GameCamera : public PuzzleGame {
 public:
  static constexpr int kMinRings = 9;
  static constexpr float kTurnSeconds = 0.5f;
  static constexpr float kEndingSeconds = 3.5f;
  static constexpr float kBirdSeconds = 0.5f;
  static constexpr const char* kTurnSound = "Minigame-metal_revolve";
  static constexpr const char* kChangeSound = "Minigame-ball_change";
  static constexpr const char* kFallSound = "Minigame-ball_fall";
  // Reset positions of the balls (local).
  static constexpr engine::Vec3 kWhiteReset{0, 270, 0}, kRedReset{270, 0, 0}, kYellowReset{0, -270, 0},
      kBlackReset{-270, 0, 0};

  // Template.
  engine::Handle<engine::GameObject> redBall, blackBall, yellowBall, whiteBall;
  engine::Handle<engine::GameObject> redBird, blackBird, yellowBird;  // child 0 fades in, child 1 shown after
  engine::Handle<engine::GameObject> table;
  engine::Handle<engine::Button> btnRotate;
  std::vector<engine::Handle<engine::GameObject>> circles;  // each with a Button
  engine::Handle<engine::Button> btnYellowBird, btnRedBird, btnBlackBird;
  engine::Handle<engine::GameObject> redTrigger, yellowTrigger, blackTrigger;

  bool bRotate = false;  // a board or ring turn is running
  GameCameraState state = GameCameraState::Yellow;
  bool bClickBird = false;  // a bird button's half second is running

  GameCamera() : PuzzleGame(MiniGameList::Game_CameraYellow) {}

  void RotateTable();
  void RotateCircle(int index);
  void RotateTogether(int index);
  // A collider entered a goal area (GameCameraTrigger).
  void OnTrigger(engine::GameObject* goal, engine::Collider2D* collider);
  void TriggerRedEvent() { GoalPath(GameCameraState::Red); }
  void TriggerYellowEvent() { GoalPath(GameCameraState::Yellow); }
  void TriggerBlackEvent() { GoalPath(GameCameraState::Black); }
  void OnBtnYellowBirdClicked() { BirdPath(GameCameraState::Yellow); }
  void OnBtnRedBirdClicked() { BirdPath(GameCameraState::Red); }
  void OnBtnBlackBirdClicked() { BirdPath(GameCameraState::Black); }
  // A ball struck a wall or the floor (GameCameraFall).
  void PlayFallEffect(const std::string& name, const std::string& collisionName);

  // True when the loaded film's clue is found; the row's needTask is not read.
  bool HasFinishNeedTask() override;
  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  // Never called: the board ends with task events of its own.
  void FinishGame() override {}

  engine::GameObject* ball(GameCameraState film) const;
  engine::GameObject* bird(GameCameraState film) const;
  engine::GameObject* goal(GameCameraState film) const;
  engine::Button* birdButton(GameCameraState film) const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // The base's first (its reset), then the film and the birds won, read from the tasks.
  void onEnable() override;

 private:
  void SetUpFilm();
  void GoalPath(GameCameraState film);
  void BirdPath(GameCameraState film);
  // The success tasks of the film, the cancelled task and the save.
  void FinishFilmTasks(const CameraFilm& film, bool withTip);
  void QuarterTurn(engine::GameObject* object, bool endsTurn);
  void PlaceBall(engine::GameObject* ball, engine::Vec3 local);

  // A goal's or a bird button's ending is under way (the win flag of this opening): a second goal or
  // press starts nothing. The skip latches the finish and lets its own ball's goal path run.
  bool ending_ = false;
};
