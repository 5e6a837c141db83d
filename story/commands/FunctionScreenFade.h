#pragma once
// ScreenFade (137): tweens the screen cover from `para2` to `para3` (r,g,b,a) over `para1`
// seconds and waits that long. "0" or "" is reported and gives black, another malformed cell gives
// black silently.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include "engine/core/math.h"

class FunctionScreenFade : public FunctionBase {
 public:
  explicit FunctionScreenFade(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  float fadeTime = 0;
  engine::Color originColor{0, 0, 0, 1};
  engine::Color endColor{0, 0, 0, 1};
};
