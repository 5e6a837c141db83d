#pragma once
// A World at 60 frames a second with the animation components and two helpers registered in the
// global registry (animation events and keyed fields look components up there).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/register.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/registry.h"

namespace animtest {

// Takes animation events and notes each call with the frame it arrived in.
class Receiver : public engine::Component {
 public:
  std::vector<std::string> calls;
  std::vector<int64_t> frames;
  void reflect(engine::Reflector& r) {
    r.method("Ping", [this] { note("Ping"); });
    r.method("Count", [this](int n) { note("Count " + std::to_string(n)); });
    r.method("Say", [this](const std::string& s) { note("Say " + s); });
  }

 private:
  void note(std::string what) {
    calls.push_back(std::move(what));
    frames.push_back(world().time().frameCount());
  }
};

// A component whose float field a clip can drive (like the material drivers).
class Burn : public engine::Component {
 public:
  float burnSet = 0;
  int notAFloat = 0;
  void reflect(engine::Reflector& r) {
    r.field("burnSet", burnSet);
    r.field("notAFloat", notAFloat);
  }
};

class AnimTest : public testing::Test {
 protected:
  AnimTest() {
    auto& registry = engine::ComponentRegistry::global();
    engine::registerAnimComponents(registry);
    registry.add<Receiver>("AnimTestReceiver");
    registry.add<Burn>("AnimTestBurn");
  }
  void frames(int n) { world.runFrames(n); }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
  int64_t frame() { return world.time().frameCount(); }

  engine::World world;
  engine::GameObject* obj = world.createObject("obj");
};

inline engine::AnimationClip clipWithEvent(std::string name, float length, float at, std::string function,
                                           engine::MethodArg arg = {}, bool loop = false) {
  engine::AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  c.events.push_back({at, std::move(function), std::move(arg)});
  return c;
}

inline engine::AnimationCurve curve(std::string path, engine::AnimProperty p, std::vector<engine::Keyframe> keys) {
  engine::AnimationCurve c;
  c.path = std::move(path);
  c.property = p;
  c.keys = std::move(keys);
  return c;
}

}  // namespace animtest
