#pragma once
// A block of the sliding wall. A press on its RepeatButton selects it (its mark, child 0, shows)
// unless the wall is won; every block records where the pointer goes down, as a world point at its
// own depth, and the selected one, when the pointer goes up, turns the press-to-release delta into a
// direction (the larger component; 45 degrees and no movement give none; bars drop the directions
// across their length) and hands it to GameWall::Move. The delta is only compared with itself, so no
// world unit needs converting.
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/reflect.h"

class GameWall;

class GameWallItem : public engine::Component {
 public:
  int id = 0;    // 1..13, set by the wall when the panel is created
  int type = 0;  // its shape (WallRules::TypeOf), set by the wall
  engine::Handle<GameWall> parent;
  bool isMove = false;    // pressed and not yet released
  int fangXiang = 0;      // the direction of the current swipe, 0 between swipes
  engine::Vec3 firstPos;  // world position when created: its start place
  engine::Vec3 premousePos;  // the pointer's world point at the last press

  // The press event of its RepeatButton.
  void OnPress();
  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void ShowMark(bool shown);
};
