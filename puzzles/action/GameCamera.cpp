/*
 * Plays a board of turning rings on which a coloured ball has to reach its own goal. Opening the
 * panel picks the loaded film from the finished tasks and shows each film as a ball still to win
 * or as the button of a bird already won. Board turns run one at a time under bRotate, while a
 * goal contact arrives as an event that OnTrigger passes to GoalPath. GoalPath and BirdPath are
 * the two endings; they share ending_ and FinishFilmTasks. Skip grants nothing itself but leads
 * into one of them.
 */
#include "puzzles/action/GameCamera.h"

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "puzzles/action/GameCameraBallCollider.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

const std::array<CameraFilm, 3>& GameCameraRules::Films() {
  // The rows must stand in the order of the enum's values, because Film uses the value as index.
  // The table is static, so the references to its rows held by the ending callbacks are still
  // valid when they run.
  static const std::array<CameraFilm, 3> films{{
      {GameCameraState::Yellow, 1017, 1028, "yellowBall", "yellowTrigger", "Minigame-crow2", {1018, 1023, 1031}, 303, 1031,
       MiniGameList::Game_CameraYellow, -180, -155, 255, "当前胶片不是胶片-CORVUS"},
      {GameCameraState::Red, 1014, 1027, "redBall", "redTrigger", "Minigame-pigeon", {1015, 1023, 1030}, 290, 1030,
       MiniGameList::Game_CameraRed, -270, -260, 150, "当前胶片不是胶片-PIGEON"},
      {GameCameraState::Black, 1020, 1029, "blackBall", "blackTrigger", "Minigame-canary", {1021, 1023, 1032}, 315, 1032,
       MiniGameList::Game_CameraBlack, -90, 255, -155, "当前胶片不是胶片-CANARY"},
  }};
  return films;
}

const CameraFilm& GameCameraRules::Film(GameCameraState state) { return Films()[static_cast<size_t>(state)]; }

// Matches by object name and needs both names from one row: redBall in redTrigger gives Red, while
// redBall in yellowTrigger, or whiteBall anywhere, gives none. Renaming these objects in the
// template would stop the wins.
std::optional<GameCameraState> GameCameraRules::GoalOf(std::string_view goal, std::string_view ball) {
  for (const CameraFilm& film : Films())
    if (goal == film.goal && ball == film.ball) return film.state;
  return std::nullopt;
}

// Pairs are mutual, 0 with 1 and 7 with 8; -1 marks a ring that turns alone.
int GameCameraRules::Partner(int ring) {
  switch (ring) {
    case 0: return 1;
    case 1: return 0;
    case 7: return 8;
    case 8: return 7;
    default: return -1;
  }
}

// ---------------------------------------------------------------- the board

void GameCamera::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("redBall", redBall);
  r.field("blackBall", blackBall);
  r.field("yellowBall", yellowBall);
  r.field("whiteBall", whiteBall);
  r.field("redBird", redBird);
  r.field("blackBird", blackBird);
  r.field("yellowBird", yellowBird);
  r.field("table", table);
  r.field("btnRotate", btnRotate);
  r.field("circles", circles);
  r.field("btnYellowBird", btnYellowBird);
  r.field("btnRedBird", btnRedBird);
  r.field("btnBlackBird", btnBlackBird);
  r.field("redTrigger", redTrigger);
  r.field("yellowTrigger", yellowTrigger);
  r.field("blackTrigger", blackTrigger);
}

namespace {
// One of the three by film.
template <class T>
T* ByFilm(GameCameraState film, const engine::Handle<T>& yellow, const engine::Handle<T>& red, const engine::Handle<T>& black) {
  switch (film) {
    case GameCameraState::Yellow: return yellow.get();
    case GameCameraState::Red: return red.get();
    case GameCameraState::Black: return black.get();
  }
  return nullptr;
}
}  // namespace

engine::GameObject* GameCamera::ball(GameCameraState film) const { return ByFilm(film, yellowBall, redBall, blackBall); }
engine::GameObject* GameCamera::bird(GameCameraState film) const { return ByFilm(film, yellowBird, redBird, blackBird); }
engine::GameObject* GameCamera::goal(GameCameraState film) const {
  return ByFilm(film, yellowTrigger, redTrigger, blackTrigger);
}
engine::Button* GameCamera::birdButton(GameCameraState film) const {
  return ByFilm(film, btnYellowBird, btnRedBird, btnBlackBird);
}

