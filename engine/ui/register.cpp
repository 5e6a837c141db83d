/*
 * Prints the UI as text, one line per graphic in drawing order, and hooks that dump and the UI's
 * start-up step into the Registry. dumpUi builds a new draw list on each call, so it shows the
 * world as it is at that moment, with rects seen through the main camera.
 */
#include "engine/ui/register.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast.h"
#include "engine/ui/rect.h"
#include "engine/platform/quote.h"
#include "engine/ui/registry.h"

namespace engine {

namespace {
// An object counts as under itself, so a root's own graphic is part of its dump. A null object
// gives false.
bool isUnder(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// A text in double quotes on one line: quotes, backslashes and line breaks escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + '"';
}
}  // namespace

std::string dumpUi(World& world, const GameObject* root) {
  UiDrawList list = buildDrawList(world);
  std::string out;
  // Takes only the formatted numbers; paths, names and texts can have any length and are appended
  // straight to `out`.
  char buffer[160];
  for (const UiDrawItem& item : list.items) {
    if (root && !isUnder(item.object, root)) continue;
    out += item.object->path();
    out += " [" + ComponentRegistry::global().nameOf(*item.graphic) + "]";
    if (auto r = screenRectOf(*item.object)) {
      std::snprintf(buffer, sizeof buffer, " rect=(%.1f, %.1f, %.1f, %.1f)", r->x, r->y, r->w, r->h);
      out += buffer;
    } else {
      out += " rect=none";
    }
    // A turned part (a dial, a ring) shows its angle about z, degrees in [0, 360).
    if (const float z = item.object->worldRotation().eulerZ(); z > 0.05f && z < 359.95f) {
      std::snprintf(buffer, sizeof buffer, " angle=%.1f", z);
      out += buffer;
    }
    if (item.alpha != 1) {
      std::snprintf(buffer, sizeof buffer, " alpha=%.3g", item.alpha);
      out += buffer;
    }
    // The flags a hit needs, without the tests that depend on a point: rect masks and the hit-test
    // hook may still refuse a tap on a graphic marked this way.
    if (item.graphic->raycastTarget && item.blocksRaycasts && item.underRaycaster) out += " pointer";
    // What it shows, so a transcript can tell a digit or a toast apart.
    if (const auto* image = dynamic_cast<const Image*>(item.graphic); image && image->sprite)
      out += " sprite=" + image->sprite->name();
    if (const auto* text = dynamic_cast<const Text*>(item.graphic); text && !text->text.empty())
      out += " text=" + quoted(text->text);
    out += '\n';
  }
  return out;
}

void registerEngineUi(Registry& registry) {
  registry.addStartup("ui", [](World& world, const LaunchSettings&) { installUi(world); });
  registry.addDump("ui", [](World& world, std::string_view path) -> std::string {
    // An empty path means the whole UI, while an unknown one throws. An empty result for a given
    // path therefore means the object exists but nothing at or below it is in the draw list.
    if (path.empty()) return dumpUi(world);
    GameObject* o = world.find(path);
    if (!o) throw std::runtime_error("no object at path " + engine::quoted(path));
    return dumpUi(world, o);
  });
}

}  // namespace engine
