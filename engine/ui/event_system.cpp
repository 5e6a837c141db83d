/*
 * Turns each frame's pointer events into handler calls on scene objects, then runs the
 * immediate-mode GUI pass over the same events. Each event first goes through processMove, which
 * raycasts and updates the hover state; the down, drag and up steps then act on whatever enter_
 * holds, so that order matters. What is hovered, pressed and dragged is kept as handles between
 * events, because the objects may be gone by the next one. Handlers see this state through data_,
 * which refreshData must fill again after a change and before the next call.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect.h"

namespace engine {

namespace {

// H is an interface beside Component, so it is found by a cross cast. A component that is switched
// off or due for destruction does not count, which lets handlerFor climb on to a parent.
template <class H>
bool hasHandler(const GameObject* o) {
  if (!o) return false;
  for (const auto& c : o->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->destroyRequested()) return true;
  return false;
}

// The first object, from `start` up through its parents, with an active handler of H.
template <class H>
GameObject* handlerFor(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent())
    if (hasHandler<H>(o)) return o;
  return nullptr;
}

// Calls every active handler of H on `o`. Objects are freed only at the end of the frame, so `o`
// stays valid through the input phase; components may be switched off by an earlier handler.
template <class H, class F>
void execute(GameObject* o, const char* what, F call) {
  if (!o) return;
  // Handles are collected before any call because a handler may add or remove components, which
  // would upset a loop over components(). Each handle is resolved again just before its own call.
  std::vector<Handle<Component>> targets;
  for (const auto& c : o->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->destroyRequested()) targets.push_back(c->handle());
  for (const auto& h : targets) {
    Component* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    H* handler = dynamic_cast<H*>(c);
    guardedCall(what, o, [&] { call(*handler); });
  }
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

Handle<GameObject> handleOf(GameObject* o) { return o ? o->handle() : Handle<GameObject>(); }

std::atomic<RuntimePlatform> g_platform{RuntimePlatform::Desktop};

// Every GuiHandler alive, in the order made (main thread only, like all components).
std::vector<GuiHandler*>& guiHandlers() {
  // Being local to the function, the list exists as soon as the first handler registers, whatever
  // the order of static initialization.
  static std::vector<GuiHandler*> handlers;
  return handlers;
}

}  // namespace

// ---- ImmediateGui ----

GuiHandler::GuiHandler() { guiHandlers().push_back(this); }
// A copy is a new object with its own address and must register itself; a defaulted copy
// constructor would leave it out of the list.
GuiHandler::GuiHandler(const GuiHandler&) { guiHandlers().push_back(this); }
GuiHandler::~GuiHandler() { std::erase(guiHandlers(), this); }

bool ImmediateGui::button(Rect rect, std::string_view label) {
  bool clicked = false;
  // Both ends of the click must lie in the rect: pressing inside and releasing outside gives
  // false. The control is recorded either way, so the renderer gets it.
  for (const Click& c : clicks_) clicked = clicked || (rect.contains(c.down) && rect.contains(c.up));
  controls_.push_back({rect, std::string(label), clicked});
  return clicked;
}

// ---- UiEventSystem ----

UiEventSystem::UiEventSystem(World& world) : world_(world) {
  world.system<Input>().setScreenRectResolver([](const GameObject& o) { return screenRectOf(o); });
}

std::vector<GameObject*> UiEventSystem::hoverChain() const {
  std::vector<GameObject*> out;
  // Objects that no longer exist are skipped, so the result can be shorter than hoverChain_.
  for (const auto& h : hoverChain_)
    if (GameObject* o = h.get()) out.push_back(o);
  return out;
}

// Copies the private state into the data handed to handlers. The delta, press position, click
// count and camera are not touched here; they are set where they change.
void UiEventSystem::refreshData(Vec2 position) {
  data_.position = position;
  data_.pointerEnter = enter_.get();
  data_.pointerPress = press_.get();
  data_.rawPointerPress = rawPress_.get();
  data_.pointerDrag = drag_.get();
  data_.pointerCurrentRaycast = currentHit_;
  data_.pointerPressRaycast = pressHit_;
  data_.dragging = dragging_;
  data_.eligibleForClick = eligibleForClick_;
}

void UiEventSystem::input() {
  Input& in = world_.system<Input>();
  data_.camera = Camera::main(world_);
  const auto& events = in.pointerEvents();
  for (const PointerEvent& e : events) {
    switch (e.type) {
      case PointerEvent::Type::Down:
        held_ = true;
        processMove(e.position, true);
        processDown();
        break;
      case PointerEvent::Type::Move:
        // A touch that moves without being held counts as absent, so the move clears the hover
        // instead of raycasting.
        processMove(e.position, held_ || !touch_);
        if (held_) processDrag();
        break;
      case PointerEvent::Type::Up:
        processMove(e.position, true);
        processUp();
        held_ = false;
        // This has to follow processUp, which still needs enter_ to find the click or drop target.
        if (touch_) setHover(nullptr);
        break;
    }
  }
  // What lies under a pointer that stays put can change (a mask shows, a panel moves).
  if (events.empty() && hasPosition_ && (held_ || !touch_)) processMove(position_, true);
  runGuiPass(in);
}

void UiEventSystem::processMove(Vec2 position, bool present) {
  // The first position ever seen has no predecessor and gives a zero delta; later, going from
  // (100, 100) to (104, 97) gives (4, -3).
  data_.delta = hasPosition_ ? position - position_ : Vec2{};
  position_ = position;
  hasPosition_ = true;
  GameObject* target = nullptr;
  currentHit_ = {};
  if (present) {
    // Rebuilt for each move, since handlers of an earlier event in the same frame may have changed
    // what is on screen.
    buildDrawList(world_, list_);
    if (auto hit = raycast(world_, list_, position, data_.camera)) {
      currentHit_ = *hit;
      target = hit->object;
    }
  }
  setHover(target);
}

void UiEventSystem::setHover(GameObject* target) {
  GameObject* old = enter_.get();
  // A null target does not return early even if enter_ is already empty: the hovered object may
  // have been destroyed while its ancestors still await their exit call.
  if (target && target == old) return;
  std::vector<GameObject*> newChain;
  for (GameObject* o = target; o; o = o->parent()) newChain.push_back(o);
  std::vector<GameObject*> oldChain = hoverChain();
  auto in = [](const std::vector<GameObject*>& chain, GameObject* o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
  };
  // Leave what the pointer left, child first, up to the first ancestor both share.
  refreshData(position_);
  // With an old chain of Icon, Button, Panel and a new one of Label, Panel, Icon and Button get an
  // exit, Label gets an enter, and Panel gets neither.
  for (GameObject* o : oldChain) {
    if (in(newChain, o)) break;
    execute<PointerExitHandler>(o, "pointer exit", [&](PointerExitHandler& h) { h.onPointerExit(data_); });
  }
  // Switched between the two loops, so exit handlers still see the old pointerEnter and enter
  // handlers see the new one.
  enter_ = handleOf(target);
  hoverChain_.clear();
  for (GameObject* o : newChain) hoverChain_.push_back(o->handle());
  refreshData(position_);
  for (GameObject* o : newChain) {
    if (in(oldChain, o)) break;
    execute<PointerEnterHandler>(o, "pointer enter", [&](PointerEnterHandler& h) { h.onPointerEnter(data_); });
  }
}

void UiEventSystem::processDown() {
  data_.pressPosition = position_;
  data_.delta = {};
  data_.clickCount = 1;
  pressHit_ = currentHit_;
  eligibleForClick_ = true;
  dragging_ = false;
  GameObject* hit = enter_.get();
  rawPress_ = handleOf(hit);
  GameObject* pressed = handlerFor<PointerDownHandler>(hit);
  press_ = handleOf(pressed);
  drag_ = handleOf(handlerFor<DragHandler>(hit));
  refreshData(position_);
  if (pressed) {
    execute<PointerDownHandler>(pressed, "pointer down", [&](PointerDownHandler& h) { h.onPointerDown(data_); });
  } else {
    // With no down handler in the chain, the nearest click handler becomes the pressed object, so
    // that processUp can match it on release.
    press_ = handleOf(handlerFor<PointerClickHandler>(hit));
  }
}

void UiEventSystem::processDrag() {
  GameObject* d = drag_.get();
  if (!d) return;
  if (!dragging_) {
    // With the threshold at 10, a press at (100, 100) does not drag at (106, 107), about 9.2 away,
    // but does at (106, 108), exactly 10 away.
    if (distance(position_, data_.pressPosition) < dragThreshold) return;
    refreshData(position_);
    execute<BeginDragHandler>(d, "begin drag", [&](BeginDragHandler& h) { h.onBeginDrag(data_); });
    // Set after the call, so begin-drag handlers still see dragging as false. The first onDrag
    // follows within the same move.
    dragging_ = true;
  }
  // A drag takes the press over from an object below it: that one is released without a click.
  GameObject* p = press_.get();
  // When one object is both pressed and dragged, it keeps its press and can still be clicked on
  // release.
  if (p && p != d) {
    refreshData(position_);
    execute<PointerUpHandler>(p, "pointer up", [&](PointerUpHandler& h) { h.onPointerUp(data_); });
    eligibleForClick_ = false;
    press_.reset();
    rawPress_.reset();
  }
  refreshData(position_);
  execute<DragHandler>(d, "drag", [&](DragHandler& h) { h.onDrag(data_); });
}

void UiEventSystem::processUp() {
  refreshData(position_);
  GameObject* p = press_.get();
  if (p) execute<PointerUpHandler>(p, "pointer up", [&](PointerUpHandler& h) { h.onPointerUp(data_); });
  GameObject* clickTarget = handlerFor<PointerClickHandler>(enter_.get());
  // A click needs the release to resolve to the same object as the press. Click and drop exclude
  // each other: a drop is tried only if no click was made.
  if (p && p == clickTarget && eligibleForClick_) {
    execute<PointerClickHandler>(p, "click", [&](PointerClickHandler& h) { h.onPointerClick(data_); });
  } else if (dragging_) {
    if (GameObject* drop = handlerFor<DropHandler>(enter_.get()))
      execute<DropHandler>(drop, "drop", [&](DropHandler& h) { h.onDrop(data_); });
  }
  // Runs after the drop and before the reset, so both handlers can still read pointerDrag.
  if (dragging_) {
    if (GameObject* d = drag_.get())
      execute<EndDragHandler>(d, "end drag", [&](EndDragHandler& h) { h.onEndDrag(data_); });
  }
  press_.reset();
  rawPress_.reset();
  drag_.reset();
  dragging_ = false;
  eligibleForClick_ = false;
  refreshData(position_);
}

void UiEventSystem::runGuiPass(const Input& in) {
  gui_.controls_.clear();
  gui_.clicks_.clear();
  float h = static_cast<float>(world_.time().screenHeight());
  // Input has y up while the GUI has y down: on a screen 1080 high, y 1000 becomes 80.
  auto topLeft = [h](Vec2 p) { return Vec2{p.x, h - p.y}; };
  for (const PointerEvent& e : in.pointerEvents()) {
    if (e.type == PointerEvent::Type::Down) {
      // Kept across frames, so a press in one frame pairs with a release in a later one. A release
      // without a press adds no click.
      guiHeld_ = true;
      guiDown_ = topLeft(e.position);
    } else if (e.type == PointerEvent::Type::Up && guiHeld_) {
      gui_.clicks_.push_back({guiDown_, topLeft(e.position)});
      guiHeld_ = false;
    }
  }
  if (guiHandlers().empty()) return;
  // Snapshot as handles, because onGUI may create or destroy handlers and so change the global
  // list.
  std::vector<Handle<Component>> handlers;
  for (GuiHandler* h : guiHandlers()) {
    auto* c = dynamic_cast<Component*>(h);
    // The list is shared by all worlds, so handlers of other worlds are filtered out here.
    if (c && c->gameObject() && &c->world() == &world_ && c->isActiveAndEnabled() && !c->destroyRequested())
      handlers.push_back(c->handle());
  }
  for (const auto& handle : handlers) {
    Component* c = handle.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* g = dynamic_cast<GuiHandler*>(c);
    guardedCall("onGUI", c->gameObject(), [&] { g->onGUI(gui_); });
  }
}

UiEventSystem& installUi(World& world) { return world.system<UiEventSystem>(); }

RuntimePlatform runtimePlatform() { return g_platform.load(); }
void setRuntimePlatform(RuntimePlatform platform) { g_platform.store(platform); }

}  // namespace engine