void GameCamera::awake() {
  PuzzleGame::awake();
  for (const auto& [object, where] : {std::pair{&whiteBall, "whiteBall"}, {&redBall, "redBall"}, {&yellowBall, "yellowBall"},
                                      {&blackBall, "blackBall"}}) {
    engine::GameObject* b = RequireObject(*object, where);
    RequireComponent<engine::Image>(b, where);
    RequireComponent<engine::Rigidbody2D>(b, where);
    RequireComponent<engine::Collider2D>(b, where);
    RequireComponent<GameCameraBallCollider>(b, where);
  }
  for (const auto& [object, where] : {std::pair{&yellowBird, "yellowBird"}, {&redBird, "redBird"}, {&blackBird, "blackBird"}}) {
    engine::GameObject* b = RequireObject(*object, where);
    // The endings reach child 0 and child 1 by index without a check, so a bird short of children
    // has to be refused here.
    if (b && b->childCount() < 2) RejectTemplate(where, "a bird needs two children (its picture and its reveal)");
    if (b && b->childCount() >= 2) RequireComponent<engine::Image>(b->child(0), std::string(where) + " child 0");
  }
  for (const auto& [object, where] : {std::pair{&yellowTrigger, "yellowTrigger"}, {&redTrigger, "redTrigger"},
                                      {&blackTrigger, "blackTrigger"}, {&table, "table"}})
    RequireObject(*object, where);
  if (circles.size() < kMinRings)
    RejectTemplate("circles", "at least nine rings are needed (0 and 1, 7 and 8 turn together)");
  for (size_t i = 0; i < circles.size(); ++i) {
    const std::string where = "circles[" + std::to_string(i) + "]";
    RequireComponent<engine::Button>(RequireObject(circles[i], where), where);
  }
  for (const auto& [button, where] : {std::pair{&btnRotate, "btnRotate"}, {&btnYellowBird, "btnYellowBird"},
                                      {&btnRedBird, "btnRedBird"}, {&btnBlackBird, "btnBlackBird"}})
    if (!button->get()) RejectTemplate(where, "no Button");
  if (inert()) return;
  EventCenter::AddEventListener(CustomType::GameCameraTrigger, this, &GameCamera::OnTrigger);
  EventCenter::AddEventListener(CustomType::GameCameraFall, this, &GameCamera::PlayFallEffect);
}

void GameCamera::start() {
  if (inert()) return;
  btnRotate->onClick.addListener([this] { RotateTable(); });
  btnYellowBird->onClick.addListener([this] { OnBtnYellowBirdClicked(); });
  btnRedBird->onClick.addListener([this] { OnBtnRedBirdClicked(); });
  btnBlackBird->onClick.addListener([this] { OnBtnBlackBirdClicked(); });
  for (size_t i = 0; i < circles.size(); ++i)
    circles[i]->getComponent<engine::Button>()->onClick.addListener([this, i] { RotateCircle(static_cast<int>(i)); });
}

void GameCamera::onEnable() {
  PuzzleGame::onEnable();
  if (!inert()) SetUpFilm();
}

void GameCamera::SetUpFilm() {
  const GameData& save = SaveManager::currentData;
  state = GameCameraRules::FilmFromTasks([&save](int task) { return save.IsTaskFinished(task); }, state);
  setLabel(MiniGameListName(GameCameraRules::Film(state).label));
  bool allWon = true;
  for (GameCameraState film : {GameCameraState::Red, GameCameraState::Black, GameCameraState::Yellow}) {
    // A won film swaps its ball for its bird button; Skip later reads the hidden ball as the sign
    // that the film is won.
    const bool won = save.IsTaskFinished(GameCameraRules::Film(film).birdWonTask);
    birdButton(film)->gameObject()->setActive(won);
    ball(film)->setActive(!won);
    allWon = allWon && won;
  }
  if (allWon) {
    EventCenter::Emit(CustomType::Active_Skip_False);
    EventCenter::Emit(CustomType::Active_Reset, false);
  }
  for (GameCameraState film : {GameCameraState::Yellow, GameCameraState::Red, GameCameraState::Black})
    bird(film)->child(1)->setActive(false);
  bClickBird = false;
  // Each opening plays the film loaded now: a new attempt, whatever the last one ended in.
  ending_ = false;
  ClearFinishLatch();
}

bool GameCamera::HasFinishNeedTask() {
  return SaveManager::currentData.IsTaskFinished(GameCameraRules::Film(state).clueTask);
}

