/*
 * Declares a chain command whose pause length is parsed once at construction and read by CallFunc.
 */
#pragma once
// Delay (107): waits `para1` seconds.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionDelay : public FunctionBase {
 public:
  explicit FunctionDelay(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  float delayTime = 0;
};
