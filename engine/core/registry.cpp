/*
 * Keeps named start-up steps and dump providers in registration order, and supplies the dump that
 * prints the object tree. Registration fills the vectors; runStartup later walks the steps, while
 * findDump hands out a pointer into dumps_ for the caller to invoke.
 */
#include "engine/core/registry.h"

#include <exception>
#include <stdexcept>

#include "engine/core/guard.h"
#include "engine/core/world.h"
#include "engine/platform/quote.h"

namespace engine {

void Registry::addDump(std::string name, DumpProvider provider) {
  for (auto& [n, p] : dumps_)
    if (n == name) {
      // Replacing in place keeps the name's original position in dumpNames.
      p = std::move(provider);
      return;
    }
  dumps_.emplace_back(std::move(name), std::move(provider));
}

const Registry::DumpProvider* Registry::findDump(std::string_view name) const {
  // An empty provider reads as not found, though dumpNames still lists it. The returned pointer
  // can dangle after a later addDump grows the vector.
  for (auto& [n, p] : dumps_)
    if (n == name && p) return &p;
  return nullptr;
}

std::vector<std::string> Registry::dumpNames() const {
  std::vector<std::string> out;
  for (auto& [n, p] : dumps_) out.push_back(n);
  return out;
}

// Unlike dumps, steps sharing a name are all kept.
void Registry::addStartup(std::string name, StartupStep step) { startup_.emplace_back(std::move(name), std::move(step)); }

void Registry::runStartup(World& world, const LaunchSettings& settings) const {
  for (auto& [name, step] : startup_) {
    if (!step) continue;
    try {
      step(world, settings);
    } catch (...) {
      logFailure("start-up step " + name, std::string_view(), std::current_exception());
    }
  }
}

std::vector<std::string> Registry::startupNames() const {
  std::vector<std::string> out;
  for (auto& [n, s] : startup_) out.push_back(n);
  return out;
}

namespace {
void dumpObject(const GameObject& o, int depth, std::string& out) {
  if (!o.activeInHierarchy()) return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += o.name();
  bool first = true;
  for (const auto& c : o.components()) {
    if (c->destroyRequested()) continue;
    // The first component printed opens the bracket, so an object with none left to show gets no
    // empty "[]".
    out += first ? " [" : ",";
    out += c->typeName();
    first = false;
  }
  if (!first) out += ']';
  out += '\n';
  for (size_t i = 0; i < o.childCount(); ++i) dumpObject(*o.child(i), depth + 1, out);
}
}  // namespace

std::string dumpTree(World& world, const GameObject* root) {
  std::string out;
  if (root) {
    dumpObject(*root, 0, out);
  } else {
    for (const GameObject* r : world.roots()) dumpObject(*r, 0, out);
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void registerEngineCore(Registry& registry) {
  registry.addDump("tree", [](World& world, std::string_view path) -> std::string {
    // No argument prints every active root. An unknown path is a failure, but a path to an
    // inactive object gives empty text.
    if (path.empty()) return dumpTree(world);
    GameObject* o = world.find(path);
    if (!o) throw std::runtime_error("no object at path " + engine::quoted(path));
    return dumpTree(world, o);
  });
}

}  // namespace engine
