/*
 * Looks up component types by name or C++ type and runs their reflection. Two maps are filled
 * together by insert: name to entry, and type to name, so a lookup by type takes two steps.
 * Operations called by name have no table of their own: the component's `reflect` is run with a
 * visitor that catches the wanted one. Unregistered components therefore have neither fields nor
 * operations here.
 */
#include "engine/ui/registry.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

ComponentRegistry& ComponentRegistry::global() {
  // Built once, on first use, and never deleted, so it stays usable while other statics are
  // destroyed at exit. registerUiComponents must work on the registry it is passed: calling
  // global() from there would re-enter this initialization.
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    registerUiComponents(*r);
    return r;
  }();
  return *registry;
}

// Both maps are checked before either is changed, so a throw leaves them as they were. Repeating a
// registration keeps the first entry.
void ComponentRegistry::insert(Entry entry) {
  auto named = byName_.find(entry.name);
  if (named != byName_.end()) {
    if (named->second.type == entry.type) return;
    throw std::logic_error("component name '" + entry.name + "' is already registered for another type");
  }
  auto typed = byType_.find(entry.type);
  if (typed != byType_.end())
    throw std::logic_error("component type registered as '" + typed->second + "' cannot also be '" + entry.name + "'");
  byType_.emplace(entry.type, entry.name);
  // The key needs its own copy, because `entry` is moved into the map with its name.
  std::string name = entry.name;
  byName_.emplace(std::move(name), std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : find(std::string_view(it->second));
}

std::string ComponentRegistry::nameOf(const Component& component) const {
  if (const Entry* e = entryOf(component)) return e->name;
  return demangledTypeName(typeid(component));
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : byName_) out.push_back(name);
  // The map has no defined order; sorting makes the list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

void ComponentRegistry::reflect(Component& component, Reflector& reflector) const {
  if (const Entry* e = entryOf(component)) e->reflect(component, reflector);
}

namespace {

// Finds one named operation while the component lists its fields; fields are skipped.
class MethodFinder : public Reflector {
 public:
  explicit MethodFinder(std::string_view name) : name_(name) {}
  MethodFn found;

 protected:
  void visitField(std::string_view, void*, const FieldType&) override {}
  // Refuses further matches once one is found, so the first operation listed under a name wins:
  // the base's, when a derived class lists its base first.
  bool wantsMethod(std::string_view name) const override { return !found && name == name_; }
  void visitMethod(std::string_view, const MethodFn& fn) override { found = fn; }

 private:
  // A view, not a copy: the finder must not outlive the name it was given.
  std::string_view name_;
};

}  // namespace

bool ComponentRegistry::hasMethod(Component& component, std::string_view method) const {
  MethodFinder finder(method);
  reflect(component, finder);
  return static_cast<bool>(finder.found);
}

bool ComponentRegistry::invoke(Component& component, std::string_view method, const MethodArg& arg) const {
  MethodFinder finder(method);
  reflect(component, finder);
  // An operation that was found but rejects `arg` throws from the call below, so false means only
  // that there is none.
  if (!finder.found) return false;
  finder.found(arg);
  return true;
}

int ComponentRegistry::invokeOnObject(GameObject& object, std::string_view method, const MethodArg& arg) const {
  // The operation may add components; walk a snapshot.
  std::vector<Handle<Component>> targets;
  for (const auto& c : object.components()) targets.push_back(c->handle());
  int calls = 0;
  for (const auto& h : targets) {
    // Handles are resolved just before each call, so one that no longer resolves is skipped, and
    // components added meanwhile are not called. An exception ends the walk with the later
    // components uncalled.
    if (Component* c = h.get(); c && invoke(*c, method, arg)) ++calls;
  }
  return calls;
}

}  // namespace engine
