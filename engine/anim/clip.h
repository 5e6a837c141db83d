#pragma once
// Animation clips as data, and the playback that drives objects from them.
//
// A clip has a name, a length in seconds, keyed properties and events. A keyed property names an
// object by its path below the animated object ("" is that object itself) and one channel of it:
// a coordinate of its local position, rotation (Euler degrees), scale or rect size, a channel of
// its graphic's colour, its canvas group's alpha, its active flag, or a float field of one of its
// components (listed through `reflect`). Events call an operation by name, with no argument, an
// int, a float or a text, on every component of the animated object that has it (templates and
// animation events share the operations a component lists in `reflect`).
//
// In a template a clip is an inline object:
//   {"name": "open", "length": 1.5, "loop": false,
//    "curves": [{"path": "door", "property": "position.x", "keys": [[0, 0], [1.5, 200]]},
//               {"path": "", "property": "field", "component": "burnValue", "field": "burnSet",
//                "keys": [[0, 0], [1, 1]], "interpolation": "Step"}],
//    "events": [{"time": 0.5, "function": "PlayEffectSound", "arg": "Door_open"}]}
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/fields.h"
#include "engine/ui/reflect.h"

namespace engine {

class GameObject;
class Component;

enum class AnimProperty {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ,
  ScaleX, ScaleY, ScaleZ,
  SizeX, SizeY,
  ColorR, ColorG, ColorB, ColorA,
  GroupAlpha,
  Active,
  Field,
};

template <>
struct EnumNames<AnimProperty> {
  static constexpr std::pair<AnimProperty, std::string_view> values[] = {
      {AnimProperty::PositionX, "position.x"}, {AnimProperty::PositionY, "position.y"},
      {AnimProperty::PositionZ, "position.z"}, {AnimProperty::RotationX, "rotation.x"},
      {AnimProperty::RotationY, "rotation.y"}, {AnimProperty::RotationZ, "rotation.z"},
      {AnimProperty::ScaleX, "scale.x"},       {AnimProperty::ScaleY, "scale.y"},
      {AnimProperty::ScaleZ, "scale.z"},       {AnimProperty::SizeX, "size.x"},
      {AnimProperty::SizeY, "size.y"},         {AnimProperty::ColorR, "color.r"},
      {AnimProperty::ColorG, "color.g"},       {AnimProperty::ColorB, "color.b"},
      {AnimProperty::ColorA, "color.a"},       {AnimProperty::GroupAlpha, "groupAlpha"},
      {AnimProperty::Active, "active"},        {AnimProperty::Field, "field"}};
};

enum class KeyInterpolation { Linear, Step };

template <>
struct EnumNames<KeyInterpolation> {
  static constexpr std::pair<KeyInterpolation, std::string_view> values[] = {{KeyInterpolation::Linear, "Linear"},
                                                                             {KeyInterpolation::Step, "Step"}};
};

// In a template: [time, value] (or {"time": t, "value": v}).
struct Keyframe {
  float time = 0;
  float value = 0;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

struct AnimationCurve {
  std::string path;
  AnimProperty property = AnimProperty::PositionX;
  std::string component;  // registered type name, for Field
  std::string field;      // float field of that component, for Field
  std::vector<Keyframe> keys;
  KeyInterpolation interpolation = KeyInterpolation::Linear;  // the active flag always steps

  // The value at `time`: the first key's value before it, the last key's after it.
  float evaluate(float time) const;
  void reflect(Reflector& r);
};

// In a template: {"time": 0.5, "function": "ShowChapterEndBtn", "arg": 3}; "arg" is optional.
struct AnimationEvent {
  float time = 0;
  std::string function;
  MethodArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; 0: up to the last key or event
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;

  float duration() const;
  // Keys in time order, events in time order (stable); playback does it before it binds.
  void sortKeys();
  void reflect(Reflector& r);
};

// Plays one clip on an object tree: tracks the clip's time, fires the events the time passes and
// writes the keyed properties. Targets are found when the clip starts and held weakly.
class ClipPlayback {
 public:
  // Starts a copy of `clip` at `time` seconds on `root` (the copy keeps playing whatever becomes
  // of the original). The next advance evaluates that time without moving it: events at the start
  // time fire then.
  void start(const AnimationClip& clip, GameObject& root, bool loop, double time = 0);
  void stop();
  bool active() const { return active_; }
  const AnimationClip* clip() const { return active_ ? &clip_ : nullptr; }

  // Moves the time by `dt` seconds (0 on the first advance after start), fires the events passed
  // in time order and writes the pose. Returns true in the step a non-looping clip reaches its end.
  // Events may stop or restart this playback; the step ends there.
  bool advance(double dt);
  // Seconds played; beyond the length for a looping clip.
  double time() const { return time_; }
  double localTime() const;
  double normalizedTime() const;
  bool finished() const { return finished_; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

 private:
  struct Binding {
    const AnimationCurve* curve = nullptr;
    Handle<GameObject> object;
    Handle<Component> component;
    float* field = nullptr;
  };
  void bind(GameObject& root);
  void fire(double from, double to);
  void writePose(double localTime);

  AnimationClip clip_;
  bool active_ = false;
  Handle<GameObject> root_;
  std::vector<Binding> bindings_;
  double time_ = 0;
  bool fresh_ = false;
  bool loop_ = false;
  bool finished_ = false;
  uint64_t generation_ = 0;
};

// Sends one animation event to the components of `target` (logged when none takes it).
void dispatchAnimationEvent(GameObject& target, const AnimationEvent& event, const std::string& clipName);

template <>
struct FieldCodec<Keyframe> {
  static constexpr std::string_view kind = "keyframe";
  static void read(const Json& j, Keyframe& v, ReadContext& ctx);
  static Json write(const Keyframe& v, WriteContext& ctx);
};

template <>
struct FieldCodec<AnimationEvent> {
  static constexpr std::string_view kind = "animation event";
  static void read(const Json& j, AnimationEvent& v, ReadContext& ctx);
  static Json write(const AnimationEvent& v, WriteContext& ctx);
};

}  // namespace engine
