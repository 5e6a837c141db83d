/*
 * Compares the easing functions with a table of known values, and checks rules that hold across
 * the table. One row per curve drives the value, end point and name tests, so a new curve needs a
 * row here. The mirror test walks the enum by number instead, and so depends on the order in which
 * the curves are declared.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::evaluate;

// The name serves both as a label in failure messages and as the exact text that easeName and
// parseEase must agree on.
struct Reference {
  Ease ease;
  const char* name;
  float at[3];  // t = 0.25, 0.5, 0.75
};

// Reference values of the standard curves (Back overshoot 1.70158, Elastic period 0.3).
const Reference kCurves[] = {
    {Ease::Linear, "Linear", {0.2500000f, 0.5000000f, 0.7500000f}},
    {Ease::InSine, "InSine", {0.0761205f, 0.2928932f, 0.6173166f}},
    {Ease::OutSine, "OutSine", {0.3826834f, 0.7071068f, 0.9238795f}},
    {Ease::InOutSine, "InOutSine", {0.1464466f, 0.5000000f, 0.8535534f}},
    {Ease::InQuad, "InQuad", {0.0625000f, 0.2500000f, 0.5625000f}},
    {Ease::OutQuad, "OutQuad", {0.4375000f, 0.7500000f, 0.9375000f}},
    {Ease::InOutQuad, "InOutQuad", {0.1250000f, 0.5000000f, 0.8750000f}},
    {Ease::InCubic, "InCubic", {0.0156250f, 0.1250000f, 0.4218750f}},
    {Ease::OutCubic, "OutCubic", {0.5781250f, 0.8750000f, 0.9843750f}},
    {Ease::InOutCubic, "InOutCubic", {0.0625000f, 0.5000000f, 0.9375000f}},
    {Ease::InQuart, "InQuart", {0.0039062f, 0.0625000f, 0.3164062f}},
    {Ease::OutQuart, "OutQuart", {0.6835938f, 0.9375000f, 0.9960938f}},
    {Ease::InOutQuart, "InOutQuart", {0.0312500f, 0.5000000f, 0.9687500f}},
    {Ease::InQuint, "InQuint", {0.0009766f, 0.0312500f, 0.2373047f}},
    {Ease::OutQuint, "OutQuint", {0.7626953f, 0.9687500f, 0.9990234f}},
    {Ease::InOutQuint, "InOutQuint", {0.0156250f, 0.5000000f, 0.9843750f}},
    {Ease::InExpo, "InExpo", {0.0055243f, 0.0312500f, 0.1767767f}},
    {Ease::OutExpo, "OutExpo", {0.8232233f, 0.9687500f, 0.9944757f}},
    {Ease::InOutExpo, "InOutExpo", {0.0156250f, 0.5000000f, 0.9843750f}},
    {Ease::InCirc, "InCirc", {0.0317542f, 0.1339746f, 0.3385622f}},
    {Ease::OutCirc, "OutCirc", {0.6614378f, 0.8660254f, 0.9682458f}},
    {Ease::InOutCirc, "InOutCirc", {0.0669873f, 0.5000000f, 0.9330127f}},
    {Ease::InBack, "InBack", {-0.0641366f, -0.0876975f, 0.1825903f}},
    {Ease::OutBack, "OutBack", {0.8174097f, 1.0876975f, 1.0641366f}},
    {Ease::InOutBack, "InOutBack", {-0.0996818f, 0.5000000f, 1.0996818f}},
    {Ease::InElastic, "InElastic", {-0.0055243f, -0.0156250f, 0.0883883f}},
    {Ease::OutElastic, "OutElastic", {0.9116117f, 1.0156250f, 1.0055243f}},
    {Ease::InOutElastic, "InOutElastic", {0.0119694f, 0.5000000f, 0.9880306f}},
    {Ease::InBounce, "InBounce", {0.0273438f, 0.2343750f, 0.5273438f}},
    {Ease::OutBounce, "OutBounce", {0.4726562f, 0.7656250f, 0.9726562f}},
    {Ease::InOutBounce, "InOutBounce", {0.1171875f, 0.5000000f, 0.8828125f}},
};

TEST(Ease, EveryCurveMatchesItsReferenceValues) {
  // Adding a curve without a row stops the build, so no curve can go untested unnoticed.
  static_assert(std::size(kCurves) == engine::tween::kEaseCount, "one row per curve");
  const float ts[3] = {0.25f, 0.5f, 0.75f};
  for (const auto& c : kCurves) {
    // The table is rounded to seven decimals, and the tolerance leaves room for that and for
    // single precision. For InQuad at 0.25 the row holds 0.25 * 0.25 = 0.0625.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(evaluate(c.ease, ts[i]), c.at[i], 5e-7) << c.name << " at " << ts[i];
  }
}

TEST(Ease, NamedReferencePoints) {
  EXPECT_NEAR(evaluate(Ease::InOutSine, 0.25f), 0.1464466f, 1e-7);
  // With overshoot 1.70158 this is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975: the curve backs
  // away before it moves forward.
  EXPECT_NEAR(evaluate(Ease::InBack, 0.5f), -0.0876975f, 1e-7);
  EXPECT_NEAR(evaluate(Ease::OutBounce, 0.5f), 0.765625f, 1e-7);
}

// Exact comparison matters because some formulas miss their ends: 2^(10(t - 1)) gives about
// 0.00098 at t = 0, not 0. Without clamping, a squared curve would return 2.25 at t = 1.5.
TEST(Ease, EveryCurveStartsAndEndsExactlyAndClampsOutsideTheRange) {
  for (const auto& c : kCurves) {
    EXPECT_EQ(evaluate(c.ease, 0.f), 0.f) << c.name;
    EXPECT_EQ(evaluate(c.ease, 1.f), 1.f) << c.name;
    EXPECT_EQ(evaluate(c.ease, -0.5f), 0.f) << c.name;
    EXPECT_EQ(evaluate(c.ease, 1.5f), 1.f) << c.name;
  }
}

TEST(Ease, OutIsInMirroredAndInOutIsPointSymmetric) {
  // For each family (In, Out, InOut): Out(t) = 1 - In(1 - t), InOut(1 - t) = 1 - InOut(t).
  for (int family = 1; family + 2 < engine::tween::kEaseCount; family += 3) {
    // The casts need Linear at 0 and then triples in the order In, Out, InOut. With 31 curves the
    // last family starts at 28, and the loop condition keeps family + 2 inside the enum. Moving
    // one curve out of its triple would pair unrelated functions.
    auto in = static_cast<Ease>(family), out = static_cast<Ease>(family + 1), inOut = static_cast<Ease>(family + 2);
    // Samples run from 0.05 to 0.95, clear of the ends, which the clamping test covers.
    for (float t = 0.05f; t < 1.f; t += 0.1f) {
      EXPECT_NEAR(evaluate(out, t), 1 - evaluate(in, 1 - t), 2e-6) << engine::tween::easeName(out) << " at " << t;
      EXPECT_NEAR(evaluate(inOut, 1 - t), 1 - evaluate(inOut, t), 2e-6) << engine::tween::easeName(inOut) << " at " << t;
    }
  }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
  for (const auto& c : kCurves) {
    EXPECT_EQ(engine::tween::easeName(c.ease), c.name);
    EXPECT_EQ(engine::tween::parseEase(c.name), c.ease);
  }
  // Matching is case-sensitive, and an unknown name gives no value instead of falling back to some
  // default curve.
  EXPECT_FALSE(engine::tween::parseEase("inoutsine").has_value());
  EXPECT_FALSE(engine::tween::parseEase("").has_value());
}

}  // namespace
