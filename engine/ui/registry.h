#pragma once
// Component types by name, for templates, clones, dumps and operations called by name.
//
//   engine::ComponentRegistry::global().add<LoginView>("LoginView");
//
// A registered type is created with its default constructor; its `reflect` member (reflect.h), if it
// has one, lists its fields and named operations. Abstract bases may be registered too: templates
// then use their name in references ("component": "MiniGameBase"), never as a component to create.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/fields.h"
#include "engine/ui/reflect.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*create)();  // null for abstract or not default-constructible types
    void (*reflect)(Component&, Reflector&);
    bool (*isInstance)(const Component&);    // the component is this type or derives from it
  };

  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // The registry templates use by default; the UI toolkit's components are in it from the start.
  static ComponentRegistry& global();

  // Registering the same type under the same name again is harmless; a name taken by another type,
  // or a type under a second name, is a programming error (std::logic_error).
  template <class T>
  const Entry& add(std::string name);

  const Entry* find(std::string_view name) const;
  const Entry* find(std::type_index type) const;
  // Entry of the component's exact type, or null when that type isn't registered.
  const Entry* entryOf(const Component& component) const { return find(std::type_index(typeid(component))); }
  // Registered name, or the demangled C++ name when unregistered.
  std::string nameOf(const Component& component) const;
  std::vector<std::string> names() const;

  // Lists the component's fields (nothing for unregistered types).
  void reflect(Component& component, Reflector& reflector) const;

  bool hasMethod(Component& component, std::string_view method) const;
  // Calls the named operation; false when the component has none. An argument the operation
  // can't take throws MethodArgError.
  bool invoke(Component& component, std::string_view method, const MethodArg& arg = {}) const;
  // Calls it on every component of the object that has it, in component order; returns how many.
  int invokeOnObject(GameObject& object, std::string_view method, const MethodArg& arg = {}) const;

 private:
  void insert(Entry entry);
  std::unordered_map<std::string, Entry> byName_;
  std::unordered_map<std::type_index, std::string> byType_;
};

template <class T>
const ComponentRegistry::Entry& ComponentRegistry::add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "only components are registered");
  Entry entry{name, std::type_index(typeid(T)), nullptr, nullptr, nullptr};
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    entry.create = []() -> std::unique_ptr<Component> { return Component::make<T>(); };
  }
  entry.reflect = [](Component& c, Reflector& r) {
    if constexpr (Reflectable<T>) static_cast<T&>(c).reflect(r);
  };
  entry.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  insert(std::move(entry));
  return *find(std::string_view(name));
}

// Registers the UI toolkit's components (Image, Text, Button ...). The global registry runs it
// when first used; a private registry (tests) may run it too.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
