#pragma once
// MiniGame (133): opens the puzzle `para1` on top of the stack and makes it the open puzzle; scene
// item taps are accepted again as soon as it shows, before the `para4` wait.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include "story/FunctionParams.h"

class FunctionMiniGame : public FunctionBase {
 public:
  explicit FunctionMiniGame(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int miniGameId = 0;
  SceneTransition transition;
};
