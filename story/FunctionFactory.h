#pragma once
// Builds the command object of a "SI-Function" row by its kind.
//
//   std::unique_ptr<FunctionBase> f = FunctionFactory::CreateFunction(1000);
//   if (f) co_await f->Run();
//
// A missing row logs the error "未正确配置方法id<id>" (gated error level) and gives none; a kind
// without a command class gives none silently. A command parses its cells while it is built, so a
// cell that does not parse throws (FormatError) from here.
#include <memory>

#include "story/FunctionBase.h"

class FunctionFactory {
 public:
  static std::unique_ptr<FunctionBase> CreateFunction(int functionID);
  // The command of that kind for a row, or none for a kind without a command class.
  static std::unique_ptr<FunctionBase> CreateFunction(const FunctionData& row);
};
