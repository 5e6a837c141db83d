#pragma once
// GameViev (143): asks the heads-up display to refresh for puzzle `para1` (Refresh_GameView).
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionGameViev : public FunctionBase {
 public:
  explicit FunctionGameViev(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int gameId = 0;
};
