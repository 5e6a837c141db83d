/*
 * Turns pointer events and setter calls into widget state, and shows that state through graphics,
 * anchors and content positions. Button, toggle and slider input first passes the interactable
 * check, which walks up the object tree. Toggles and sliders funnel their public setters through
 * one private set, which drops unchanged values, updates the visuals and then optionally notifies.
 * A toggle group holds handles to its members and calls back into them to keep them exclusive. The
 * scroll view shares its velocity and positions between the drag handlers, which place the content
 * directly, and lateUpdate, which measures drag speed and later glides or springs the content.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"

namespace engine {

// ---- Selectable ----

bool Selectable::isInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // The walk starts at the widget's own object, so a group placed beside the widget counts too.
  for (const GameObject* o = gameObject(); o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      // A group that is disabled or about to be destroyed neither blocks input nor stops the walk.
      if (!group || !group->enabled() || group->destroyRequested()) continue;
      if (!group->interactable) return false;
      stop = stop || group->ignoreParentGroups;
    }
    // Tested only after the whole object has been scanned, so a blocking group on the same object
    // still wins over one that ignores its parents.
    if (stop) break;
  }
  return true;
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

void Selectable::reflect(Reflector& r) {
  r.field("interactable", interactable);
  r.field("targetGraphic", targetGraphic);
}

// ---- Button ----

void Button::onPointerClick(PointerEventData&) {
  if (isInteractable()) onClick.invoke();
}

void Button::reflect(Reflector& r) {
  Selectable::reflect(r);
  r.field("onClick", onClick);
}

// ---- ToggleGroup ----

void ToggleGroup::add(Toggle& toggle) {
  // Joining twice is harmless. A dead handle with the same address does not count as this toggle
  // being present.
  for (const auto& h : toggles_)
    if (h.rawUnchecked() == &toggle && h) return;
  toggles_.push_back(toggle.handleAs<Toggle>());
}

void ToggleGroup::remove(Toggle& toggle) {
  // Dead handles are swept out along the way.
  std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.rawUnchecked() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_)
    if (Toggle* t = h.get()) out.push_back(t);
  return out;
}

bool ToggleGroup::anyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::switchOthersOff(Toggle& on, bool sendCallback) {
  // toggles() returns a fresh list, so a change handler that joins or leaves the group does not
  // disturb this loop.
  for (Toggle* t : toggles()) {
    if (t == &on || !t->isOn()) continue;
    if (sendCallback) t->setIsOn(false);
    else t->setIsOnWithoutNotify(false);
  }
}

void ToggleGroup::setAllTogglesOff(bool sendCallback) {
  // Without the temporary permission, the last toggle still on would refuse to go off in
  // Toggle::set. Handlers run during the loop see the flag as true; the old setting returns
  // afterwards.
  bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : toggles()) {
    if (sendCallback) t->setIsOn(false);
    else t->setIsOnWithoutNotify(false);
  }
  allowSwitchOff = keep;
}

// ---- Toggle ----

void Toggle::set(bool on, bool sendCallback) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  // Going off needs another member that is on. A refused request changes nothing and sends no
  // event.
  if (!on && g && !g->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : g->toggles()) otherOn = otherOn || (t != this && t->isOn());
    if (!otherOn) return;  // the group keeps one toggle on
  }
  // Must be stored before the others are switched off: each of them looks for another toggle that
  // is on, and finds this one.
  isOn_ = on;
  showMark();
  // The toggle that was on goes off (its handler runs) before this one reports on.
  if (on && g) g->switchOthersOff(*this, sendCallback);
  if (sendCallback) onValueChanged.invoke(isOn_);
}

void Toggle::showMark() {
  if (Graphic* mark = graphic.get()) mark->renderAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::setGroup(ToggleGroup* group) {
  ToggleGroup* old = group_.get();
  if (old == group) return;
  if (old) old->remove(*this);
  group_ = group ? group->handleAs<ToggleGroup>() : Handle<ToggleGroup>();
  // Join first, then switch the others off. The last one on may only go off once it finds this
  // toggle in the group's list.
  if (group) {
    group->add(*this);
    if (isOn_) group->switchOthersOff(*this, true);
  }
}

void Toggle::awake() {
  // A group_ filled in through reflect has not gone through setGroup, so the group learns of this
  // toggle here.
  if (ToggleGroup* g = group_.get()) g->add(*this);
  showMark();
}

void Toggle::onDestroy() {
  if (ToggleGroup* g = group_.get()) g->remove(*this);
}

void Toggle::onPointerClick(PointerEventData&) {
  if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::reflect(Reflector& r) {
  Selectable::reflect(r);
  r.field("isOn", isOn_);
  r.field("group", group_);
  r.field("graphic", graphic);
  r.field("onValueChanged", onValueChanged);
}

// ---- Slider ----

float Slider::clampValue(float v) const {
  // The limits may be given in reverse order, while std::clamp requires the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::set(float v, bool sendCallback) {
  v = clampValue(v);
  // Compared after clamping: with a maximum of 1 and a value of 1, setting 5 does nothing and
  // sends no event.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (sendCallback) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: from 10 to 0, a value of 7.5 gives
  // 0.25.
  if (minValue == maxValue) return 0;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float normalized) {
  // From 10 to 20, 0.25 gives 12.5, which becomes 13 with wholeNumbers.
  setValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::updateVisuals() {
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // The limits are public and can change after the value was stored, so the fraction may lie
  // outside 0..1.
  float n = std::clamp(normalizedValue(), 0.0f, 1.0f);
  auto axis = [horizontal](Vec2& v) -> float& { return horizontal ? v.x : v.y; };
  if (GameObject* fill = fillRect.get()) {
    Transform& t = fill->transform();
    // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the handle then sits at
    // 0.25 or 0.75. Anchors on the other axis stay as they are.
    axis(t.anchorMin) = reversed ? 1 - n : 0;
    axis(t.anchorMax) = reversed ? 1 : n;
  }
  if (GameObject* handle = handleRect.get()) {
    Transform& t = handle->transform();
    axis(t.anchorMin) = axis(t.anchorMax) = reversed ? 1 - n : n;
  }
}

void Slider::setFromPointer(const PointerEventData& event) {
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(*gameObject(), event.position, event.camera, local)) return;
  Rect r = localRect(*gameObject());
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float size = horizontal ? r.w : r.h;
  if (size <= 0) return;
  float t = horizontal ? (local.x - r.x) / size : (local.y - r.y) / size;
  t = std::clamp(t, 0.0f, 1.0f);
  // In a rect starting at -50 and 200 wide, a pointer at 0 gives t = 0.25, or 0.75 for a reversed
  // slider.
  setNormalizedValue(reversed ? 1 - t : t);
}

void Slider::onPointerDown(PointerEventData& event) {
  if (isInteractable()) setFromPointer(event);
}

void Slider::onDrag(PointerEventData& event) {
  if (isInteractable()) setFromPointer(event);
}

void Slider::reflect(Reflector& r) {
  Selectable::reflect(r);
  r.field("minValue", minValue);
  r.field("maxValue", maxValue);
  r.field("wholeNumbers", wholeNumbers);
  r.field("value", value_);
  r.field("direction", direction);
  r.field("fillRect", fillRect);
  r.field("handleRect", handleRect);
  r.field("onValueChanged", onValueChanged);
}

// ---- ScrollRect ----

namespace {

// Steps a damped spring and updates the caller's velocity, which must persist between frames. From
// 0 towards 10 at rest, with smoothTime 0.1 and dt 0.05, x is 1 and decay about 0.37, so it moves
// to about 2.6 with a velocity near 74.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps a smoothing time of zero from dividing by zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {  // never past the target
    out = target;
    velocity = 0;
  }
  return out;
}

// How far content pulled `over` past its bound appears to move: less and less the further it goes.
float rubberBand(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize without reaching it: in a view of 100, a pull of 100 shows as
  // about 35 and one of 1000 as about 85.
  float pulled = (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize;
  return over < 0 ? -pulled : pulled;
}

}  // namespace

GameObject* ScrollRect::viewObject() const {
  GameObject* v = viewport.get();
  return v ? v : gameObject();
}

Vec2 ScrollRect::contentPosition() const {
  GameObject* c = content.get();
  if (!c) return {};
  return {c->transform().localPosition.x, c->transform().localPosition.y};
}

void ScrollRect::setContentPosition(Vec2 p) {
  GameObject* c = content.get();
  if (!c) return;
  // A locked axis keeps its current coordinate, and z is left alone.
  Vec3& lp = c->transform().localPosition;
  if (horizontal) lp.x = p.x;
  if (vertical) lp.y = p.y;
}

bool ScrollRect::bounds(Rect& contentBounds, Rect& viewBounds) const {
  GameObject* c = content.get();
  if (!c) return false;
  GameObject* view = viewObject();
  viewBounds = localRect(*view);
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  // Taking the extremes of all corners yields an enclosing box even when the content is rotated
  // relative to the view.
  for (const Vec3& corner : worldCorners(*c)) {
    Vec3 l = view->worldToLocal(corner);
    minX = std::min(minX, l.x);
    minY = std::min(minY, l.y);
    maxX = std::max(maxX, l.x);
    maxY = std::max(maxY, l.y);
  }
  contentBounds = {minX, minY, maxX - minX, maxY - minY};
  return true;
}

// Returns the correction to add after moving by delta, zero on an axis that is in bounds. With a
// view of 0..100 and content at -20..180, a delta of 50 puts the left edge at 30 and returns -30.
Vec2 ScrollRect::offsetToBounds(Vec2 delta) const {
  Rect c, v;
  if (movementType == MovementType::Unrestricted || !bounds(c, v)) return {};
  const Vec2 pivot = content.get()->transform().pivot;
  auto axis = [](float cMin, float cSize, float vMin, float vSize, float piv, float d) {
    cMin += d;
    float cMax = cMin + cSize;
    if (cSize < vSize) {  // smaller than the view: it rests where its pivot says
      // Widens the range to the view's size, so one position counts as in bounds. Content 40 wide
      // in a view of 100 with pivot 0.5 gains 30 on each side and rests centred.
      float diff = vSize - cSize;
      cMin -= diff * piv;
      cMax += diff * (1 - piv);
    }
    if (cMin > vMin) return vMin - cMin;
    if (cMax < vMin + vSize) return vMin + vSize - cMax;
    return 0.0f;
  };
  Vec2 off;
  if (horizontal) off.x = axis(c.x, c.w, v.x, v.w, pivot.x, delta.x);
  if (vertical) off.y = axis(c.y, c.h, v.y, v.h, pivot.y, delta.y);
  return off;
}

void ScrollRect::onBeginDrag(PointerEventData& event) {
  if (!isActiveAndEnabled() || !content) return;
  // Measured from where the pointer went down, so the content stays under the finger.
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(*viewObject(), event.pressPosition, event.camera, local)) return;
  pointerStart_ = local;
  contentStart_ = contentPosition();
  velocity = {};
  dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& event) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(*viewObject(), event.position, event.camera, local)) return;
  Vec2 pos = contentStart_ + (local - pointerStart_);
  // The bounds describe the content where it is now, so the wanted position is passed as a
  // difference from the current one.
  Vec2 offset = offsetToBounds(pos - contentPosition());
  if (movementType == MovementType::Clamped) {
    pos = pos + offset;
  } else if (movementType == MovementType::Elastic) {
    Rect c, v;
    bounds(c, v);
    // Adding the offset lands on the bound; subtracting the damped pull moves back out. In a view
    // of 100, 100 too far shows as about 35.
    if (offset.x != 0) pos.x = pos.x + offset.x - rubberBand(offset.x, v.w);
    if (offset.y != 0) pos.y = pos.y + offset.y - rubberBand(offset.y, v.h);
  }
  setContentPosition(pos);
}

void ScrollRect::onEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::lateUpdate() {
  if (!content) return;
  float dt = world().time().unscaledDeltaTime();
  // The speed measurement below divides by dt.
  if (dt <= 0) return;
  Vec2 offset = offsetToBounds({0, 0});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
    Vec2 pos = contentPosition();
    float* p[2] = {&pos.x, &pos.y};
    float* vel[2] = {&velocity.x, &velocity.y};
    float off[2] = {offset.x, offset.y};
    // Each axis settles by itself, so one may spring back while the other glides. decelerationRate
    // is the share of speed left after a second: at 0.135, a speed of 1000 falls to 135 whatever
    // the frame rate.
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && off[a] != 0) {
        *p[a] = smoothDamp(*p[a], *p[a] + off[a], *vel[a], elasticity, dt);
        if (std::fabs(*vel[a]) < 1) *vel[a] = 0;
      } else if (inertia) {
        *vel[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(*vel[a]) < 1) *vel[a] = 0;
        *p[a] += *vel[a] * dt;
      } else {
        *vel[a] = 0;
      }
    }
    // The glide may have carried the content over an edge during this step.
    if (movementType == MovementType::Clamped) pos = pos + offsetToBounds(pos - contentPosition());
    setContentPosition(pos);
  }
  if (dragging_ && inertia) {
    Vec2 now = contentPosition();
    Vec2 v = (now - previousPosition_) * (1.0f / dt);
    // Blends the measured speed in gradually, so one uneven frame does not decide the release
    // speed: a dt of 0.016 takes 16% of the new value, and 0.1 or more takes all of it.
    float k = std::min(1.0f, dt * 10);
    velocity = velocity + (v - velocity) * k;
  }
  // Recorded while idle as well, so the first frame of a drag does not count older movement as
  // speed.
  previousPosition_ = contentPosition();
}

Vec2 ScrollRect::normalizedPosition() const {
  Rect c, v;
  if (!bounds(c, v)) return {};
  auto axis = [](float cMin, float cSize, float vMin, float vSize) {
    // Content that fits has no scroll range to divide by, so only the two end values are returned.
    if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
    return (vMin - cMin) / (cSize - vSize);
  };
  return {axis(c.x, c.w, v.x, v.w), axis(c.y, c.h, v.y, v.h)};
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
  Rect c, v;
  if (!bounds(c, v)) return;
  Vec2 pos = contentPosition();
  // Inverse of normalizedPosition: with a view of 0..100 and content at -50..150, n = 0.25 wants
  // the left edge at -25, so the content moves by 25. An axis whose content fits is left alone.
  if (horizontal && c.w > v.w) pos.x += (v.x - (c.w - v.w) * n.x) - c.x;
  if (vertical && c.h > v.h) pos.y += (v.y - (c.h - v.h) * n.y) - c.y;
  setContentPosition(pos);
  // A leftover glide would carry the content away from the position just set.
  velocity = {};
}

void ScrollRect::reflect(Reflector& r) {
  r.field("content", content);
  r.field("viewport", viewport);
  r.field("horizontal", horizontal);
  r.field("vertical", vertical);
  r.field("movementType", movementType);
  r.field("elasticity", elasticity);
  r.field("inertia", inertia);
  r.field("decelerationRate", decelerationRate);
  r.field("scrollSensitivity", scrollSensitivity);
}

}  // namespace engine
