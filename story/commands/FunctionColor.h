#pragma once
// Color (141): tints the pictures of a scene panel (`para1`) with `para2` (r,g,b), each keeping its
// alpha, except under the panel's direct children named by the `path` of the "Scene" rows in
// `para3` or in `para4`. A colour of fewer than three numbers is logged and tints nothing.
#include <string>
#include <vector>

#include "story/FunctionBase.h"
#include <optional>

class FunctionColor : public FunctionBase {
 public:
  explicit FunctionColor(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  int sceneId = 0;
  std::optional<std::vector<float>> color;  // at least three numbers, or none
  IntList eliminate;
  std::vector<std::string> eliminateName;
};
