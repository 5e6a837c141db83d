#pragma once
// Story (104): awaits the bus routine JumpTo_Story_Index, then hands on. The busy flag is untouched.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionStory : public FunctionBase {
 public:
  explicit FunctionStory(const FunctionData& functionData);
  engine::Routine CallFunc() override;
};
