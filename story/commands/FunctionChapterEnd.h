#pragma once
// ChapterEnd (109): opens the chapter-end panel of the saved chapter, waits as long as the first clip
// of its animator lasts and ends the chain (`next` never runs). Such a row on a chain's path means
// the chain saves nothing.
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionChapterEnd : public FunctionBase {
 public:
  explicit FunctionChapterEnd(const FunctionData& functionData);
  engine::Routine CallFunc() override;
};
