#pragma once
// Decorations of the frame: the portrait camera fit, a flickering 2D light, a scrolling background,
// the whitening of pictures once a task is done, re-parenting on animation events, and material
// drivers that copy an animated setting into a material property every frame.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/reflect.h"

namespace engine {
class Light2D;
class RawImage;
class GameObject;
class Material;
}  // namespace engine

// Fits the camera on its object (or above it) to a centred 9:16 portrait area at start.
class CameraCtl : public engine::Component {
 public:
  // Screens narrower than 9:16 get bars above and below, wider ones bars left and right, so the
  // whole 9:16 frame is always on screen.
  static engine::Rect Viewport(int screenWidth, int screenHeight);
  void reflect(engine::Reflector&) {}

 protected:
  void start() override;
};

// Drifts its 2D light between random levels in [1.2, 1.9] at one unit per second (first down to 0).
class LightIntensity : public engine::Component {
 public:
  float target() const { return target_; }
  bool wantsTarget() const { return wantTarget_; }
  void reflect(engine::Reflector&) {}

 protected:
  void awake() override;
  void update() override;

 private:
  engine::Handle<engine::Light2D> light_;
  float target_ = 0;
  bool wantTarget_ = false;
};

class MakeChild : public engine::Component {
 public:
  engine::Handle<engine::GameObject> parentObject;
  // Becomes a child of parentObject, keeping its place on the screen.
  void toChild();
  void reflect(engine::Reflector& r);
};

class MakeChildSet : public engine::Component {
 public:
  enum class ChildObject { cake = 0, weapon_knife = 1, weapon_stickBreak = 2, package = 3 };
  engine::Handle<engine::GameObject> cake;
  engine::Handle<engine::GameObject> weapon_knife;
  engine::Handle<engine::GameObject> weapon_stickBreak;
  engine::Handle<engine::GameObject> package;
  void ToChildSet(int objectEnum);
  void reflect(engine::Reflector& r);
};

class MakeParent : public engine::Component {
 public:
  engine::Handle<engine::GameObject> childObject;
  engine::Handle<engine::GameObject> scencsObject;
  int m_IndexNumber = 0;
  void toParent();
  void outParent();
  void reflect(engine::Reflector& r);

 protected:
  void start() override;

 private:
  engine::Handle<engine::GameObject> parent_;
};

// Scrolls the texture window of a raw image by `move` per second.
class Test_BgScroll : public engine::Component {
 public:
  engine::Vec2 move{0, 0};
  engine::Handle<engine::RawImage> ri;
  void reflect(engine::Reflector& r);

 protected:
  void update() override;
};

// Once task 3076 is done (saved or pending), the pictures below it show in their own colours.
class NoChangeColor : public engine::Component {
 public:
  static constexpr int kTask = 3076;
  void reflect(engine::Reflector&) {}

 protected:
  void onEnable() override;
};

// Base of the material drivers: takes its image's material at start and writes `value()` into the
// named float property every frame.
class MaterialFloatDriver : public engine::Component {
 protected:
  void start() override;
  void update() override;
  virtual float value() const = 0;
  virtual std::string property() const = 0;

 private:
  std::shared_ptr<engine::Material> material_;
};

class burnValue : public MaterialFloatDriver {
 public:
  float burnSet = 0;
  void reflect(engine::Reflector& r) { r.field("burnSet", burnSet); }

 protected:
  float value() const override { return burnSet; }
  std::string property() const override { return "_dissolve"; }
};

class fireSet : public MaterialFloatDriver {
 public:
  float fireAlphaSet = 0;
  void reflect(engine::Reflector& r) { r.field("fireAlphaSet", fireAlphaSet); }

 protected:
  float value() const override { return fireAlphaSet; }
  std::string property() const override { return "Vector1_10c202bad95f4487814be301f40451bd"; }
};

class fogAlpha : public MaterialFloatDriver {
 public:
  float fogAlphaSet = 0;
  void reflect(engine::Reflector& r) { r.field("fogAlphaSet", fogAlphaSet); }

 protected:
  float value() const override { return fogAlphaSet; }
  std::string property() const override { return "_fogAlpha"; }
};

class matAnimControl : public MaterialFloatDriver {
 public:
  std::string matName;
  float valueSet = 0;
  void reflect(engine::Reflector& r) {
    r.field("matName", matName);
    r.field("valueSet", valueSet);
  }

 protected:
  float value() const override { return valueSet; }
  std::string property() const override { return matName; }
};
