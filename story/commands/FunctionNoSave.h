#pragma once
// NoSave (110): the running chain saves nothing at its end, whatever else it did.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionNoSave : public FunctionBase {
 public:
  explicit FunctionNoSave(const FunctionData& functionData);
  engine::Routine CallFunc() override;
};
