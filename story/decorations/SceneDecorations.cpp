/*
 * Fits the camera, varies a light, scrolls a texture, whitens pictures, moves objects between
 * parents and feeds values to materials. The components work independently, except that
 * MakeChildSet picks an object by number and lets that object's own MakeChild do the move. A
 * missing object or component ends the step, in some cases with a warning. Only NoChangeColor
 * consults the save data.
 */
#include "story/decorations/SceneDecorations.h"

#include "core/SaveManager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"

// ---------------------------------------------------------------- CameraCtl

engine::Rect CameraCtl::Viewport(int screenWidth, int screenHeight) {
  const double w = screenWidth;
  const double h = screenHeight;
  // A screen without a size gets the full rect, before either division below could meet a zero.
  if (screenWidth <= 0 || screenHeight <= 0) return engine::Rect{0, 0, 1, 1};
  // Cross-multiplying compares the ratios without rounding, and the wider type keeps the products
  // from overflowing. A screen of exactly 9:16 takes the lower path, where b is 1 and no bars
  // appear.
  if (static_cast<long long>(screenWidth) * 16 > static_cast<long long>(screenHeight) * 9) {
    // Wider than 9:16 (landscape, or a squat tablet): full height, bars left and right.
    const double a = (h * 0.0625 * 9) / w;
    // For 1920 x 1080 the width share is 607.5 / 1920, about 0.316, and the left edge lies at
    // about 0.342.
    return engine::Rect{static_cast<float>((1 - a) / 2), 0, static_cast<float>(a), 1};
  }
  // For 1080 x 2400 the frame is 1920 high, so b is 0.8 and the lower edge lies at 0.1.
  const double b = (w / 9 * 16) / h;
  return engine::Rect{0, static_cast<float>((1 - b) / 2), 1, static_cast<float>(b)};
}

void CameraCtl::start() {
  engine::Camera* camera = gameObject()->getComponentInParent<engine::Camera>();
  if (!camera) {
    engine::log::warning("CameraCtl: no camera on this object or above it", gameObject()->path());
    return;
  }
  const engine::Time& t = world().time();
  camera->viewportRect = Viewport(t.screenWidth(), t.screenHeight());
}

// ---------------------------------------------------------------- LightIntensity

void LightIntensity::awake() {
  if (auto* light = gameObject()->getComponent<engine::Light2D>()) light_ = light->handleAs<engine::Light2D>();
}

void LightIntensity::update() {
  engine::Light2D* light = light_.get();
  if (!light) return;
  // The frame that draws a target does not move the light; the movement starts on the next one.
  if (wantTarget_) {
    target_ = engine::randomCosmetic().range(1.2f, 1.9f);
    wantTarget_ = false;
    return;
  }
  const float step = world().time().deltaTime() * 0.01f * 100;
  // Passing the target counts as reaching it, and the level is not snapped back, so it may end up
  // to one step beyond. The first target is 0: a light at 1 first falls for about a second.
  if (light->intensity < target_) {
    light->intensity += step;
    if (light->intensity >= target_) wantTarget_ = true;
  } else {
    light->intensity -= step;
    if (light->intensity <= target_) wantTarget_ = true;
  }
}

// ---------------------------------------------------------------- re-parenting

void MakeChild::reflect(engine::Reflector& r) {
  r.field("parentObject", parentObject);
  r.method("toChild", [this] { toChild(); });
}

void MakeChild::toChild() {
  engine::GameObject* parent = parentObject.get();
  if (!parent) {
    engine::log::warning("MakeChild: no parent object set", gameObject()->path());
    return;
  }
  gameObject()->setParent(parent, true);
}

void MakeChildSet::reflect(engine::Reflector& r) {
  r.field("cake", cake);
  r.field("weapon_knife", weapon_knife);
  r.field("weapon_stickBreak", weapon_stickBreak);
  r.field("package", package);
  r.method("ToChildSet", [this](int value) { ToChildSet(value); });
}

