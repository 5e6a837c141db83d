#pragma once
// Return (142): closes the front-most near scene or puzzle (found under its parent's panel) and asks
// for the show function of the scene now in front. With nothing open it waits one frame and ends
// the chain.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include "story/FunctionParams.h"

class FunctionReturn : public FunctionBase {
 public:
  explicit FunctionReturn(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  SceneTransition transition;
};
