#pragma once
// Animation state machine: states that each play a clip, and transitions between them fired by
// triggers or by a state's clip reaching an exit time. One layer (layer 0).
//
// Timing: the animator advances in lateUpdate by the frame's scaled time times `speed` (and the
// state's own speed). Entering a state (play, a transition, enabling) puts it at its start time;
// the next evaluation shows that time without moving it, so an event at 0.5 s of a clip fires
// exactly 0.5 s after the state was entered, 0.25 s at speed 2. A trigger stays set until a
// transition takes it (or resetTrigger). Enabling the animator enters the default state anew;
// disabling it stops all writes, so other code may move what it animated.
//
// In a template:
//   {"type": "Animator", "fields": {
//     "clips": [ {"name": "idle", "length": 1, "loop": true, ...}, {"name": "jumpScare", ...} ],
//     "states": [ {"name": "idle", "clip": "idle"}, {"name": "jumpScare", "clip": "jumpScare", "speed": 1} ],
//     "transitions": [ {"from": "", "trigger": "jumpScare", "to": "jumpScare"},
//                      {"from": "jumpScare", "to": "idle", "exitTime": 1} ],
//     "defaultState": "idle"}}
// Without states, every clip is a state of its own name. "from": "" is any state.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"

namespace engine {

struct AnimatorState {
  std::string name;
  std::string clip;  // clip name; empty: the state's own name
  float speed = 1;
  void reflect(Reflector& r);
};

struct AnimatorTransition {
  std::string from;     // state name; empty: any state
  std::string to;
  std::string trigger;  // empty: taken when `from`'s clip reaches `exitTime`
  float exitTime = 1;   // normalized time of the state (1 = the clip's end)
  void reflect(Reflector& r);
};

class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state
  float speed = 1;

  // Enters `state` at `normalizedTime` (0: its start). Only layer 0 exists. An unknown state is
  // logged and changes nothing.
  void play(std::string_view state, int layer = 0, float normalizedTime = 0);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  // The state being played, empty before the first one.
  const std::string& currentState() const { return current_; }
  bool isInState(std::string_view name) const { return current_ == name; }
  // Seconds into the current state (beyond its length for a looping clip) and as a fraction of
  // its clip's length.
  float stateTime() const { return static_cast<float>(playback_.time()); }
  float normalizedTime() const { return static_cast<float>(playback_.normalizedTime()); }
  // The clip being played has reached its end (never for a looping one).
  bool stateFinished() const { return playback_.finished(); }

  // The controller's clips in order, with their lengths (AnimationClip::duration).
  const std::vector<AnimationClip>& animationClips() const { return clips; }
  const AnimationClip* findClip(std::string_view name) const;
  bool hasState(std::string_view name) const;

  void reflect(Reflector& r);

 protected:
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  struct ResolvedState {
    const std::string* name;
    const AnimationClip* clip;
    float speed;
  };
  bool resolve(std::string_view state, ResolvedState& out) const;
  bool enter(std::string_view state, float normalizedTime);
  void enterDefault();
  bool takeTriggerTransition();
  void takeExitTransition();

  std::string current_;
  float currentSpeed_ = 1;
  std::vector<std::string> triggers_;
  ClipPlayback playback_;
};

}  // namespace engine
