#pragma once
// Polled pointer and key state, one snapshot per frame. Platform backends (the desktop window,
// the headless driver, tests) inject raw events at any time on the main thread; the snapshot is
// taken at tick phase 2 (WorldSystem::preFrame), so events injected between two ticks are seen by
// the next one, all of them, in order. The UI toolkit builds raycasts and pointer events on top
// of this (its WorldSystem::input hook runs right after the snapshot).
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up, matching the
// y-up layout of the reference canvas; backends with a top-left origin flip y.
//
//   auto& in = world.system<engine::Input>();
//   if (in.pointerWentDown()) startDrag(in.pointerPosition());
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class GameObject;

enum class Key { Back, Home };

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type;
  Vec2 position;
  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

class Input : public WorldSystem {
 public:
  explicit Input(World& world) : world_(world) {}

  // The primary pointer (mouse or first touch) in this frame.
  bool pointerWentDown() const { return wentDown_; }
  bool pointerHeld() const { return held_; }
  bool pointerWentUp() const { return wentUp_; }
  Vec2 pointerPosition() const { return position_; }
  int touchCount() const { return held_ ? 1 : 0; }
  // Every pointer event of this frame, in the order injected (a down and an up may share a frame).
  const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
  // The key was pressed (went down) this frame.
  bool keyPressed(Key key) const { return (frameKeys_ & bit(key)) != 0; }

  // Injection, seen from the next tick on. A down while held and an up while not held are ignored.
  void injectPointerDown(Vec2 position) { queued_.push_back({PointerEvent::Type::Down, position}); }
  void injectPointerMove(Vec2 position) { queued_.push_back({PointerEvent::Type::Move, position}); }
  void injectPointerUp(Vec2 position) { queued_.push_back({PointerEvent::Type::Up, position}); }
  void injectKey(Key key) { queuedKeys_ |= bit(key); }

  // Where an object is on screen, in pixels (same origin as the pointer). The UI layer installs
  // the resolver that knows its rect layout; without one every lookup is empty.
  using ScreenRectResolver = std::function<std::optional<Rect>(const GameObject&)>;
  void setScreenRectResolver(ScreenRectResolver resolver) { resolver_ = std::move(resolver); }
  bool hasScreenRectResolver() const { return static_cast<bool>(resolver_); }
  std::optional<Rect> screenRect(const GameObject& object) const {
    return resolver_ ? resolver_(object) : std::nullopt;
  }

  void preFrame() override;

 private:
  static uint32_t bit(Key k) { return 1u << static_cast<uint32_t>(k); }
  World& world_;
  std::vector<PointerEvent> queued_, frameEvents_;
  uint32_t queuedKeys_ = 0, frameKeys_ = 0;
  bool wentDown_ = false, held_ = false, wentUp_ = false;
  Vec2 position_;
  ScreenRectResolver resolver_;
};

}  // namespace engine
