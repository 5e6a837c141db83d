#pragma once
// GorogoaGuide (146): opens "GorogoaGuideView", shows picture-frame guide step `para1` and, for a
// step without a function (`para2` 0), waits until the overlay is closed.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionGorogoaGuide : public FunctionBase {
 public:
  explicit FunctionGorogoaGuide(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int guideId = 0;
  int functionId = 0;
};
