/*
 * Decides whether a pointer hits the image by carrying the screen point into the object's local
 * space and testing it against the collider's outline. The collider lookup is cached through a
 * handle, which both const methods may fill.
 */
#include "ui/KWImage.h"

#include "engine/core/object.h"
#include "engine/physics/polygon.h"
#include "engine/platform/log.h"
#include "engine/ui/rect.h"

engine::PolygonCollider2D* KWImage::Polygon() const {
  if (engine::PolygonCollider2D* p = polygon.get()) return p;
  // Reached on first use and again once the cached collider is gone. A failed search is not
  // remembered, so a collider added later is still found.
  if (auto* p = gameObject()->getComponent<engine::PolygonCollider2D>()) {
    polygon = p->handleAs<engine::PolygonCollider2D>();
    return p;
  }
  return nullptr;
}

bool KWImage::isRaycastLocationValid(engine::Vec2 screenPoint, const engine::Camera* eventCamera) const {
  const engine::PolygonCollider2D* outline = Polygon();
  if (!outline) {
    if (!warned_) engine::log::warning("KWImage: no PolygonCollider2D on the object", gameObject()->path());
    warned_ = true;
    return Image::isRaycastLocationValid(screenPoint, eventCamera);
  }
  engine::Vec3 world;
  if (!engine::screenPointToWorldPointInRectangle(*gameObject(), screenPoint, eventCamera, world)) return false;
  // The outline is in the object's own units, around the collider's offset.
  engine::Vec3 local = gameObject()->worldToLocal(world);
  // The outline's points do not include the offset, so it is taken off the tested point: local
  // (15, 5) with offset (10, 0) is tested as (5, 5).
  engine::Vec2 offset = outline->offset();
  return engine::polygon::contains(outline->points(), {local.x - offset.x, local.y - offset.y});
}
