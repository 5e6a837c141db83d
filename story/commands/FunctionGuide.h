#pragma once
// Guide (108): shows main-guide step `para1` (Guide event) and, for a step without a function
// (`para2` 0), waits until the player taps the hand; without an overlay, or with a hidden one (after
// the last step), it does not wait. A step that is not main (`para3` not "0") does
// nothing under the Simplified language setting and hands on in the same step.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionGuide : public FunctionBase {
 public:
  explicit FunctionGuide(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int guideId = 0;
  int functionId = 0;
  bool bMain = false;
};
