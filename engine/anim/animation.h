#pragma once
// Clip player: named clips played one at a time, each with its own speed and looping, on the
// deterministic clock (lateUpdate, scaled time). Clips can be added at run time.
//
//   auto* a = leaf->addComponent<engine::Animation>();
//   a->addClip(clipShake, clipShake.name);
//   a->state(clipShake.name)->loop = true;
//   a->state(clipShake.name)->speed = 0.7f;
//   a->play(clipShake.name);
//
// In a template: {"type": "Animation", "fields": {"clips": [ ... ], "clip": "sway", "playAutomatically": true}}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"

namespace engine {

// Per-clip settings of a clip player.
struct AnimationState {
  std::string name;
  float speed = 1;
  bool loop = false;  // from the clip when it is added
  float length = 0;
};

class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string clip;  // played at start when `playAutomatically`
  bool playAutomatically = true;

  // Adds (or replaces) a clip under `name`; it gets a fresh state.
  void addClip(const AnimationClip& clip, const std::string& name);
  void removeClip(std::string_view name);
  int clipCount() const { return static_cast<int>(clips.size()); }
  const AnimationClip* findClip(std::string_view name) const;
  // The clip's settings; null for an unknown name. Valid until that clip is replaced or removed.
  AnimationState* state(std::string_view name);

  // Plays the default clip, or the named one from its start. False (logged) when it isn't there.
  bool play();
  bool play(std::string_view name);
  void stop();
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;
  // Name of the clip playing (or last played), empty before any.
  const std::string& playingClip() const { return playing_; }
  float time() const { return static_cast<float>(playback_.time()); }

  void reflect(Reflector& r);

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  AnimationState& stateFor(const AnimationClip& clip);

  std::vector<std::unique_ptr<AnimationState>> states_;  // stable while other clips come and go
  std::string playing_;
  ClipPlayback playback_;
};

}  // namespace engine
