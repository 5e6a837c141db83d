#pragma once
// GorogoaDialogue (144): as Dialogue, in the caption box "Gorogoa-texBox" with the position cell
// `para2` passed on unchanged; no start sound, and no voice-over to stop.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionGorogoaDialogue : public FunctionBase {
 public:
  explicit FunctionGorogoaDialogue(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int dialogueId = 0;
  std::string pos;
};
