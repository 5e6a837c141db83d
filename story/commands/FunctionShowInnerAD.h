#pragma once
// ShowInnerAD (149): shows an interstitial advert once per task `para1` (the finished task is the
// record) and continues the chain with row `para2` instead of `next`. Either parameter 0 ends the
// chain after the log line.
#include <memory>
#include <string>
#include <vector>

#include "story/FunctionBase.h"

class FunctionShowInnerAD : public FunctionBase {
 public:
  explicit FunctionShowInnerAD(const FunctionData& functionData);
  engine::Routine CallFunc() override;

  // The advert routine: it runs the continuation row nested.
  engine::Routine ShowInnderAD();

  int taskID = 0;
  int nextFuncID = 0;
  bool isFinishAD = false;

 private:
  std::shared_ptr<bool> advertFinished_ = std::make_shared<bool>(false);
};
