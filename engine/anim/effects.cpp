/*
 * Advances skeleton tracks and particle systems by the world's delta time, keeping only state and
 * drawing nothing. For a skeleton, setAnimation and addAnimation look a name up in `animations`
 * and fill a track; lateUpdate then moves the track's time and promotes queued entries, and
 * currentFrame turns track 0's time into a picture name. A particle system is a three-state
 * machine whose play, pause, stop and clear go through forSystems, while lateUpdate ends a
 * non-looping run.
 */
#include "engine/anim/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/fields.h"

namespace engine {

// ---- skeleton ---------------------------------------------------------------------------------

void SkeletonAnimationData::reflect(Reflector& r) {
  r.field("name", name);
  r.field("duration", duration);
  r.field("frames", frames);
  r.field("framesPerSecond", framesPerSecond);
}

void SkeletonAnimation::reflect(Reflector& r) {
  r.field("animations", animations);
  r.field("animationName", animationName);
  r.field("loop", loop);
  r.field("color", color);
  r.field("timeScale", timeScale);
}

const SkeletonAnimationData* SkeletonAnimation::find(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

// The returned pointer aims into `tracks_`, so it holds only until the tracks are resized or
// cleared; callers should look it up again with current().
const SkeletonAnimation::TrackEntry* SkeletonAnimation::setAnimation(int track, std::string_view animation, bool loopIt) {
  const SkeletonAnimationData* data = find(animation);
  if (track < 0 || !data) {
    log::error("skeleton: no animation '" + std::string(animation) + "' for track " + std::to_string(track),
               gameObject()->path());
    return nullptr;
  }
  // Setting track 2 on an empty skeleton makes three tracks; 0 and 1 stay idle because `playing`
  // starts false.
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  Track& t = tracks_[static_cast<size_t>(track)];
  t.playing = true;
  t.entry = {track, data->name, loopIt, 0, std::max(0.f, data->duration), false};
  t.queue.clear();
  calls_.push_back({track, data->name, loopIt});
  return &t.entry;
}

// An idle or missing track goes to setAnimation, which also rejects a negative number. A finished
// non-looping track still counts as playing, so the new entry is queued and the next lateUpdate
// starts it.
const SkeletonAnimation::TrackEntry* SkeletonAnimation::addAnimation(int track, std::string_view animation, bool loopIt) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size() || !tracks_[static_cast<size_t>(track)].playing)
    return setAnimation(track, animation, loopIt);
  const SkeletonAnimationData* data = find(animation);
  if (!data) {
    log::error("skeleton: no animation '" + std::string(animation) + "' for track " + std::to_string(track),
               gameObject()->path());
    return nullptr;
  }
  Track& t = tracks_[static_cast<size_t>(track)];
  t.queue.push_back({track, data->name, loopIt, 0, std::max(0.f, data->duration), false});
  calls_.push_back({track, data->name, loopIt});
  return &t.queue.back();
}

void SkeletonAnimation::clearTrack(int track) {
  if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) tracks_[static_cast<size_t>(track)] = {};
}

void SkeletonAnimation::clearTracks() { tracks_.clear(); }

const SkeletonAnimation::TrackEntry* SkeletonAnimation::current(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  const Track& t = tracks_[static_cast<size_t>(track)];
  return t.playing ? &t.entry : nullptr;
}

// At 12 frames per second and 0.5 s the index is 6; with four frames a looping entry shows 6 % 4 =
// 2, a non-looping one holds the last, 3.
std::string SkeletonAnimation::currentFrame() const {
  const TrackEntry* e = current(0);
  if (!e) return {};
  const SkeletonAnimationData* data = find(e->animation);
  if (!data || data->frames.empty()) return {};
  auto index = static_cast<size_t>(std::max(0.f, std::floor(e->time * std::max(0.f, data->framesPerSecond))));
  index = e->loop ? index % data->frames.size() : std::min(index, data->frames.size() - 1);
  return data->frames[index];
}

void SkeletonAnimation::awake() {
  if (!animationName.empty()) setAnimation(0, animationName, loop);
}

void SkeletonAnimation::lateUpdate() {
  const float dt = world().time().deltaTime() * std::max(0.f, timeScale);
  for (Track& t : tracks_) {
    if (!t.playing) continue;
    TrackEntry& e = t.entry;
    e.time += dt;
    // The small tolerance lets summed float steps that land just short of the duration still count
    // as the end.
    if (e.loop || e.time < e.duration - 1e-5f) continue;
    e.time = e.duration;
    e.complete = true;
    // The next entry starts at its own time 0, so any overshoot of the finished one is dropped.
    // With nothing queued, the finished entry stays current and is clamped to its end again each
    // update.
    if (!t.queue.empty()) {
      t.entry = t.queue.front();
      t.queue.erase(t.queue.begin());
    }
  }
}

// ---- particles --------------------------------------------------------------------------------

void ParticleSystem::reflect(Reflector& r) {
  r.field("duration", duration);
  r.field("loop", loop);
  r.field("playOnAwake", playOnAwake);
  r.field("simulationSpeed", simulationSpeed);
}

template <class F>
void ParticleSystem::forSystems(bool withChildren, F f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::play(bool withChildren) {
  forSystems(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Playing) return;
    // Only a start from Stopped rewinds and counts as a play; a paused system resumes at its kept
    // time.
    if (p.state_ == State::Stopped) {
      p.time_ = 0;
      ++p.plays_;
    }
    p.state_ = State::Playing;
  });
}

void ParticleSystem::pause(bool withChildren) {
  forSystems(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Playing) p.state_ = State::Paused;
  });
}

void ParticleSystem::stop(bool withChildren) {
  forSystems(withChildren, [](ParticleSystem& p) { p.state_ = State::Stopped; });
}

void ParticleSystem::clear(bool withChildren) {
  forSystems(withChildren, [](ParticleSystem& p) {
    // A paused system rewinds but stays paused, so a later play resumes from 0 without raising the
    // play count.
    if (p.state_ != State::Playing) p.time_ = 0;
  });
}

void ParticleSystem::awake() {
  if (playOnAwake) play(false);
}

void ParticleSystem::lateUpdate() {
  if (state_ != State::Playing) return;
  time_ += world().time().deltaTime() * std::max(0.f, simulationSpeed);
  if (!loop && time_ >= duration - 1e-5f) {
    time_ = duration;
    state_ = State::Stopped;
  }
}

}  // namespace engine
