#pragma once
// OpenIOSComment (147): the store-rating hook; it shows nothing and ends the chain.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionOpenIOSComment : public FunctionBase {
 public:
  explicit FunctionOpenIOSComment(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  void ShowAppStoreScore();
};
