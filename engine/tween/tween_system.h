#pragma once
// The pool and the tick of tweens. Code outside engine/tween uses tween.h; this header is for
// tween kinds that drive other modules' components (text, images, canvas groups).
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/tween/curves.h"
#include "engine/tween/tween.h"
#include "engine/tween/typing.h"

namespace engine::tween {

// Shared by the system and every handle; cleared when the system goes, so handles outliving their
// World read inactive instead of dangling.
struct PoolLife {
  TweenSystem* system = nullptr;
};

// What a kind of tween does to its target. Both return false once the target is gone.
struct TweenOps {
  // Reads the start values (on the first tick).
  bool (*capture)(TweenData&);
  // Writes the value at eased progress k (k = 0: start, k = 1: end, exactly).
  bool (*apply)(TweenData&, float k);
};

struct TweenData {
  enum class State : uint8_t { Free, Alive, Dead };

  // Identity (kept across reuse)
  uint32_t index = 0;
  uint32_t generation = 1;
  State state = State::Free;

  // Kind
  bool isSequence = false;
  const TweenOps* ops = nullptr;

  // Settings
  float duration = 0;
  float delay = 0;
  float timeScale = 1;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  bool snapping = false;

  // Progress
  double elapsed = 0;    // time since the first tick, delay included
  double position = 0;   // last rendered position, delay excluded (valid once started)
  bool seen = false;     // had its first tick
  bool started = false;  // start values read
  bool completed = false;
  bool paused = false;
  bool completeRequested = false;
  int completedLoops = 0;
  int renderDepth = 0;
  TweenData* parent = nullptr;  // owning sequence
  double startInParent = 0;

  // Targets
  Handle<GameObject> object;
  Handle<Component> component;
  Handle<GameObject> linkObject;
  Handle<Component> linkComponent;

  // Values
  Space space = Space::Local;
  uint8_t axes = 0x7;  // bit 0: x, 1: y, 2: z (transform kinds)
  RotateMode rotateMode = RotateMode::Shortest;
  std::array<float, 4> from{};
  std::array<float, 4> to{};
  Vec3 base;
  ShakeShape shake;
  uint8_t shakeKind = 0;  // position, rotation or scale
  std::vector<Vec3> points;  // path waypoints or shake offsets
  PathCurve curve;
  PathType pathType = PathType::Linear;
  int subdivisions = 10;
  TypingScript typing;
  size_t typedShown = std::numeric_limits<size_t>::max();
  bool richText = true;
  bool scramble = false;
  std::string scratch;
  int valueCount = 0;
  std::function<void(float*)> get;
  std::function<void(const float*)> set;

  // Callbacks
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Sequence
  struct Child {
    double at;
    TweenData* tween;
  };
  struct Call {
    double at;
    std::function<void()> fn;
  };
  std::vector<Child> children;
  std::vector<Call> calls;
  std::vector<double> events;  // sorted times where something starts, ends or is called
  double length = 0;           // timeline length of one loop
  double lastStart = 0;        // for join
  bool sealed = false;

  double total() const;  // all loops, delay excluded; infinity for endless loops
  bool targetsObject(const GameObject* obj) const;
};

class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  static TweenSystem& of(World& world) { return world.system<TweenSystem>(); }

  // A new tween in the pool, ready to be configured (default ease, one loop, autoKill).
  TweenData& create(const TweenOps* ops, float duration);
  TweenData& createSequence();
  TweenHandle handleOf(TweenData& data) const;
  TweenData* resolve(const TweenRef& ref) const;

  void afterRoutines() override;
  // Advances every tween by one frame (the World calls it in the delayed-call phase).
  void tick(float scaledDelta, float unscaledDelta);

  void kill(TweenData& t, bool complete);
  void restart(TweenData& t);
  bool attach(TweenData& sequence, TweenData& child, double at, const char* how);

  int killTweensOf(const GameObject* object, bool complete);
  int killAll(bool complete);
  bool isTweening(const GameObject* object) const;
  int activeCount() const;
  void reserve(int count);

  Ease defaultEase() const { return defaultEase_; }
  void setDefaultEase(Ease e) { defaultEase_ = e; }

  World& world() const { return world_; }
  // Uniform [0, 1) from the cosmetic random stream (shakes, scrambled typing).
  float cosmeticRandom() const;

 private:
  void render(TweenData& t, double position, bool fire);
  void renderOnce(TweenData& t, double position, bool fire);
  void renderSimple(TweenData& t, double position);
  void renderSequence(TweenData& s, double previous, double position, bool fire);
  void playRange(TweenData& s, double a, double b, bool fire);
  void renderChildrenAt(TweenData& s, double time, bool forward, bool fire);
  void resetChildren(TweenData& s);
  void seal(TweenData& s);
  void finish(TweenData& t);
  void dieSilently(TweenData& t);
  void release(TweenData& t);
  bool linkAlive(const TweenData& t) const;
  void call(TweenData& t, std::function<void()>& fn);

  World& world_;
  std::shared_ptr<PoolLife> life_;
  std::vector<std::unique_ptr<TweenData>> pool_;
  std::vector<uint32_t> free_;
  std::vector<TweenData*> active_;  // top-level tweens (and children until they are attached)
  Ease defaultEase_ = Ease::OutQuad;
  bool ticking_ = false;
};

}  // namespace engine::tween
