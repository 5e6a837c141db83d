#pragma once
// Audio (106): only plays its start sound, then waits the default 0.1 s; it records no kind.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionAudio : public FunctionBase {
 public:
  explicit FunctionAudio(const FunctionData& functionData);
  engine::Routine CallFunc() override;
};
