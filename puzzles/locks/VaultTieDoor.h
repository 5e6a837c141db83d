#pragma once
// The iron door's dial: a dial turned by dragging it about its centre (hold it over 0.1 s, then drag
// round), fourteen marks around it, each with its digit. Any release with the dial within 10 degrees
// of a mark (no wrap at 360) collects that mark a second later unless it is lit already: its digit
// lights with "Minigame-Bead_light" (the first collection reports the start). Half a second after the
// third: marks 7, 13 and 9 in any order with the clue found grant the row and report, and the door
// leaves 0.5 s later; a wrong set, or the right one with the clue missing (the clue toast), turns the
// dial back to 0 over 0.5 s, darkens the digits and clears both flags. Reset does the same (not once
// the door is open); skip resets, lights 7, 13 and 9 and finishes half a second later as a skip.
// The base's enable step is kept. Analytics label: Game_VaultTieDoor.
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

// The marks and the combination, without the scene.
struct VaultRules {
  static constexpr std::array<int, 3> successList{7, 13, 9};
  static constexpr float angle = 10;         // either side of a mark, both bounds included, no wrap
  static constexpr size_t kMinMarks = 14;
  static constexpr float kMinSpacing = 20;   // marks closer than this could both take one release

  std::vector<int> nowList;  // the marks collected, in order

  static bool OnMark(float z, float markZ) { return z >= markZ - angle && z <= markZ + angle; }
  // Two marks closer than kMinSpacing (their angles compared without wrapping), or none.
  static std::optional<std::pair<size_t, size_t>> TooClose(std::span<const float> marks);
  bool Full() const { return nowList.size() >= successList.size(); }
  // Appends the mark unless it is collected already; false then.
  bool Collect(int mark);
  // Three collected, the combination's three among them (in any order).
  bool Matches() const;
};

class VaultTieDoor : public PuzzleGame {
 public:
  static constexpr const char* kLightSound = "Minigame-Bead_light";
  static constexpr float kCheckDelay = 1;      // s from a release on a mark to its collection
  static constexpr float kJudgeDelay = 0.5f;   // s from a collection to the judging of the set
  static constexpr float kLeaveDelay = 0.5f;   // s from the finish to the leave

  // One mark, a child of "angle" in child order; it lights the digit of the same index.
  struct Number {
    int location = 0;
    float angleZ = 0;  // its world angle when the panel was made
    engine::Handle<engine::GameObject> go;
    engine::Handle<engine::Image> bg;  // the image of its first child
    int number = 0;
    void ChangeBG(std::span<const engine::Handle<engine::CanvasGroup>> digits) const;
    void ResetBG(std::span<const engine::Handle<engine::CanvasGroup>> digits) const;
  };

  std::vector<Number> numberList;
  std::vector<engine::Handle<engine::CanvasGroup>> numberItemList;  // the digits' opacity, by index
  engine::Vec2 ModelPos;  // the dial's pivot: x, y of its world position before the first frame
  bool isClick = false;   // the dial is held
  bool isSuccessGame = false;  // set by the win or the skip's finish; never cleared
  VaultRules rules;

  VaultTieDoor() : PuzzleGame(MiniGameList::Game_VaultTieDoor) {}

  // A second after a release on mark i (the index taken at that release): collect it.
  void CheckPuzzle(int mark);
  // Half a second after a collection, or after the skip: judge the set of three.
  void GameSuccess();
  // The dial back to 0 over 0.5 s, every digit dark, nothing collected, both flags cleared.
  void ResetGame();
  void RetScene();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  // The dial's world angle about z, degrees in [0, 360).
  float DialAngle() const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  engine::Handle<engine::GameObject> pointer_;
  DragRotate drag_;
};
