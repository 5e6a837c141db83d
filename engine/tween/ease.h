#pragma once
// Easing curves: map the linear progress t in [0, 1] of a tween to the eased progress. Every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1; Back and Elastic overshoot in between.
#include <optional>
#include <string_view>

namespace engine::tween {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress of `t`; t outside [0, 1] is clamped first.
float evaluate(Ease ease, float t);

// "InOutSine" <-> Ease::InOutSine (template documents and tween settings name curves this way).
std::string_view easeName(Ease ease);
std::optional<Ease> parseEase(std::string_view name);

}  // namespace engine::tween
