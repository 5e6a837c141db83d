#pragma once
// Dialogue (102): types the line `para1` in "DialogueView" and waits until it is fully shown and the
// player taps. A run of Dialogue rows keeps the box open; before any other kind (or at the chain's
// end) the voice-over stops and the box is hidden.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionDialogue : public FunctionBase {
 public:
  explicit FunctionDialogue(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int dialogueId = 0;
};
