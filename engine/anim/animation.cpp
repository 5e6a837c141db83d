/*
 * Plays named clips on a game object, keeping for each clip a state with its speed and loop
 * setting. play finds the clip and starts the shared playback with the state's loop flag;
 * lateUpdate then advances it by frame time scaled by the state's speed.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

void Animation::reflect(Reflector& r) {
  r.field("clips", clips);
  r.field("clip", clip);
  r.field("playAutomatically", playAutomatically);
}

const AnimationClip* Animation::findClip(std::string_view name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// States are created on demand from the clip's own loop and duration. They are held by pointer so
// that references handed out survive growth of the vector.
AnimationState& Animation::stateFor(const AnimationClip& c) {
  for (auto& s : states_)
    if (s->name == c.name) return *s;
  states_.push_back(std::make_unique<AnimationState>(AnimationState{c.name, 1.f, c.loop, c.duration()}));
  return *states_.back();
}

void Animation::addClip(const AnimationClip& source, const std::string& name) {
  AnimationClip copy = source;
  copy.name = name;
  // The old state goes first, or stateFor would find it by name and keep the loop and duration of
  // the replaced clip.
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name == name; });
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
  if (it != clips.end()) {
    *it = std::move(copy);
    stateFor(*it);
  } else {
    clips.push_back(std::move(copy));
    stateFor(clips.back());
  }
}

void Animation::removeClip(std::string_view name) {
  // Playback stops while its clip is still in the list.
  if (playing_ == name) stop();
  std::erase_if(clips, [&](const AnimationClip& c) { return c.name == name; });
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name == name; });
}

AnimationState* Animation::state(std::string_view name) {
  const AnimationClip* c = findClip(name);
  return c ? &stateFor(*c) : nullptr;
}

// Falls back to the first clip when no default is named, so the order of `clips` matters.
bool Animation::play() {
  if (clip.empty()) {
    if (clips.empty()) {
      log::warning("clip player: nothing to play", gameObject()->path());
      return false;
    }
    return play(clips.front().name);
  }
  return play(clip);
}

bool Animation::play(std::string_view name) {
  const AnimationClip* c = findClip(name);
  if (!c) {
    log::warning("clip player: no clip '" + std::string(name) + "'", gameObject()->path());
    return false;
  }
  AnimationState& s = stateFor(*c);
  playing_ = c->name;
  playback_.start(*c, *gameObject(), s.loop, 0);
  return true;
}

void Animation::stop() { playback_.stop(); }

bool Animation::isPlaying() const { return playback_.active() && !playback_.finished(); }

bool Animation::isPlaying(std::string_view name) const { return isPlaying() && playing_ == name; }

void Animation::start() {
  // Unlike play(), this starts nothing when no default clip is named, and it leaves a playback
  // that is already active alone.
  if (playAutomatically && !clip.empty() && !playback_.active()) play(clip);
}

void Animation::lateUpdate() {
  if (!playback_.active()) return;
  AnimationState* s = state(playing_);
  // A negative speed is clamped to 0, which holds the pose instead of playing backwards; without a
  // state the speed is 1.
  float speed = s ? std::max(0.f, s->speed) : 1.f;
  // Passed on each frame so that a change to the state's loop takes effect during playback.
  if (s) playback_.setLoop(s->loop);
  playback_.advance(static_cast<double>(world().time().deltaTime()) * speed);
}

}  // namespace engine
