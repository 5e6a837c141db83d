#pragma once
// The puzzles' rules give some positions, distances and speeds in the world units of a camera that
// showed the portrait screen about 45 units wide; this engine's world units are canvas units (the
// 1080 x 1920 reference canvas, docs/ui.md). One world unit of the rules is kRuleWorldUnit canvas
// units, the same for every puzzle, chosen so that the rules' own figures play by hand:
//   - a leaf that drifts within ±22 world units spans 44 × 24 = 1056 of the canvas's 1080 width;
//   - a tangram shape snaps from 2.5 world units, 60 canvas units: about a fingertip;
//   - one-stroke cells lie within 11 world units of each other, 264 canvas units: a cell's spacing
//     on a board of a few cells across.
// Convert with it: world points, distances between world positions and world speeds the rules state,
// and the physics games' figures (gravity, impulses, speeds), which are in the same units (the physics
// engine takes canvas units at kPhysicsUnitsPerMetre per metre). Never convert local positions, rect
// sizes or anything a template states: those are canvas units already. Each puzzle says in a comment
// which of its numbers are world units.
inline constexpr float kRuleWorldUnit = 24.0f;

// A distance, speed or coordinate given in the rules' world units, in canvas units.
constexpr float RuleWorld(float ruleUnits) { return ruleUnits * kRuleWorldUnit; }
