#pragma once
// A fresh world for puzzle tests: the interface-shell world of UiTestEnv (the real views: the game
// view with its start, reset and skip buttons, the toast, the input masks), the story services (the
// interpreter opens and closes puzzles, the task service records grants), every puzzle component
// registered, the sample's puzzle templates (content/sample/prefabs/scenes/cp2), the publisher login
// so that start and finish reports go out, and one recorder of bus events, uploads and toasts.
//
//   class Lock : public test::PuzzleTestEnv {};
//   TEST_F(Lock, ...) {
//     openRoom({{30101, "GameLock58"}}, R"([{"index":30101,"needTask":"3611","finishTask":"3612","skip":1}])");
//     loadSamplePictures("Chapter1/screens/606");
//     GameLock58* lock = enter<GameLock58>(30101);   // as the story opens it: Enter_MiniGame, one frame
//     tapOn(*lock->btns[0]->gameObject());           // through the pointer
//     tapGameButton("btnSkip");                      // the game view's button
//     swipe(*block, {-60, 0});                       // down, move, up: a frame each
//     turn(dial->worldPosition(), 200, 0, -90);      // a dial dragged a quarter turn clockwise
//     EXPECT_EQ(recorder.lines({CustomType::Finish_MiniGame}), ...);
//   }
//
// The room is scene 301, a root panel on the scene layer that is the interpreter's open scene; each
// puzzle is a child scene of it (type 2) whose path is its template. Pictures a template names are
// found once their folder is loaded (loadSamplePictures("scene/cp2") before enter). Tables the test
// set with table() before openRoom stay, except "Scene" and "MiniGame"; the clue-missing text 29949
// is added to "language". Tasks are finished with SaveManager::currentData.FinishTask.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "publisher/FakeHostActivity.h"
#include "publisher/HostActivity.h"
#include "story/AvgManager.h"
#include "support/game/PuzzleRecorder.h"
#include "support/game/UiTestEnv.h"

class UIContent;

namespace test {

struct PuzzleScene {
  int sceneId = 0;
  std::string templateName;
};

class PuzzleTestEnv : public UiTestEnv {
 protected:
  static constexpr int kRoomId = 301;

  PuzzleTestEnv();
  ~PuzzleTestEnv() override;

  // The tables (the room, the puzzles under it, their "MiniGame" rows), the interface root, the game
  // view and the room's panel, shown.
  void openRoom(const std::vector<PuzzleScene>& puzzles, const std::string& miniGameRows);
  // The sample's template of cp2 by name, parsed, for a test to break it and add it under a new name.
  static nlohmann::json sampleTemplate(const std::string& name);
  // The pictures of one of the sample's picture folders ("Chapter1/screens/606"), entered in the
  // resource layer as the archive the game loads them from (by number, or by a template's name).
  static void loadSamplePictures(const std::string& spriteDir);
  // The pictures the sample's templates name ("scene/cp2/bead_1") resolved through the resource layer,
  // as in the game, with the sample's folder "sprites/scene/cp2" entered; until the test ends.
  static void resolveTemplatePictures();
  // One of the sample's puzzle templates (prefabs/scenes/cp2) as a document named `newName`, for a
  // test to break a copy and add it with addTemplate; null when there is no such template.
  static nlohmann::json sampleTemplate(const std::string& name, const std::string& newName);
  // Opens the puzzle as the story does (Enter_MiniGame) and runs one frame; its component, or null.
  template <class Puzzle>
  Puzzle* enter(int sceneId) {
    enterPuzzle(sceneId);
    return puzzlePanel(sceneId) ? puzzlePanel(sceneId)->getComponent<Puzzle>() : nullptr;
  }
  // A swipe through the pointer: down at the object's centre, a move halfway, up at the centre plus
  // `delta` (screen pixels, y up), a frame each.
  void swipe(const engine::GameObject& object, engine::Vec2 delta);
  // A drag-rotate through the pointer: down `radius` canvas units from the world point `pivot` in
  // the direction of the angle `fromZ` (degrees about z: 0 up, counter-clockwise), held past a
  // RepeatButton's interval (eight frames), moved in `steps` frames along the arc to `toZ`, up there.
  void turn(engine::Vec3 pivot, float radius, float fromZ, float toZ, int steps = 6);
  // `turn` of a dial about its own world position, from its world angle to `toZ` the short way.
  void turnTo(const engine::GameObject& dial, float radius, float toZ, int steps = 8);
  // Only the press and the hold of `turn` (the pointer stays down at the start of the arc).
  void pressAndHold(engine::Vec3 pivot, float radius, float fromZ);
  // Leaves it as the return button does (InActive_Near_Scene) and runs one frame.
  void leave();
  // Taps a button of the game view ("btnSkip", "btnReset", "btnStart") through the pointer.
  void tapGameButton(const std::string& name);
  // Whether the game view shows that button.
  bool gameButtonShown(const std::string& name) const;
  // The puzzle's panel once it was opened, or null.
  static engine::GameObject* puzzlePanel(int sceneId);
  // recorder.lines(ids) without the hint view's free-time saves ("Save_Data false false"), which
  // come on their own clock whatever the puzzle does.
  std::vector<std::string> puzzleLines(std::initializer_list<CustomType> ids) const;
  // An inert puzzle: a tap on `tapped`, a skip and `seconds` of play give no sound, no finish and no
  // analytics.
  void expectIgnoresInput(const engine::GameObject& tapped, double seconds);
  // A puzzle whose template is broken: its scene (opened by openRoom with the broken template), the
  // fault it logs (without "; the puzzle ignores input") and a path below its panel to tap.
  struct BrokenTemplate {
    int sceneId;
    std::string fault;
    std::string tapped;
  };
  // Opens each in turn: the fault is logged, the puzzle is inert and ignores input (as
  // expectIgnoresInput), then it is left.
  void expectBrokenTemplates(const std::vector<BrokenTemplate>& cases, double seconds);
  // Leaves the puzzle and destroys its panel: picture `number` of `spriteDir`, found before, is gone
  // with it (the puzzle unloaded its folder).
  void expectPicturesUnloadedWithPanel(int sceneId, const std::string& spriteDir, int number);

  UIContent* root = nullptr;
  engine::GameObject* room = nullptr;
  engine::GameObject* gameView = nullptr;
  // The desktop stand-in of the publisher host (Android channel): the analytics reach it.
  std::shared_ptr<FakeHostActivity> host;
  PuzzleRecorder recorder;

 private:
  void enterPuzzle(int sceneId);
  ScopedHostActivity scopedHost_{nullptr};
};

}  // namespace test
