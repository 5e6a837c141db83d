#pragma once
// Gorogoa (145): asks the picture-frame puzzle to run its numbered action `para1` (GorogoaActive).
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionGorogoa : public FunctionBase {
 public:
  explicit FunctionGorogoa(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int dialogueId = 0;
};
