#pragma once
// Widgets: button, toggle and exclusive toggle group, slider, scroll view.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

namespace engine {

// Base of the widgets the player operates.
class Selectable : public Component {
 public:
  bool interactable = true;
  Handle<Graphic> targetGraphic;

  // `interactable` here and in every canvas group above (up to one that ignores its parents), and
  // the component active and enabled.
  bool isInteractable() const;
  // The target graphic as an image (null when it is none or not an image).
  Image* image() const;

  void reflect(Reflector& r);
};

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;
  void onPointerClick(PointerEventData& event) override;
  void reflect(Reflector& r);
};

class Toggle;

// Makes its toggles exclusive: switching one on switches the one that was on off first (its change
// handler runs before the new one's). Without `allowSwitchOff` the toggle that is on stays on when
// asked to go off.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool anyTogglesOn() const;
  std::vector<Toggle*> activeToggles() const;  // the toggles that are on
  std::vector<Toggle*> toggles() const;
  void setAllTogglesOff(bool sendCallback = true);

  void reflect(Reflector& r) { r.field("allowSwitchOff", allowSwitchOff); }

 private:
  friend class Toggle;
  void add(Toggle& toggle);
  void remove(Toggle& toggle);
  void switchOthersOff(Toggle& on, bool sendCallback);
  std::vector<Handle<Toggle>> toggles_;
};

// A click flips it. Setting `isOn` to a new value runs `onValueChanged` once.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  Event<bool> onValueChanged;
  Handle<Graphic> graphic;  // the mark, shown while on

  bool isOn() const { return isOn_; }
  void setIsOn(bool on) { set(on, true); }
  void setIsOnWithoutNotify(bool on) { set(on, false); }
  ToggleGroup* group() const { return group_.get(); }
  // Leaves the old group; in the new one a toggle that is on switches the others off.
  void setGroup(ToggleGroup* group);

  void onPointerClick(PointerEventData& event) override;
  void reflect(Reflector& r);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void set(bool on, bool sendCallback);
  void showMark();
  bool isOn_ = false;
  Handle<ToggleGroup> group_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
  static constexpr std::pair<SliderDirection, std::string_view> values[] = {{SliderDirection::LeftToRight, "LeftToRight"},
                                                                            {SliderDirection::RightToLeft, "RightToLeft"},
                                                                            {SliderDirection::BottomToTop, "BottomToTop"},
                                                                            {SliderDirection::TopToBottom, "TopToBottom"}};
};

// A value between minValue and maxValue. The setter clamps (and rounds with `wholeNumbers`) and runs
// `onValueChanged` once when the value changes. Pressing or dragging on it sets the value from the
// pointer. The fill rect's anchors (and the handle's) follow the value.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Handle<GameObject> fillRect;
  Handle<GameObject> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float value) { set(value, true); }
  void setValueWithoutNotify(float value) { set(value, false); }
  float normalizedValue() const;
  void setNormalizedValue(float normalized);

  void onPointerDown(PointerEventData& event) override;
  void onDrag(PointerEventData& event) override;
  void reflect(Reflector& r);

 protected:
  void awake() override { updateVisuals(); }

 private:
  void set(float value, bool sendCallback);
  float clampValue(float value) const;
  void updateVisuals();
  void setFromPointer(const PointerEventData& event);
  float value_ = 0;
};

enum class MovementType { Unrestricted, Elastic, Clamped };
template <>
struct EnumNames<MovementType> {
  static constexpr std::pair<MovementType, std::string_view> values[] = {
      {MovementType::Unrestricted, "Unrestricted"}, {MovementType::Elastic, "Elastic"}, {MovementType::Clamped, "Clamped"}};
};

// Drags its content inside the viewport (its own rect when no viewport is set). With `Elastic` the
// content may be pulled past its bounds and springs back, `elasticity` being the spring's smoothing
// time in seconds (0 snaps back at once); `inertia` keeps it gliding after a release.
class ScrollRect : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  Handle<GameObject> content;
  Handle<GameObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Vec2 velocity;

  bool isDragging() const { return dragging_; }
  // 0..1 along each axis: 0 shows the content's left/bottom end, 1 its right/top end.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 position);
  void stopMovement() { velocity = {}; }

  void onBeginDrag(PointerEventData& event) override;
  void onDrag(PointerEventData& event) override;
  void onEndDrag(PointerEventData& event) override;
  void reflect(Reflector& r);

 protected:
  void lateUpdate() override;
  void onDisable() override { dragging_ = false; velocity = {}; }

 private:
  GameObject* viewObject() const;
  // Content bounds and view bounds in the view's space.
  bool bounds(Rect& contentBounds, Rect& viewBounds) const;
  Vec2 offsetToBounds(Vec2 delta) const;
  void setContentPosition(Vec2 position);
  Vec2 contentPosition() const;
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 previousPosition_;
};

}  // namespace engine
