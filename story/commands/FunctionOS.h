#pragma once
// OS (113): opens "OSView" with the "language" row `para1` (an inner monologue caption) and waits
// 5 s plus 0.15 s per UTF-16 unit of its `cn` text. A missing row is logged and counts as empty.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionOS : public FunctionBase {
 public:
  explicit FunctionOS(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int OSid = 0;
};