void MakeChildSet::ToChildSet(int objectEnum) {
  engine::GameObject* picked = nullptr;
  // The number comes from the caller as a plain int and must match ChildObject, so 3 picks the
  // package; values outside 0 to 3 end in the default case.
  switch (static_cast<ChildObject>(objectEnum)) {
    case ChildObject::cake: picked = cake.get(); break;
    case ChildObject::weapon_knife: picked = weapon_knife.get(); break;
    case ChildObject::weapon_stickBreak: picked = weapon_stickBreak.get(); break;
    case ChildObject::package: picked = package.get(); break;
    default:
      engine::log::warning("无效的子对象枚举", gameObject()->path());
      return;
  }
  MakeChild* child = picked ? picked->getComponent<MakeChild>() : nullptr;
  if (!child) {
    engine::log::warning("脚本不存在", gameObject()->path());
    return;
  }
  child->toChild();
}

void MakeParent::reflect(engine::Reflector& r) {
  r.field("childObject", childObject);
  r.field("scencsObject", scencsObject);
  r.field("m_IndexNumber", m_IndexNumber);
  r.method("toParent", [this] { toParent(); });
  r.method("outParent", [this] { outParent(); });
}

void MakeParent::start() { parent_ = gameObject()->handle(); }

void MakeParent::toParent() {
  engine::GameObject* child = childObject.get();
  // Until start() has stored the handle, this falls back to the component's own object, so an
  // early call gives the same parent.
  engine::GameObject* parent = parent_.get() ? parent_.get() : gameObject();
  if (!child) return;
  child->setParent(parent, false);
}

void MakeParent::outParent() {
  engine::GameObject* child = childObject.get();
  engine::GameObject* scene = scencsObject.get();
  if (!child || !scene) return;
  child->setParent(scene, false);
  // Must follow setParent, because the index is the position among the new parent's children.
  child->setSiblingIndex(m_IndexNumber);
}

// ---------------------------------------------------------------- Test_BgScroll

void Test_BgScroll::reflect(engine::Reflector& r) {
  r.field("move", move);
  r.field("ri", ri);
}

void Test_BgScroll::update() {
  engine::RawImage* raw = ri.get();
  if (!raw) return;
  const float dt = world().time().deltaTime();
  raw->uvRect.x += move.x * dt;
  raw->uvRect.y += move.y * dt;
}

// ---------------------------------------------------------------- NoChangeColor

void NoChangeColor::onEnable() {
  // Checked at every enable, so a picture hidden while the task was finished turns white when it
  // is shown again.
  if (!SaveManager::currentData.IsTaskFinished(kTask)) return;
  const engine::Color white{1, 1, 1, 1};
  for (engine::Image* image : gameObject()->getComponentsInChildren<engine::Image>(true)) {
    // A white tint leaves the sprite's own colours unchanged. Images with alpha 0 are skipped so
    // they stay invisible, and those without a sprite keep their plain colour.
    if (image->sprite && image->color.a != 0) image->color = white;
  }
  for (engine::RawImage* raw : gameObject()->getComponentsInChildren<engine::RawImage>(false)) {
    if (raw->texture) raw->color = white;
  }
}

// ---------------------------------------------------------------- material drivers

void MaterialFloatDriver::start() {
  engine::Graphic* graphic = gameObject()->getComponent<engine::Image>();
  if (!graphic) {
    engine::log::warning(typeName() + ": no image whose material to drive", gameObject()->path());
    return;
  }
  // Called before the material is fetched, so that the pointer kept is the one in place after this
  // call.
  graphic->materialForWriting();
  material_ = graphic->material;
}

void MaterialFloatDriver::update() {
  // Name and value are asked for again every frame, so changes to the subclass's fields come
  // through. Without an image material_ stays null and nothing is written.
  if (material_) material_->setFloat(property(), value());
}
