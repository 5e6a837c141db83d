#pragma once
#include "engine/core/registry.h"

namespace engine {

// The UI toolkit's part: a start-up step that installs the UI event system (and so the screen-rect
// resolver the driver's taps use) before the first frame, and the "ui" dump.
void registerEngineUi(Registry& registry);

// The drawing order of the UI under `root` (everything when null), one graphic per line:
// "path [Type] rect=(x, y, w, h)" in screen pixels, then " alpha=a" when canvas groups fade it and
// " pointer" when it takes the pointer, then what it shows: " sprite=NAME" for an image with a
// picture, ` text="..."` for a label with a text (quotes, backslashes and line breaks escaped).
std::string dumpUi(World& world, const GameObject* root = nullptr);

}  // namespace engine
