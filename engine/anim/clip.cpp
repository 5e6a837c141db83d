/*
 * Samples animation curves onto objects and fires timed events as a clip plays.
 * ClipPlayback::start copies and sorts the clip, then binds each curve to its object and
 * component; each advance moves the time, fires the events passed and then writes the pose. Event
 * receivers may restart or stop the same playback, so start and stop raise a generation number
 * that the running calls compare before going on. Targets are held by handle, and a curve whose
 * target is gone is skipped.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"

namespace engine {
namespace {

// As the start of an event range its negative lies before every event time, so an event at exactly
// 0 passes the strict lower bound.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Frame times are sums of single-precision deltas (see the tween tick): an event due at 0.5 s
// must not slip a frame for a rounding error.
constexpr double kEpsilon = 1e-5;

// Returns a reference into v so that callers can assign through it. Any index other than 0 or 1
// gives z.
float& axis(Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Finds a float field by name while a component lists its fields.
class FloatFieldFinder : public Reflector {
 public:
  // Keeps only a view, so the string behind name must outlive the finder.
  explicit FloatFieldFinder(std::string_view name) : name_(name) {}
  float* found = nullptr;

 protected:
  void visitField(std::string_view name, void* value, const FieldType& type) override {
    // Types are told apart by the address of their fieldType object. The first match wins, and
    // found then points into the reflected component itself, valid only while that lives.
    if (!found && name == name_ && &type == &fieldType<float>()) found = static_cast<float*>(value);
  }

 private:
  std::string_view name_;
};

}  // namespace

// ---- data -------------------------------------------------------------------------------------

float AnimationCurve::evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than time. The two early returns leave time strictly between the
  // ends, so there is a key on both sides. Of several keys at one time, the last is the one used
  // from there on.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  // On/off curves hold their value whatever the interpolation says, as halfway values mean nothing
  // for them. The time test also keeps the division below from dividing by zero.
  if (interpolation == KeyInterpolation::Step || property == AnimProperty::Active || b.time <= a.time) return a.value;
  float f = (time - a.time) / (b.time - a.time);
  // With keys (0, 10) and (1, 20), time 0.25 gives f = 0.25 and the value 12.5.
  return a.value + (b.value - a.value) * f;
}

void AnimationCurve::reflect(Reflector& r) {
  r.field("path", path);
  r.field("property", property);
  r.field("component", component);
  r.field("field", field);
  r.field("keys", keys);
  r.field("interpolation", interpolation);
}

// A positive length wins even if keys or events lie beyond it. Otherwise the latest key or event
// sets the end, and a clip with neither lasts 0.
float AnimationClip::duration() const {
  if (length > 0) return length;
  float end = 0;
  for (const auto& c : curves)
    if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
  for (const auto& e : events) end = std::max(end, e.time);
  return end;
}

// Stable sorting keeps the listed order among equal times, so events due together fire as they
// were written.
void AnimationClip::sortKeys() {
  for (auto& c : curves)
    std::stable_sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::reflect(Reflector& r) {
  r.field("name", name);
  r.field("length", length);
  r.field("loop", loop);
  r.field("curves", curves);
  r.field("events", events);
}

void FieldCodec<Keyframe>::read(const Json& j, Keyframe& v, ReadContext& ctx) {
  if (j.is_array()) {
    ctx.expect(j.size() == 2 && j[0].is_number() && j[1].is_number(), "a key [time, value]", j);
    v = {j[0].get<float>(), j[1].get<float>()};
    return;
  }
  // The size test turns away objects with extra fields beside time and value.
  ctx.expect(j.is_object() && j.contains("time") && j.contains("value") && j["time"].is_number() &&
                 j["value"].is_number() && j.size() == 2,
             "a key [time, value]", j);
  v = {j["time"].get<float>(), j["value"].get<float>()};
}

Json FieldCodec<Keyframe>::write(const Keyframe& v, WriteContext&) {
  return Json::array({jsonFloat(v.time), jsonFloat(v.value)});
}

void FieldCodec<AnimationEvent>::read(const Json& j, AnimationEvent& v, ReadContext& ctx) {
  ctx.expect(j.is_object() && j.contains("function") && j["function"].is_string(),
             "an event {\"time\": t, \"function\": \"Name\"}", j);
  for (const auto& [key, value] : j.items())
    if (key != "time" && key != "function" && key != "arg") ctx.fail("unknown field '" + key + "' of an animation event");
  // Clears what v held before, so optional fields absent from the JSON don't keep old values.
  v = {};
  if (j.contains("time")) {
    ctx.expect(j["time"].is_number(), "a time in seconds", j["time"]);
    v.time = j["time"].get<float>();
  }
  v.function = j["function"].get<std::string>();
  if (j.contains("arg") && !j["arg"].is_null()) {
    const Json& a = j["arg"];
    if (a.is_boolean()) v.arg = a.get<bool>();
    else if (a.is_number_integer()) v.arg = static_cast<int>(a.get<int64_t>());
    else if (a.is_number()) v.arg = a.get<float>();
    else if (a.is_string()) v.arg = a.get<std::string>();
    else ctx.fail("an event's argument is a boolean, a number or a text, got " + a.dump());
  }
}

Json FieldCodec<AnimationEvent>::write(const AnimationEvent& v, WriteContext&) {
  Json out = {{"time", jsonFloat(v.time)}, {"function", v.function}};
  std::visit(
      [&out](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, float>) out["arg"] = jsonFloat(a);
        else if constexpr (!std::is_same_v<A, std::monostate>) out["arg"] = a;
      },
      v.arg);
  return out;
}

// ---- events -----------------------------------------------------------------------------------

void dispatchAnimationEvent(GameObject& target, const AnimationEvent& event, const std::string& clipName) {
  int taken = 0;
  bool ok = guardedCall("animation event " + event.function, &target,
                        [&] { taken = ComponentRegistry::global().invokeOnObject(target, event.function, event.arg); });
  // Warns only when the call went through and nobody took the event; a call reported as failed
  // isn't also blamed on a missing receiver.
  if (ok && taken == 0) {
    log::warning("animation event '" + event.function + "' of clip '" + clipName + "' has no receiver",
                 target.path());
  }
}

// ---- playback ---------------------------------------------------------------------------------

void ClipPlayback::start(const AnimationClip& clip, GameObject& root, bool loop, double time) {
  ++generation_;
  if (&clip != &clip_) clip_ = clip;
  clip_.sortKeys();
  active_ = true;
  root_ = root.handle();
  loop_ = loop;
  time_ = std::max(0.0, time);
  fresh_ = true;
  finished_ = false;
  // Must follow the copy and the sort, because bindings point at the curves inside clip_.
  bind(root);
}

// Leaves animated objects in the pose they last had.
void ClipPlayback::stop() {
  ++generation_;
  active_ = false;
  bindings_.clear();
  finished_ = false;
}

// Resolves targets once, so playing needs no lookups by name. A curve whose target can't be found
// is logged and left out while the rest still play. Objects or components added later aren't
// picked up until the next start.
void ClipPlayback::bind(GameObject& root) {
  bindings_.clear();
  for (const AnimationCurve& c : clip_.curves) {
    GameObject* o = c.path.empty() || c.path == "." ? &root : root.find(c.path);
    if (!o) {
      log::warning("clip '" + clip_.name + "': no object at '" + c.path + "'", root.path());
      continue;
    }
    Binding b;
    b.curve = &c;
    b.object = o->handle();
    if (c.property == AnimProperty::Field) {
      const ComponentRegistry& registry = ComponentRegistry::global();
      const ComponentRegistry::Entry* entry = registry.find(std::string_view(c.component));
      Component* comp = nullptr;
      if (entry)
        for (const auto& owned : o->components())
          if (entry->isInstance(*owned)) {
            comp = owned.get();
            break;
          }
      if (comp) {
        FloatFieldFinder finder(c.field);
        registry.reflect(*comp, finder);
        b.field = finder.found;
      }
      if (!b.field) {
        log::warning("clip '" + clip_.name + "': no float field '" + c.field + "' of '" + c.component + "' on '" +
                         c.path + "'",
                     root.path());
        continue;
      }
      b.component = comp->handle();
    } else if (c.property >= AnimProperty::ColorR && c.property <= AnimProperty::ColorA) {
      Component* g = o->getComponent<Graphic>();
      if (!g) {
        log::warning("clip '" + clip_.name + "': no graphic to colour at '" + c.path + "'", root.path());
        continue;
      }
      b.component = g->handle();
    } else if (c.property == AnimProperty::GroupAlpha) {
      Component* g = o->getComponent<CanvasGroup>();
      if (!g) {
        log::warning("clip '" + clip_.name + "': no canvas group at '" + c.path + "'", root.path());
        continue;
      }
      b.component = g->handle();
    }
    bindings_.push_back(b);
  }
}

// Wraps looping clips and holds others at their end: at 2.5 s a 1 s clip gives 0.5 looping and 1
// otherwise.
double ClipPlayback::localTime() const {
  if (!active_) return 0;
  const double length = clip_.duration();
  if (length <= 0) return 0;
  if (!loop_) return std::min(time_, length);
  return std::fmod(time_, length);
}

// Not wrapped, so a looping 1 s clip at 2.5 s gives 2.5. A clip of no length counts as complete at
// 1, which lets exit transitions leave it.
double ClipPlayback::normalizedTime() const {
  if (!active_) return 0;
  const double length = clip_.duration();
  return length > 0 ? time_ / length : 1;
}

// Returns true only on the call in which a non-looping clip reaches its end. The first call after
// start ignores dt and shows the start time itself.
bool ClipPlayback::advance(double dt) {
  if (!active_) return false;
  const uint64_t generation = generation_;
  const double length = clip_.duration();
  double previous = time_;
  if (fresh_) {
    previous = -kInf;
    fresh_ = false;
  } else if (finished_) {
    return false;  // a finished clip holds its last pose and writes nothing more
  } else {
    time_ += std::max(0.0, dt);
  }
  bool reachedEnd = false;
  if (!loop_ && time_ >= length - kEpsilon) {
    // Snaps to the exact end, so the last pose is the one at the full length and not one just
    // short of it.
    time_ = length;
    reachedEnd = true;
  }
  fire(previous, time_);
  // A receiver stopped or restarted this playback, so the pose and the end worked out above belong
  // to the old run.
  if (generation != generation_ || !active_) return false;
  writePose(localTime());
  if (reachedEnd) finished_ = true;
  return reachedEnd;
}

// Expects time_ to be moved already. With length 1, going from 0.9 to 1.2 walks loop 0 over (0.9,
// 1] and loop 1 from its beginning to 0.2, so events at 0.95 and 0 fire in that order.
void ClipPlayback::fire(double from, double to) {
  GameObject* root = root_.get();
  if (!root || clip_.events.empty()) return;
  const uint64_t generation = generation_;
  const double length = clip_.duration();
  const std::string clipName = clip_.name;  // the receiver may replace the clip
  // Events due in (from, to], loop by loop; an event at 0 fires as each loop begins.
  auto fireRange = [&](double a, double b) {
    for (size_t i = 0; i < clip_.events.size(); ++i) {
      const AnimationEvent& e = clip_.events[i];
      if (e.time > a + kEpsilon && e.time <= b + kEpsilon) {
        AnimationEvent copy = e;  // the receiver may replace the clip
        dispatchAnimationEvent(*root, copy, clipName);
        // Checked after each receiver, since it may have changed the clip or destroyed the root
        // that the next dispatch would use.
        if (generation != generation_ || !active_ || !root_) return false;
      }
    }
    return true;
  };
  if (!loop_ || length <= 0) {
    // Events beyond an explicit length don't fire: with length 1, one at 1.5 is left out.
    fireRange(from, std::min(to, static_cast<double>(length)));
    return;
  }
  int64_t firstLoop = from == -kInf ? 0 : static_cast<int64_t>(std::floor((from + kEpsilon) / length));
  int64_t lastLoop = static_cast<int64_t>(std::floor((to + kEpsilon) / length));
  // A frame far longer than the clip would pass its events many times over; a player sees at most
  // the last few, so only the final loop's events fire after a gap of more than one loop.
  if (lastLoop - firstLoop > 1) firstLoop = lastLoop - 1;
  for (int64_t l = firstLoop; l <= lastLoop; ++l) {
    double base = static_cast<double>(l) * length;
    double a = (l == firstLoop && from != -kInf) ? from - base : -kInf;
    double b = l == lastLoop ? to - base : length;
    if (!fireRange(a, b)) return;
  }
}

void ClipPlayback::writePose(double localTime) {
  const float t = static_cast<float>(localTime);
  for (const Binding& b : bindings_) {
    GameObject* o = b.object.get();
    if (!o) continue;
    const AnimationCurve& c = *b.curve;
    float v = c.evaluate(t);
    Transform& tr = o->transform();
    switch (c.property) {
      case AnimProperty::PositionX:
      case AnimProperty::PositionY:
      case AnimProperty::PositionZ:
        // The index is the distance from the X property, so X, Y and Z must stay next to each
        // other in the enum.
        axis(tr.localPosition, static_cast<int>(c.property) - static_cast<int>(AnimProperty::PositionX)) = v;
        break;
      case AnimProperty::RotationX:
      case AnimProperty::RotationY:
      case AnimProperty::RotationZ: {
        // Rotation is stored as a quaternion, so one angle is replaced by going through Euler
        // angles and back. Curves on other axes each do the same in turn.
        Vec3 e = tr.localRotation.euler();
        axis(e, static_cast<int>(c.property) - static_cast<int>(AnimProperty::RotationX)) = v;
        tr.localRotation = Quat::fromEuler(e);
        break;
      }
      case AnimProperty::ScaleX:
      case AnimProperty::ScaleY:
      case AnimProperty::ScaleZ:
        axis(tr.localScale, static_cast<int>(c.property) - static_cast<int>(AnimProperty::ScaleX)) = v;
        break;
      case AnimProperty::SizeX: tr.sizeDelta.x = v; break;
      case AnimProperty::SizeY: tr.sizeDelta.y = v; break;
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA:
        // The unchecked cast holds because bind stores only a Graphic for colour curves. The
        // handle gives null once that component is gone.
        if (auto* g = static_cast<Graphic*>(b.component.get())) {
          float* channel[] = {&g->color.r, &g->color.g, &g->color.b, &g->color.a};
          *channel[static_cast<int>(c.property) - static_cast<int>(AnimProperty::ColorR)] = v;
        }
        break;
      case AnimProperty::GroupAlpha:
        if (auto* g = static_cast<CanvasGroup*>(b.component.get())) g->alpha = v;
        break;
      case AnimProperty::Active:
        // Values above 0.5 mean active. Comparing first avoids a setActive call on every frame.
        if (o->activeSelf() != (v > 0.5f)) o->setActive(v > 0.5f);
        break;
      case AnimProperty::Field:
        // The raw field pointer points into the component, so the handle must be tested before
        // writing through it.
        if (b.component) *b.field = v;
        break;
    }
  }
}

}  // namespace engine
