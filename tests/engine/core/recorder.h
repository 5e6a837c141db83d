#pragma once
// Test components that write every hook they get into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  std::function<void(const std::string& hook)> onHook;  // runs after the hook is journaled

 protected:
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  void note(const char* hook) {
    journal_.push_back(label_ + "." + hook);
    if (onHook) onHook(hook);
  }
  Journal& journal_;
  std::string label_;
};

// Journals only the non-frame hooks, so tests of lifetime order stay short.
class LifeRecorder : public engine::Component {
 public:
  LifeRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

 protected:
  void awake() override { journal_.push_back(label_ + ".awake"); }
  void onEnable() override { journal_.push_back(label_ + ".onEnable"); }
  void start() override { journal_.push_back(label_ + ".start"); }
  void onDisable() override { journal_.push_back(label_ + ".onDisable"); }
  void onDestroy() override { journal_.push_back(label_ + ".onDestroy"); }

 private:
  Journal& journal_;
  std::string label_;
};

// Gives tests a component to start routines and delayed calls on.
class Host : public engine::Component {};

}  // namespace enginetest
