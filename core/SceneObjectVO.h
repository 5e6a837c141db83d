#pragma once
// Saved state of one object of a scene panel: where it sits and, when it has a user-interface image,
// the image's colour. A panel's list starts with the panel itself, then its descendants depth first.
#include <optional>
#include <string>

#include "engine/core/math.h"

struct SceneObjectVO {
  std::optional<std::string> name;  // nothing: left out of the file
  std::optional<std::string> path;  // from the panel, beginning with the panel's own name
  // Every part reads 0 when the file leaves it out; an object without an image keeps colour 0,0,0,0.
  engine::Vec3 position{0, 0, 0};
  engine::Quat rotation{0, 0, 0, 0};
  engine::Vec3 scale{0, 0, 0};
  engine::Color color{0, 0, 0, 0};

  friend bool operator==(const SceneObjectVO&, const SceneObjectVO&) = default;
};
