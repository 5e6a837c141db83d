#pragma once
// Object templates: authored object trees (format in docs/templates.md), instantiated as deep
// copies; and clones of live subtrees.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/result.h"
#include "engine/ui/fields.h"

namespace engine {

class ComponentRegistry;
class World;

struct TemplateComponent {
  std::string type;
  bool enabled = true;
  Json fields = Json::object();
};

struct TemplateNode {
  std::string name;
  bool active = true;
  std::string tag;
  Transform rect;  // local placement
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

class Template {
 public:
  Template(std::string name, TemplateNode root) : name_(std::move(name)), root_(std::move(root)) {}

  // Throws TemplateError for malformed JSON or a malformed node, naming the template and the path.
  static std::shared_ptr<Template> parse(std::string name, std::string_view jsonText);
  static std::shared_ptr<Template> fromJson(std::string name, const Json& document);
  // Reads `<dir>/<Name>.prefab` through engine::fs(); the template is named after the file.
  static Result<std::shared_ptr<Template>> load(const std::string& path);
  // The current state of a live subtree as a template (references leaving the subtree become null).
  static std::shared_ptr<Template> capture(GameObject& root, std::string name, const ComponentRegistry* registry = nullptr);

  const std::string& name() const { return name_; }
  TemplateNode& root() { return root_; }
  const TemplateNode& root() const { return root_; }
  // The root's own active flag; copies start with it.
  bool active() const { return root_.active; }
  void setActive(bool active) { root_.active = active; }

  Json toJson() const;

 private:
  std::string name_;
  TemplateNode root_;
};
using TemplatePtr = std::shared_ptr<Template>;

struct InstantiateOptions {
  const ComponentRegistry* registry = nullptr;  // the global registry when null
  World* world = nullptr;                       // the parent's world, else World::current()
  std::string name;                             // the copy's name; the template root's when empty
};

// How many instantiations may be nested in one call chain (a component waking inside a copy may
// instantiate again).
inline constexpr size_t kMaxTemplateNesting = 32;

// Builds a deep copy under `parent` (a scene root when null), keeping the template's local placement.
// Order: objects and components are created inactive, fields are set (parent before children), then
// the root takes the template's active flag, which wakes the copy (awake, then onEnable, parent
// before children) when its parent is active. Throws TemplateError for an unregistered component
// type, an unknown field, a value of the wrong kind or a bad reference; nothing is left behind.
// Also throws TemplateError, naming the chain ("'A' > 'B' > 'A'"), when `source` is already being
// instantiated further up the call chain (it contains itself) or the nesting would exceed
// kMaxTemplateNesting. Thrown from inside a waking component, it ends that component's hook, which the
// engine logs; the copies around it stay.
GameObject* instantiate(const Template& source, GameObject* parent = nullptr, const InstantiateOptions& options = {});

// Copies a live subtree under `parent`: every object, its active flag, tag and placement, every
// component with the current values of its listed fields. References to objects and components of
// the source subtree point into the copy; other references are kept. Every component type in the
// subtree must be registered (TemplateError otherwise).
GameObject* cloneObject(GameObject& source, GameObject* parent = nullptr, const InstantiateOptions& options = {});

// Templates by name: loaded from a folder for now (the resource layer adds its own).
class TemplateLibrary {
 public:
  void add(TemplatePtr t);
  TemplatePtr find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;
  // Every `*.prefab` below `dir`, recursively. A file that fails to read or parse is skipped; the
  // status lists each such file and why.
  Status loadFolder(const std::string& dir);
  // Makes template fields (`TemplatePtr`) resolve through this library (while it lives).
  void installAsResolver();

 private:
  using Map = std::unordered_map<std::string, TemplatePtr>;
  std::shared_ptr<Map> templates_ = std::make_shared<Map>();
};

}  // namespace engine