// ---------------------------------------------------------------- turns

void GameCamera::QuarterTurn(engine::GameObject* object, bool endsTurn) {
  // Counts from the angle the object has now: from 0 it goes to -90. Begun halfway through another
  // turn, say at -30, it would end at -120 and leave the board off its quarters, so the callers
  // check and set bRotate first.
  engine::Vec3 to = object->worldRotation().euler();
  to.z -= 90;
  engine::tween::TweenHandle turn =
      engine::tween::rotate(object, to, kTurnSeconds, engine::tween::RotateMode::Shortest).link(this);
  if (endsTurn) turn.onComplete([this] { bRotate = false; });
}

void GameCamera::RotateTable() {
  if (inert() || bRotate) return;
  PlayEffectSound(kTurnSound);
  bRotate = true;
  QuarterTurn(table.get(), true);
}

void GameCamera::RotateCircle(int index) {
  if (inert() || bRotate || index < 0 || static_cast<size_t>(index) >= circles.size()) return;
  PlayEffectSound(kTurnSound);
  bRotate = true;
  const int partner = GameCameraRules::Partner(index);
  // Only the tapped ring's turn clears bRotate; the partner's runs for the same kTurnSeconds. A
  // tap on 0 turns 1 as well, and RotateTogether looks up no partner of its own, or 0 and 1 would
  // call each other without end.
  if (partner >= 0 && static_cast<size_t>(partner) < circles.size()) RotateTogether(partner);
  QuarterTurn(circles[static_cast<size_t>(index)].get(), true);
}

void GameCamera::RotateTogether(int index) {
  PlayEffectSound(kTurnSound);
  QuarterTurn(circles[static_cast<size_t>(index)].get(), false);
}

void GameCamera::PlayFallEffect(const std::string&, const std::string&) {
  if (inert() || bRotate) return;
  PlayEffectSound(kFallSound);
}

// ---------------------------------------------------------------- goals and birds

void GameCamera::OnTrigger(engine::GameObject* goalObject, engine::Collider2D* collider) {
  if (inert() || !goalObject || !collider) return;
  if (const std::optional<GameCameraState> film = GameCameraRules::GoalOf(goalObject->name(), collider->gameObject()->name()))
    GoalPath(*film);
}

void GameCamera::GoalPath(GameCameraState filmState) {
  const CameraFilm& film = GameCameraRules::Film(filmState);
  if (state != filmState) {
    UIManager::ShowTip(film.wrongFilmToast);
    // The qualified call runs the base's reset step and not the override below, so the call does
    // not itself go through the code that straightens the board and places the balls.
    MiniGameBase::SetToDefault();
    return;
  }
  if (!HasFinishNeedTask()) {
    UIManager::ShowClueNotFoundTip();
    MiniGameBase::SetToDefault();
    return;
  }
  // Only the first contact may start the ending. The finish latch cannot serve as this test: a
  // skip sets it before its ball drops, and that ball's contact still has to pass.
  if (ending_) return;
  ending_ = true;
  LatchFinish();  // set already when the skip dropped the ball
  goal(filmState)->setActive(false);
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::GameObject* theBall = ball(filmState);
  engine::GameObject* theBird = bird(filmState);
  engine::Image* ballImage = theBall->getComponent<engine::Image>();
  // The ball fades until 1.5 s and the bird's picture fades in from 1 to 2 s. At 2 s the ball,
  // invisible by then, is switched off, and the reveal and the shake begin. Tasks, leaving and
  // lifting the mask wait for kEndingSeconds.
  engine::tween::sequence(this)
      .insert(0, engine::tween::alpha(ballImage, 0, 1.5f))
      .insertCallback(0, [] { PlayEffectSound(kChangeSound); })
      .insertCallback(1,
                      [this, theBird] {
                        engine::GameObject* picture = theBird->child(0);
                        engine::Image* image = picture->getComponent<engine::Image>();
                        // Cleared before the picture is shown, or it could flash at its old
                        // strength before the fade.
                        image->color.a = 0;
                        picture->setActive(true);
                        engine::tween::alpha(image, 1, 1).link(this);
                      })
      .insertCallback(2,
                      [this, theBall, theBird, sound = std::string(film.birdSound)] {
                        theBall->setActive(false);
                        theBird->child(1)->setActive(true);
                        PlayEffectSound(sound);
                        engine::tween::shakePosition(theBird, 1, 10, 10, 90, false, true).link(this);
                      })
      .insertCallback(kEndingSeconds, [this, &film] {
        FinishFilmTasks(film, true);
        Leave(LeaveEvents::NearSceneOnly);  // this ending refreshes no return button
        MaskFalse();
      });
  ReportFinish();  // at the contact, before the ending
}

