#pragma once
// Stand-ins for a skeletal-animation runtime and a particle system. Neither draws meshes or
// particles: they keep the state the game sets (animation per track, looping, tint; playing or
// not) on the deterministic clock, and a skeleton may name flip-book frames the renderer shows.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/assets.h"
#include "engine/ui/reflect.h"

namespace engine {

// One animation a skeleton knows: its name, its length and, optionally, pictures to show as a
// flip-book at `framesPerSecond`.
struct SkeletonAnimationData {
  std::string name;
  float duration = 1;
  std::vector<std::string> frames;  // sprite names
  float framesPerSecond = 12;
  void reflect(Reflector& r);
};

// In a template: {"type": "SkeletonAnimation", "fields": {"animations": [{"name": "idle", "duration": 1.2},
//   {"name": "fly", "duration": 0.8}], "animationName": "idle", "loop": true, "color": [1, 1, 1, 1]}}
class SkeletonAnimation : public Component {
 public:
  std::vector<SkeletonAnimationData> animations;
  std::string animationName;  // set on track 0 when the component wakes
  bool loop = true;
  Color color{1, 1, 1, 1};    // tint
  float timeScale = 1;

  struct TrackEntry {
    int track = 0;
    std::string animation;
    bool loop = false;
    float time = 0;      // seconds into the animation (beyond its duration when looping)
    float duration = 0;
    bool complete = false;  // a non-looping animation reached its end
  };
  struct Call {
    int track;
    std::string animation;
    bool loop;
    friend bool operator==(const Call&, const Call&) = default;
  };

  // Replaces what plays on `track` (0 and up). An animation the skeleton doesn't know is logged
  // and leaves the track as it was; the result is then null.
  const TrackEntry* setAnimation(int track, std::string_view animation, bool loop);
  // Queues `animation` to follow the current one on `track` once it completes (at once on an
  // empty track).
  const TrackEntry* addAnimation(int track, std::string_view animation, bool loop);
  void clearTrack(int track);
  void clearTracks();
  const TrackEntry* current(int track) const;
  void setColor(Color tint) { color = tint; }

  // Every successful setAnimation/addAnimation in order (what the game asked for).
  const std::vector<Call>& calls() const { return calls_; }
  // The flip-book picture for track 0 now, when the animation lists frames.
  std::string currentFrame() const;

  void reflect(Reflector& r);

 protected:
  void awake() override;
  void lateUpdate() override;

 private:
  const SkeletonAnimationData* find(std::string_view name) const;
  struct Track {
    bool playing = false;
    TrackEntry entry;
    std::vector<TrackEntry> queue;
  };
  std::vector<Track> tracks_;
  std::vector<Call> calls_;
};

// In a template: {"type": "ParticleSystem", "fields": {"duration": 1, "loop": true, "playOnAwake": false}}
class ParticleSystem : public Component {
 public:
  float duration = 1;
  bool loop = true;
  bool playOnAwake = true;
  float simulationSpeed = 1;

  // Starts (or restarts a stopped system from 0); with `withChildren` the systems below do too.
  void play(bool withChildren = true);
  void pause(bool withChildren = true);
  // Stops emitting; the time is kept until the next play.
  void stop(bool withChildren = true);
  void clear(bool withChildren = true);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  float time() const { return time_; }
  // How many times play() started it (a player sees each burst).
  int playCount() const { return plays_; }

  void reflect(Reflector& r);

 protected:
  void awake() override;
  void lateUpdate() override;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void forSystems(bool withChildren, F f);
  State state_ = State::Stopped;
  float time_ = 0;
  int plays_ = 0;
};

}  // namespace engine
