#pragma once
// An image that takes the pointer only inside the 2D polygon collider on its own object, so that
// irregular shapes (the turning circles of a lock) can be tapped exactly; a tap outside the outline
// but inside the rect goes to whatever lies below. The collider is looked up on first use and kept.
// Without a polygon collider the image hits like a plain image (logged once).
#include "engine/core/handle.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/graphic.h"

class KWImage : public engine::Image {
 public:
  engine::PolygonCollider2D* Polygon() const;

  bool isRaycastLocationValid(engine::Vec2 screenPoint, const engine::Camera* eventCamera) const override;
  void reflect(engine::Reflector& r) { Image::reflect(r); }

 private:
  mutable engine::Handle<engine::PolygonCollider2D> polygon;
  mutable bool warned_ = false;
};
