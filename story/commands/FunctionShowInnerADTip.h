#pragma once
// ShowInnerADTip (148): writes "ShowInnerADTip" to the log and ends the chain.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionShowInnerADTip : public FunctionBase {
 public:
  explicit FunctionShowInnerADTip(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  void ShowInnerADTip();
};