void GameCamera::BirdPath(GameCameraState filmState) {
  if (inert()) return;
  const CameraFilm& film = GameCameraRules::Film(filmState);
  // The buttons of all won films show, whichever film is loaded, so a mismatch is an ordinary tap
  // here: it toasts and leaves ending_ as it was.
  if (state != filmState) {
    UIManager::ShowTip(film.wrongFilmToast);
    return;
  }
  if (bClickBird || ending_) return;
  ending_ = true;
  LatchFinish();
  // This ending needs no turn and no ball, so the start may not have been reported yet.
  ReportStartOnce();
  bClickBird = true;
  bird(filmState)->child(1)->setActive(true);
  engine::tween::sequence(this).insertCallback(kBirdSeconds, [this, &film] {
    bClickBird = false;
    FinishFilmTasks(film, false);
    Leave(LeaveEvents::NearSceneOnly);
  });
}

void GameCamera::FinishFilmTasks(const CameraFilm& film, bool withTip) {
  // A yellow win, for example, finishes 1018, 1023 and 1031. The save is requested last, after the
  // task changes; only the ball's ending asks for the tip.
  EventCenter::Emit(CustomType::Finish_Tasks, IntList(std::vector<int>(film.successTasks.begin(), film.successTasks.end())));
  EventCenter::Emit(CustomType::Cancel_Task, GameCameraRules::kCancelledTask);
  if (withTip) EventCenter::Emit(CustomType::Finish_Tip, film.tip);
  EventCenter::Emit(CustomType::Save_Data, true, false);
}

// ---------------------------------------------------------------- reset and skip

void GameCamera::PlaceBall(engine::GameObject* b, engine::Vec3 local) {
  b->transform().localPosition = local;
  if (auto* body = b->getComponent<engine::Rigidbody2D>()) {
    // The body keeps a world position of its own, so moving the transform alone could be undone by
    // the next physics step. It is read after the local place is set and so includes the parents'
    // present rotation.
    const engine::Vec3 world = b->worldPosition();
    body->teleport({world.x, world.y});
  }
}

void GameCamera::SetToDefault() {
  if (!BeginReset()) return;  // the base's first: both flags
  // A running turn tween would go on writing its rotation over the cleared one.
  if (bRotate) return;        // a turn keeps the board as it goes
  // Table and rings are straightened before the balls are placed, because PlaceBall works out a
  // world place from the parents' rotation at that moment.
  table->transform().localRotation = {};
  for (const auto& ring : circles) ring->transform().localRotation = {};
  PlaceBall(whiteBall.get(), kWhiteReset);
  PlaceBall(redBall.get(), kRedReset);
  PlaceBall(yellowBall.get(), kYellowReset);
  PlaceBall(blackBall.get(), kBlackReset);
}

void GameCamera::Skip() {
  if (inert() || bRotate) return;
  // The film's bird won already: its ball is gone, so the skip does what its bird button does.
  if (!ball(state)->activeSelf()) {
    BirdPath(state);
    return;
  }
  if (!BeginSkip()) return;
  const CameraFilm& film = GameCameraRules::Film(state);
  // The turn is not a board turn (bRotate stays clear): the mask keeps the buttons off it.
  SetMaskTrue(kTurnSeconds);
  engine::GameObject* theBall = ball(state);
  // The angle is absolute, so the table ends the same way however often it was turned before; the
  // rings stay as the player left them.
  engine::tween::rotate(table.get(), {0, 0, film.skipAngle}, kTurnSeconds, engine::tween::RotateMode::Shortest)
      .link(this)
      .onComplete([this, theBall, &film] {
        // Dropped from rest, so the fall into the goal is the same every time.
        if (auto* body = theBall->getComponent<engine::Rigidbody2D>()) body->setVelocity({0, 0});
        // Placed only after the turn, when the table stands at its final angle. From here the
        // physics takes over: the ball's contact with its goal comes back through OnTrigger to
        // GoalPath, which plays the ending.
        PlaceBall(theBall, {film.skipX, film.skipY, 0});
      });
}
