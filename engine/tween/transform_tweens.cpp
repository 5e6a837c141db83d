// Tweens of an object's transform (move, rotate, scale, shake, path) and of plain values.
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_system.h"

namespace engine::tween {
namespace {

// Turns each public tween call into a pooled TweenData record paired with a TweenOps, which joins
// a capture and an apply function. Capture reads the start state and resolves the requested end;
// apply then writes the value for a progress k, relying on what capture left in the same record,
// so it must not run first. Object tweens look their target up through its handle on each call and
// return false once it is gone. Value tweens have no target and go through a getter and a setter
// instead.
float& axis(Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// At k = 1 the end is returned as it is, because from + (to - from) can miss it by rounding: from
// = 1e8 and to = 1 would give 0 in float arithmetic.
float mix(float from, float to, float k) {
  if (k >= 1) return to;
  if (k <= 0) return from;
  return from + (to - from) * k;
}

Vec3 vec(const std::array<float, 4>& a) { return {a[0], a[1], a[2]}; }
// The slots hold four floats so that a colour fits; a vector uses the first three and clears the
// fourth.
void store(std::array<float, 4>& a, Vec3 v) { a = {v.x, v.y, v.z, 0}; }

// std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
Vec3 snapped(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// Capture and apply have to use the same space, or the start value would be measured in one frame
// and written back in another.
Vec3 readPosition(GameObject& o, Space space) {
  return space == Space::Local ? o.transform().localPosition : o.worldPosition();
}

void writePosition(GameObject& o, Space space, Vec3 p) {
  if (space == Space::Local) {
    o.transform().localPosition = p;
  } else {
    o.setWorldPosition(p);
  }
}

Quat readRotation(GameObject& o, Space space) {
  return space == Space::Local ? o.transform().localRotation : o.worldRotation();
}

void writeRotation(GameObject& o, Space space, Quat q) {
  if (space == Space::World) {
    o.setWorldRotation(q);
  } else {
    o.transform().localRotation = q;
  }
}

// Degrees in [-180, 180]: the short way from one angle to another.
float shortest(float delta) {
  // fmod keeps the sign of its input and leaves a value strictly between -360 and 360, so one
  // correction is enough. Going from 10 to 350 gives 340, which becomes -20.
  delta = std::fmod(delta, 360.f);
  if (delta > 180.f) delta -= 360.f;
  if (delta < -180.f) delta += 360.f;
  return delta;
}

// ---- move -------------------------------------------------------------------------------------

bool captureMove(TweenData& t) {
  GameObject* o = t.object.get();
  if (!o) return false;
  Vec3 p = readPosition(*o, t.space);
  store(t.from, p);
  // The offset becomes an absolute end here, so apply needs no case for relative tweens. It is
  // changed in place, so a second capture would add the start again: start 5 and offset 3 give 8,
  // then 13.
  if (t.relative)
    for (int i = 0; i < 3; ++i) t.to[i] += t.from[i];
  return true;
}

bool applyMove(TweenData& t, float k) {
  GameObject* o = t.object.get();
  if (!o) return false;
  // With all three axes selected, each component is overwritten below and the current position
  // isn't needed. Otherwise it is read afresh on each call, which leaves the other axes to whoever
  // else moves them: a moveX and a moveY can run on one object together.
  Vec3 p = t.axes == 0x7 ? Vec3{} : readPosition(*o, t.space);
  for (int i = 0; i < 3; ++i)
    if (t.axes & (1 << i)) axis(p, i) = mix(t.from[i], t.to[i], k);
  // Only the written value is rounded. from and to keep their fractions, so rounding errors don't
  // build up from tick to tick.
  if (t.snapping) p = snapped(p);
  writePosition(*o, t.space, p);
  return true;
}

const TweenOps kMove{captureMove, applyMove};

// ---- rotate -----------------------------------------------------------------------------------

bool captureRotate(TweenData& t) {
  GameObject* o = t.object.get();
  if (!o) return false;
  // Rotation is tweened as three Euler angles, since a blend between two quaternions can't express
  // more than one turn.
  Vec3 e = readRotation(*o, t.space).euler();
  Vec3 target = vec(t.to);
  Vec3 end;
  for (int i = 0; i < 3; ++i) {
    float from = axis(e, i), to = axis(target, i);
    if (t.relative) {
      // A relative turn is taken as given, whatever the rotate mode: an offset of 720 makes two
      // full turns.
      axis(end, i) = from + to;
    } else if (t.rotateMode == RotateMode::Shortest) {
      // The end is the start plus the short difference, so it may leave the usual range. From 350
      // to 10 the difference is -340, shortened to 20, and the end becomes 370; storing 10 would
      // make the angle run backwards through 340 degrees.
      axis(end, i) = from + shortest(to - from);
    } else {
      axis(end, i) = to;
    }
  }
  store(t.from, e);
  store(t.to, end);
  return true;
}

bool applyRotate(TweenData& t, float k) {
  GameObject* o = t.object.get();
  if (!o) return false;
  // Each angle is mixed on its own and the quaternion is rebuilt from all three. There is no axis
  // mask, so of two rotate tweens on one object in the same space, the one applied last wins.
  Vec3 e{mix(t.from[0], t.to[0], k), mix(t.from[1], t.to[1], k), mix(t.from[2], t.to[2], k)};
  writeRotation(*o, t.space, Quat::fromEuler(e));
  return true;
}

const TweenOps kRotate{captureRotate, applyRotate};

// ---- scale ------------------------------------------------------------------------------------

bool captureScale(TweenData& t) {
  GameObject* o = t.object.get();
  if (!o) return false;
  store(t.from, o->transform().localScale);
  // A relative scale is added, not multiplied: a scale of 2 with an offset of 0.5 ends at 2.5.
  if (t.relative)
    for (int i = 0; i < 3; ++i) t.to[i] += t.from[i];
  return true;
}

bool applyScale(TweenData& t, float k) {
  GameObject* o = t.object.get();
  if (!o) return false;
  // Writing through the reference leaves the unselected axes untouched, so scaleX and scaleY can
  // run side by side.
  Vec3& s = o->transform().localScale;
  for (int i = 0; i < 3; ++i)
    if (t.axes & (1 << i)) axis(s, i) = mix(t.from[i], t.to[i], k);
  return true;
}

const TweenOps kScale{captureScale, applyScale};

// ---- shake ------------------------------------------------------------------------------------

enum ShakeKind : uint8_t { ShakeMove = 0, ShakeTurn = 1, ShakeSize = 2 };

// Shakes work on the local transform whatever t.space holds. The value found here becomes the
// centre that each later offset is added to.
bool captureShake(TweenData& t) {
  GameObject* o = t.object.get();
  if (!o) return false;
  Transform& tr = o->transform();
  switch (t.shakeKind) {
    case ShakeMove: t.base = tr.localPosition; break;
    case ShakeTurn: t.base = tr.localRotation.euler(); break;
    default: t.base = tr.localScale; break;
  }
  TweenSystem& sys = TweenSystem::of(o->world());
  // The whole series of offsets is drawn once, at capture, from the duration and shape held at
  // that moment. From here on t.points holds offsets, not positions.
  buildShakeOffsets(t.points, t.duration, t.shake, [&sys] { return sys.cosmeticRandom(); });
  return true;
}

bool applyShake(TweenData& t, float k) {
  GameObject* o = t.object.get();
  if (!o) return false;
  Transform& tr = o->transform();
  // The last write is the stored base itself, with no offset added. Since base is absolute, other
  // changes made to the same property while the shake runs are overwritten by its next apply.
  Vec3 v = k >= 1 ? t.base : t.base + shakeOffsetAt(t.points, k);
  switch (t.shakeKind) {
    // Snapping applies to position shakes alone; rounding a scale or an angle would swallow small
    // offsets.
    case ShakeMove: tr.localPosition = t.snapping ? snapped(v) : v; break;
    case ShakeTurn: tr.localRotation = Quat::fromEuler(v); break;
    default: tr.localScale = v; break;
  }
  return true;
}

const TweenOps kShake{captureShake, applyShake};

// ---- path -------------------------------------------------------------------------------------

bool capturePath(TweenData& t) {
  GameObject* o = t.object.get();
  if (!o) return false;
  // The waypoints are taken in the same space as the start position read here. The curve is built
  // at capture, so the path begins where the target stands then and not where it stood when the
  // tween was made.
  t.curve.build(readPosition(*o, t.space), t.points, t.pathType, t.subdivisions);
  return true;
}

bool applyPath(TweenData& t, float k) {
  GameObject* o = t.object.get();
  if (!o) return false;
  // k is a fraction of the whole path's length, so easing shapes the speed over the entire path
  // and not within each segment.
  Vec3 p = t.curve.at(k);
  writePosition(*o, t.space, t.snapping ? snapped(p) : p);
  return true;
}

const TweenOps kPath{capturePath, applyPath};

// ---- values -----------------------------------------------------------------------------------

bool captureValue(TweenData& t) {
  // The getter must fill the first valueCount floats. With no object to check, capture can't
  // notice that whatever the functions use has gone.
  t.get(t.from.data());
  if (t.relative)
    for (int i = 0; i < t.valueCount; ++i) t.to[i] += t.from[i];
  return true;
}

bool applyValue(TweenData& t, float k) {
  // Unused slots stay zero; the setter is expected to read only the first valueCount of them.
  std::array<float, 4> v{};
  for (int i = 0; i < t.valueCount; ++i) v[i] = mix(t.from[i], t.to[i], k);
  t.set(v.data());
  return true;
}

const TweenOps kValue{captureValue, applyValue};

// ---- construction -----------------------------------------------------------------------------

TweenHandle onObject(GameObject* target, const TweenOps& ops, float duration, const char* what,
                     const std::function<void(TweenData&)>& setup) {
  // The check has to precede target->world(). The caller gets an empty handle, on which further
  // calls do nothing, so chained settings need no null test.
  if (!target) {
    log::error(std::string(what) + ": no target object");
    return {};
  }
  TweenSystem& sys = TweenSystem::of(target->world());
  TweenData& t = sys.create(&ops, duration);
  // The record keeps a handle and not the pointer, which is how capture and apply can find out
  // later that the object is gone.
  t.object = target->handle();
  // setup fills in the fields special to this kind of tween before the caller gets the handle, and
  // so before the first capture.
  setup(t);
  return sys.handleOf(t);
}

TweenHandle moveOn(GameObject* target, Space space, uint8_t axes, Vec3 to, float duration, const char* what) {
  // Capturing by reference is fine here because onObject runs setup before it returns and doesn't
  // keep it. The axes mask uses bit 0 for x, bit 1 for y and bit 2 for z.
  return onObject(target, kMove, duration, what, [&](TweenData& t) {
    t.space = space;
    t.axes = axes;
    store(t.to, to);
  });
}

TweenHandle rotateOn(GameObject* target, Space space, Vec3 to, float duration, RotateMode mode) {
  return onObject(target, kRotate, duration, "rotate", [&](TweenData& t) {
    t.space = space;
    t.rotateMode = mode;
    store(t.to, to);
  });
}

TweenHandle scaleOn(GameObject* target, uint8_t axes, Vec3 to, float duration) {
  return onObject(target, kScale, duration, "scale", [&](TweenData& t) {
    t.axes = axes;
    store(t.to, to);
  });
}

TweenHandle shakeOn(GameObject* target, uint8_t kind, float duration, Vec3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  return onObject(target, kShake, duration, "shake", [&](TweenData& t) {
    t.shakeKind = kind;
    // The values are matched to the ShakeShape fields by position, so this order must follow the
    // struct's.
    t.shake = ShakeShape{strength, vibrato, randomness, fadeOut};
    t.snapping = snapping;
  });
}

TweenHandle pathOn(GameObject* target, Space space, std::span<const Vec3> waypoints, float duration, PathType type,
                   int subdivisions) {
  return onObject(target, kPath, duration, "path", [&](TweenData& t) {
    t.space = space;
    // The waypoints are copied because the span may refer to a temporary array, while the curve is
    // built only at capture.
    t.points.assign(waypoints.begin(), waypoints.end());
    t.pathType = type;
    t.subdivisions = subdivisions;
  });
}

TweenHandle valueTween(int count, std::function<void(float*)> get, std::function<void(const float*)> set,
                       std::array<float, 4> end, float duration) {
  // There is no target to ask for its world, so the tween joins the current one.
  TweenSystem& sys = TweenSystem::of(World::current());
  TweenData& t = sys.create(&kValue, duration);
  t.valueCount = count;
  // The functions move into the record, so whatever they captured lives at least as long as the
  // record keeps them.
  t.get = std::move(get);
  t.set = std::move(set);
  t.to = end;
  return sys.handleOf(t);
}

}  // namespace

TweenHandle move(GameObject* target, Vec3 to, float duration) {
  return moveOn(target, Space::World, 0x7, to, duration, "move");
}
TweenHandle moveX(GameObject* target, float to, float duration) {
  // The zeros are placeholders: the mask selects x only, so y and z are never moved towards them.
  return moveOn(target, Space::World, 0x1, {to, 0, 0}, duration, "moveX");
}
TweenHandle moveY(GameObject* target, float to, float duration) {
  return moveOn(target, Space::World, 0x2, {0, to, 0}, duration, "moveY");
}
TweenHandle moveZ(GameObject* target, float to, float duration) {
  return moveOn(target, Space::World, 0x4, {0, 0, to}, duration, "moveZ");
}
TweenHandle localMove(GameObject* target, Vec3 to, float duration) {
  return moveOn(target, Space::Local, 0x7, to, duration, "localMove");
}
TweenHandle localMoveX(GameObject* target, float to, float duration) {
  return moveOn(target, Space::Local, 0x1, {to, 0, 0}, duration, "localMoveX");
}
TweenHandle localMoveY(GameObject* target, float to, float duration) {
  return moveOn(target, Space::Local, 0x2, {0, to, 0}, duration, "localMoveY");
}
TweenHandle localMoveZ(GameObject* target, float to, float duration) {
  return moveOn(target, Space::Local, 0x4, {0, 0, to}, duration, "localMoveZ");
}

TweenHandle rotate(GameObject* target, Vec3 toEuler, float duration, RotateMode mode) {
  return rotateOn(target, Space::World, toEuler, duration, mode);
}
TweenHandle localRotate(GameObject* target, Vec3 toEuler, float duration, RotateMode mode) {
  return rotateOn(target, Space::Local, toEuler, duration, mode);
}

TweenHandle scale(GameObject* target, Vec3 to, float duration) { return scaleOn(target, 0x7, to, duration); }
// One factor is spread over all three axes, z included.
TweenHandle scale(GameObject* target, float uniform, float duration) {
  return scaleOn(target, 0x7, {uniform, uniform, uniform}, duration);
}
TweenHandle scaleX(GameObject* target, float to, float duration) { return scaleOn(target, 0x1, {to, 0, 0}, duration); }
TweenHandle scaleY(GameObject* target, float to, float duration) { return scaleOn(target, 0x2, {0, to, 0}, duration); }
TweenHandle scaleZ(GameObject* target, float to, float duration) { return scaleOn(target, 0x4, {0, 0, to}, duration); }

TweenHandle shakePosition(GameObject* target, float duration, Vec3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
  return shakeOn(target, ShakeMove, duration, strength, vibrato, randomness, snapping, fadeOut);
}
TweenHandle shakePosition(GameObject* target, float duration, float strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
  // A single strength shakes x and y only; z gets no offset, which suits flat scenes.
  return shakeOn(target, ShakeMove, duration, {strength, strength, 0}, vibrato, randomness, snapping, fadeOut);
}
TweenHandle shakeRotation(GameObject* target, float duration, Vec3 strength, int vibrato, float randomness,
                          bool fadeOut) {
  // The false is the snapping argument, which turning and scaling shakes don't offer.
  return shakeOn(target, ShakeTurn, duration, strength, vibrato, randomness, false, fadeOut);
}
TweenHandle shakeScale(GameObject* target, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return shakeOn(target, ShakeSize, duration, strength, vibrato, randomness, false, fadeOut);
}

TweenHandle path(GameObject* target, std::span<const Vec3> waypoints, float duration, PathType type,
                 int subdivisions) {
  return pathOn(target, Space::World, waypoints, duration, type, subdivisions);
}
TweenHandle localPath(GameObject* target, std::span<const Vec3> waypoints, float duration, PathType type,
                      int subdivisions) {
  return pathOn(target, Space::Local, waypoints, duration, type, subdivisions);
}

TweenHandle to(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  // The adapters translate between a typed value and the float slots. The count of 1 must match
  // the slots they touch, since capture and apply loop over exactly that many.
  return valueTween(
      1, [g = std::move(getter)](float* v) { v[0] = g(); }, [s = std::move(setter)](const float* v) { s(v[0]); },
      {end, 0, 0, 0}, duration);
}

TweenHandle to(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration) {
  return valueTween(
      2,
      [g = std::move(getter)](float* v) {
        // The getter is called once and its result split, so both components come from the same
        // reading.
        Vec2 x = g();
        v[0] = x.x;
        v[1] = x.y;
      },
      [s = std::move(setter)](const float* v) { s({v[0], v[1]}); }, {end.x, end.y, 0, 0}, duration);
}

TweenHandle to(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
  return valueTween(
      3,
      [g = std::move(getter)](float* v) {
        Vec3 x = g();
        v[0] = x.x;
        v[1] = x.y;
        v[2] = x.z;
      },
      [s = std::move(setter)](const float* v) { s({v[0], v[1], v[2]}); }, {end.x, end.y, end.z, 0}, duration);
}

// Colours use all four slots, so alpha is tweened along with red, green and blue.
TweenHandle to(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return valueTween(
      4,
      [g = std::move(getter)](float* v) {
        Color x = g();
        v[0] = x.r;
        v[1] = x.g;
        v[2] = x.b;
        v[3] = x.a;
      },
      [s = std::move(setter)](const float* v) { s({v[0], v[1], v[2], v[3]}); }, {end.r, end.g, end.b, end.a},
      duration);
}

}  // namespace engine::tween
