#pragma once
// Shared by the interpreter and command tests: the story test world with an event trace and a few
// shorthands for starting chains.
#include <string>
#include <vector>

#include "story/AvgManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"

namespace storytest {

using Lines = std::vector<std::string>;

class ChainFixture : public test::StoryTestEnv {
 protected:
  AvgManager* avg() { return AvgManager::Instance(); }
  void start(int id, IntList tasks = std::nullopt, IntList prompts = std::nullopt) {
    avg()->ExcuteFunction(id, std::move(tasks), std::move(prompts));
  }
  bool idle() { return !avg()->current.running() && !avg()->bInteracting; }
  // Runs until `count` chains have ended (false when they did not within `limit` seconds).
  bool runChains(size_t count = 1, double limit = 20) {
    return runUntil([&] { return trace.count(CustomType::Finish_Func) >= count; }, limit);
  }
  double timeOf(const std::string& line) {
    const int i = trace.indexOf(line);
    return i < 0 ? -1 : trace.events()[static_cast<size_t>(i)].time;
  }

  test::EventTrace trace;
};

}  // namespace storytest
