// Drag-rotate: the signed degrees a dial turns by in one frame of the pointer, and its edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "puzzles/common/DragRotate.h"

namespace {

// One call of Step: the fields are passed on in this order. In the cases below, down is true on
// the first frame only, while held stays true for as long as the drag goes on.
struct Frame {
  bool down, held, selected;
  engine::Vec2 pointer;
};

struct Case {
  const char* what;
  engine::Vec2 pivot;
  std::vector<Frame> frames;
  float turned;  // the sum of the signed steps
};

TEST(DragRotate, OneDialFollowsThePointersAngleAboutItsPivot) {
  const Case cases[] = {
      {"a press alone turns nothing", {0, 0}, {{true, true, true, {1, 0}}}, 0},
      {"a pointer that does not move", {0, 0}, {{true, true, true, {1, 0}}, {false, true, true, {1, 0}}}, 0},
      {"a pointer on the pivot", {5, 5}, {{true, true, true, {5, 5}}, {false, true, true, {6, 5}}}, 0},
      {"a quarter turn counter-clockwise", {0, 0}, {{true, true, true, {1, 0}}, {false, true, true, {0, 1}}}, 90},
      {"a quarter turn clockwise", {0, 0}, {{true, true, true, {1, 0}}, {false, true, true, {0, -1}}}, -90},
      {"about a pivot off the origin", {10, 10}, {{true, true, true, {11, 10}}, {false, true, true, {10, 11}}}, 90},
      {"exactly opposite takes the sign -1", {0, 0}, {{true, true, true, {1, 0}}, {false, true, true, {-1, 0}}}, -180},
      {"a press that selected no dial", {0, 0}, {{true, true, false, {1, 0}}, {false, true, false, {0, 1}}}, 0},
      {"released: nothing more", {0, 0}, {{true, true, true, {1, 0}}, {false, false, true, {0, 1}}}, 0},
      {"frame by frame, back and forth",
       {0, 0},
       {{true, true, true, {1, 0}}, {false, true, true, {0, 1}}, {false, true, true, {-1, 0}}, {false, true, true, {0, 1}}},
       90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dial for each case, so no angle or selection from the previous one can leak into the
    // sum.
    DragRotate drag;
    drag.pivot = c.pivot;
    float turned = 0;
    // Steps are signed, so a drag back cancels: the last case adds 90, 90 and -90 and ends at 90.
    for (const Frame& f : c.frames) turned += drag.Step(f.down, f.held, f.selected, f.pointer);
    EXPECT_NEAR(turned, c.turned, 1e-3);
  }
}

TEST(DragRotate, TheLastAngleIsKeptUnsignedAndTheDialTurnsAboutZOnly) {
  DragRotate drag;
  drag.Step(true, true, true, {1, 0});
  EXPECT_NEAR(drag.Step(false, true, true, {0, -1}), -90, 1e-3);
  // The stored angle has no sign: the step returned -90, yet 90 is kept. Direction is found only
  // in the return value.
  EXPECT_NEAR(drag.RotateAngle, 90, 1e-3);
  EXPECT_EQ(DragAngle({0, 0}, {1, 0}), 0.0f);
  // Opposite directions have a zero cross product, so neither turning sense wins. The tie gives
  // -1, hence -180 in the table above.
  EXPECT_EQ(DragSign({1, 0}, {-1, 0}), -1.0f);
}

}  // namespace
