#pragma once
// Everything of the 2D physics: the system, rigid bodies, colliders, contact callbacks and the
// polygon helpers.
#include "engine/physics/collider2d.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/polygon.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

// Registers the physics components by their type names with a component registry that offers
// `add<T>(name)` (the template loader's).
template <class Registry>
void registerPhysicsComponents(Registry& registry) {
  registry.template add<Rigidbody2D>("Rigidbody2D");
  registry.template add<CircleCollider2D>("CircleCollider2D");
  registry.template add<BoxCollider2D>("BoxCollider2D");
  registry.template add<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace engine
