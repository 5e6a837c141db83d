#pragma once
// Tip (103): shows the `cn` text of "language" row `para1` as a toast. A missing row is logged and
// shows an empty text.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionTip : public FunctionBase {
 public:
  explicit FunctionTip(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int tipsId = 0;
};
