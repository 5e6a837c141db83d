#pragma once
// Pointer-event delivery (rules in pointer.h) and the immediate-mode GUI pass, ticked in the input
// phase of every frame right after the input snapshot. Made on first use; canvases and graphics
// make it when they wake, and installUi makes it up front.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/pointer.h"
#include "engine/ui/raycast.h"

namespace engine {

// Immediate-mode controls, drawn anew on every pass. Rects are screen pixels with the origin at the
// top-left corner, y down (the way immediate-mode layouts are written).
class ImmediateGui {
 public:
  // True in the pass in which the pointer is released over the button after going down on it.
  bool button(Rect rect, std::string_view label);

  struct Control {
    Rect rect;
    std::string label;
    bool clicked = false;
  };
  // The controls of the last pass, in the order drawn (for the renderer).
  const std::vector<Control>& controls() const { return controls_; }

 private:
  friend class UiEventSystem;
  struct Click {
    Vec2 down, up;  // top-left origin
  };
  std::vector<Control> controls_;
  std::vector<Click> clicks_;
};

// Components that draw immediate-mode controls derive from this as well as from Component; onGUI
// runs once per frame while the component is active and enabled, in the order the components were
// made. (Handlers list themselves while they exist, so a frame never walks the whole tree for them.)
class GuiHandler {
 public:
  GuiHandler();
  GuiHandler(const GuiHandler&);
  GuiHandler& operator=(const GuiHandler&) = default;
  virtual ~GuiHandler();
  virtual void onGUI(ImmediateGui& gui) = 0;
};

class UiEventSystem : public WorldSystem {
 public:
  // Also installs the screen-rect resolver of Input (rect centre taps of the driver).
  explicit UiEventSystem(World& world);

  void input() override;

  // On a touch screen (the default) the pointer exists only while down and leaves everything when
  // lifted; with a mouse it hovers between presses.
  void setPointerIsTouch(bool touch) { touch_ = touch; }
  bool pointerIsTouch() const { return touch_; }
  float dragThreshold = 10;  // pixels

  GameObject* hovered() const { return enter_.get(); }
  GameObject* pressed() const { return press_.get(); }
  GameObject* dragged() const { return dragging_ ? drag_.get() : nullptr; }
  ImmediateGui& gui() { return gui_; }
  // The objects under the pointer (the hovered one first, then its ancestors).
  std::vector<GameObject*> hoverChain() const;

 private:
  void refreshData(Vec2 position);
  void processMove(Vec2 position, bool present);
  void processDown();
  void processDrag();
  void processUp();
  void setHover(GameObject* target);
  void runGuiPass(const Input& input);

  World& world_;
  UiDrawList list_;
  PointerEventData data_;
  bool touch_ = true;
  bool held_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  bool hasPosition_ = false;
  Vec2 position_;
  RaycastHit currentHit_;
  RaycastHit pressHit_;
  Handle<GameObject> enter_, press_, rawPress_, drag_;
  std::vector<Handle<GameObject>> hoverChain_;  // target first
  ImmediateGui gui_;
  bool guiHeld_ = false;
  Vec2 guiDown_;
};

// Makes the UI event system of the world (and so the screen-rect resolver) ready.
UiEventSystem& installUi(World& world);

// The platform the game believes it runs on; some keys are acted on only on Android. Tests and the
// command line set it.
enum class RuntimePlatform { Desktop, Android, IPhone };
RuntimePlatform runtimePlatform();
void setRuntimePlatform(RuntimePlatform platform);

}  // namespace engine
