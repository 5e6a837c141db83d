/*
 * Turns JSON documents into trees of template nodes, and those trees into live objects. Reading
 * checks the document's shape strictly and throws TemplateError with the object's path, while
 * component type names are checked only when a template is instantiated. Instantiating and cloning
 * share one order: check the types, build the whole tree under an inactive root, fill the fields,
 * then activate the root. Capturing goes the other way, from live objects to a node tree that can
 * be written as JSON. The library keeps templates by name and can answer asset lookups from the
 * same map.
 */
#include "engine/ui/template.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/file_system.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/platform/quote.h"
#include "engine/ui/rect.h"
#include "engine/ui/registry.h"

namespace engine {

namespace {

// ---- parsing ----

struct NodeParser {
  const std::string& templateName;

  [[noreturn]] void fail(const std::string& path, const std::string& message) const {
    throw TemplateError("template '" + templateName + "': object '" + path + "': " + message);
  }

  // Checks the array's length and every element before writing anything, so `out` needs room for
  // `maxCount` values. Elements the document leaves out keep what the caller put there: "pos":
  // [10, 20] leaves z at 0, and "scale": [2, 2] leaves z at 1.
  void floats(const Json& j, float* out, size_t minCount, size_t maxCount, const std::string& path,
              const std::string& key, const char* shape) const {
    bool ok = j.is_array() && j.size() >= minCount && j.size() <= maxCount;
    if (ok)
      for (const Json& e : j) ok = ok && e.is_number();
    if (!ok) fail(path, "rect." + key + ": expected " + shape + ", got " + j.dump());
    for (size_t i = 0; i < j.size(); ++i) out[i] = static_cast<float>(j[i].get<double>());
  }

  // Keys that begin with an underscore, such as "_note", are skipped in nodes, rects and component
  // entries. The keys inside "fields" are not filtered here, because that object is taken over
  // whole.
  static bool isComment(const std::string& key) { return !key.empty() && key[0] == '_'; }

  // Changes only the members the document names; the others keep the values `t` came with. An
  // unknown key is an error, so a misspelt one cannot pass as a default.
  void rect(const Json& j, Transform& t, const std::string& path) const {
    if (!j.is_object()) fail(path, "rect: expected an object, got " + j.dump());
    for (const auto& [key, value] : j.items()) {
      if (isComment(key)) continue;
      if (key == "anchorMin" || key == "anchorMax" || key == "pivot" || key == "size") {
        float f[2];
        floats(value, f, 2, 2, path, key, "[x, y]");
        Vec2 v{f[0], f[1]};
        if (key == "anchorMin") t.anchorMin = v;
        else if (key == "anchorMax") t.anchorMax = v;
        else if (key == "pivot") t.pivot = v;
        else t.sizeDelta = v;
      } else if (key == "pos") {
        float f[3] = {0, 0, 0};
        floats(value, f, 2, 3, path, key, "[x, y] or [x, y, z]");
        // Still the anchored position at this stage. The parent's size isn't known until the tree
        // is built, so applyPlacement converts it then.
        t.localPosition = {f[0], f[1], f[2]};
      } else if (key == "scale") {
        float f[3] = {1, 1, 1};
        floats(value, f, 2, 3, path, key, "[x, y] or [x, y, z]");
        t.localScale = {f[0], f[1], f[2]};
      } else if (key == "rotation") {
        // A bare number is a turn about z alone; the array form must give all three angles, unlike
        // "pos" and "scale", which may omit z.
        if (value.is_number()) {
          t.localRotation = Quat::fromEulerZ(static_cast<float>(value.get<double>()));
        } else {
          float f[3] = {0, 0, 0};
          floats(value, f, 3, 3, path, key, "a z angle or [x, y, z]");
          t.localRotation = Quat::fromEuler({f[0], f[1], f[2]});
        }
      } else {
        fail(path, "rect: unknown key '" + excerpt(key) + "'");
      }
    }
  }

  // Parses one node and, by recursion, its children, passing the path down for messages. The first
  // error throws, so a caller gets either a complete tree or none.
  TemplateNode node(const Json& j, const std::string& parentPath) const {
    // The node has no readable name yet, so its place is given as the parent's path plus "/?", or
    // "<root>" at the top.
    if (!j.is_object()) fail(parentPath.empty() ? "<root>" : parentPath + "/?", "expected a node object, got " + j.dump().substr(0, 60));
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      fail(parentPath.empty() ? "<root>" : parentPath + "/?", "a node needs a non-empty \"name\"");
    TemplateNode n;
    n.name = j["name"].get<std::string>();
    std::string path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
    for (const auto& [key, value] : j.items()) {
      if (key == "name" || isComment(key)) continue;
      if (key == "active") {
        if (!value.is_boolean()) fail(path, "active: expected a boolean");
        n.active = value.get<bool>();
      } else if (key == "tag") {
        if (!value.is_string()) fail(path, "tag: expected a text");
        n.tag = value.get<std::string>();
      } else if (key == "rect") {
        rect(value, n.rect, path);
      } else if (key == "components") {
        if (!value.is_array()) fail(path, "components: expected a list");
        for (const Json& c : value) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail(path, "a component needs a \"type\", got " + c.dump().substr(0, 60));
          TemplateComponent tc;
          // Read ahead of the other keys because their error messages quote the type. Whether such
          // a component exists isn't checked here, so a document can be parsed before its types
          // are registered.
          tc.type = c["type"].get<std::string>();
          for (const auto& [ck, cv] : c.items()) {
            if (ck == "type" || isComment(ck)) continue;
            if (ck == "enabled") {
              if (!cv.is_boolean()) fail(path, "component '" + tc.type + "': enabled: expected a boolean");
              tc.enabled = cv.get<bool>();
            } else if (ck == "fields") {
              if (!cv.is_object()) fail(path, "component '" + tc.type + "': fields: expected an object");
              // Kept as raw JSON: only the component's own `reflect` knows the fields' types, and
              // it runs when the template is instantiated.
              tc.fields = cv;
            } else {
              fail(path, "component '" + excerpt(tc.type) + "': unknown key '" + excerpt(ck) + "'");
            }
          }
          n.components.push_back(std::move(tc));
        }
      } else if (key == "children") {
        if (!value.is_array()) fail(path, "children: expected a list");
        for (const Json& c : value) n.children.push_back(node(c, path));
      } else {
        fail(path, "unknown key '" + excerpt(key) + "'");
      }
    }
    return n;
  }
};

Json vec2Json(Vec2 v) { return Json::array({jsonFloat(v.x), jsonFloat(v.y)}); }
Json vec3Json(Vec3 v) { return Json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)}); }

// Leaves out what equals a default Transform, an active state, an empty tag and empty lists, so an
// untouched node becomes just its name. The keys and shapes must stay in step with NodeParser,
// which rejects those it doesn't know.
Json nodeJson(const TemplateNode& n) {
  Json j;
  j["name"] = n.name;
  if (!n.active) j["active"] = false;
  if (!n.tag.empty()) j["tag"] = n.tag;
  const Transform defaults;
  Json rect = Json::object();
  const Transform& t = n.rect;
  if (!(t.anchorMin == defaults.anchorMin)) rect["anchorMin"] = vec2Json(t.anchorMin);
  if (!(t.anchorMax == defaults.anchorMax)) rect["anchorMax"] = vec2Json(t.anchorMax);
  if (!(t.pivot == defaults.pivot)) rect["pivot"] = vec2Json(t.pivot);
  if (!(t.localPosition == defaults.localPosition)) rect["pos"] = vec3Json(t.localPosition);
  if (!(t.sizeDelta == defaults.sizeDelta)) rect["size"] = vec2Json(t.sizeDelta);
  if (!(t.localRotation == defaults.localRotation)) {
    Vec3 e = t.localRotation.euler();
    // Uses the short form when only z turns: angles (0, 0, 90) are written as 90, angles (10, 0,
    // 90) as a three-element array. The parser takes both.
    rect["rotation"] = (e.x == 0 && e.y == 0) ? jsonFloat(e.z) : vec3Json(e);
  }
  if (!(t.localScale == defaults.localScale)) rect["scale"] = vec3Json(t.localScale);
  if (!rect.empty()) j["rect"] = rect;
  if (!n.components.empty()) {
    Json comps = Json::array();
    for (const TemplateComponent& c : n.components) {
      Json cj{{"type", c.type}};
      if (!c.enabled) cj["enabled"] = false;
      if (!c.fields.empty()) cj["fields"] = c.fields;
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
  }
  if (!n.children.empty()) {
    Json kids = Json::array();
    for (const TemplateNode& c : n.children) kids.push_back(nodeJson(c));
    j["children"] = std::move(kids);
  }
  return j;
}

// ---- instantiation ----

void checkTypes(const TemplateNode& n, const std::string& path, const ComponentRegistry& registry, const std::string& name) {
  for (const TemplateComponent& c : n.components) {
    const ComponentRegistry::Entry* e = registry.find(c.type);
    if (!e) throw TemplateError("template '" + name + "': object '" + path + "': unknown component type '" + c.type + "'");
    // The name is registered but has no factory, as with an abstract base that templates may only
    // use in references.
    if (!e->create)
      throw TemplateError("template '" + name + "': object '" + path + "': component type '" + c.type +
                          "' cannot be created (abstract or without a default constructor)");
  }
  for (const TemplateNode& child : n.children) checkTypes(child, path + "/" + child.name, registry, name);
}

struct BuiltObject {
  GameObject* object;
  // Points into the template's own tree, so the template must stay alive until the fields are
  // read. `components[i]` belongs to `node->components[i]`; build adds exactly one entry per
  // listed component to keep the indices matched.
  const TemplateNode* node;
  std::vector<std::pair<Component*, const ComponentRegistry::Entry*>> components;
};

// The document gives the anchored position; the transform keeps the offset from the parent's pivot.
void applyPlacement(GameObject& o, const TemplateNode& n) {
  o.transform() = n.rect;
  // The parent must already be placed, because its size may itself depend on its anchors. For a
  // 1000 x 600 parent with a centred pivot and both anchors at (1, 1), the reference is (500,
  // 300), so a "pos" of (-20, -10) becomes a local position of (480, 290). Only x and y shift; z
  // stays as written.
  Vec2 ref = anchorReference(n.rect, parentRectSize(o), parentPivot(o));
  o.transform().localPosition.x += ref.x;
  o.transform().localPosition.y += ref.y;
  o.setTag(n.tag);
}

// Creates objects and components, parents before children, without reading any field. The fields
// wait until the whole tree stands, so that a reference can name an object or component that comes
// later in the document.
void build(GameObject& o, const TemplateNode& n, const ComponentRegistry& registry, std::vector<BuiltObject>& out) {
  applyPlacement(o, n);
  BuiltObject b{&o, &n, {}};
  for (const TemplateComponent& tc : n.components) {
    const ComponentRegistry::Entry* e = registry.find(tc.type);
    Component* c = o.addComponentPtr(e->create());
    if (!tc.enabled) c->setEnabled(false);
    b.components.emplace_back(c, e);
  }
  out.push_back(std::move(b));
  for (const TemplateNode& childNode : n.children) {
    GameObject* child = o.createChild(childNode.name);
    // Set before the child gets its components. The root is inactive too, so this only matters
    // once the root is switched on.
    if (!childNode.active) child->setActive(false);
    build(*child, childNode, registry, out);
  }
}

const ComponentRegistry& registryOf(const InstantiateOptions& options) {
  return options.registry ? *options.registry : ComponentRegistry::global();
}

// Path from `root` down to `o`, both included and nothing above `root`: for an Icon in a Row in
// the cloned Panel it gives "Panel/Row/Icon".
std::string treePath(const GameObject& root, const GameObject& o) {
  std::string path;
  for (const GameObject* p = &o; p; p = p->parent()) {
    path = path.empty() ? p->name() : p->name() + "/" + path;
    if (p == &root) break;
  }
  return path;
}

// ---- nesting ----

// The templates being instantiated further up this thread's call chain, outermost first. A component
// that wakes inside an instantiation may instantiate again (a view filling its slots); the chain
// lets a template that contains itself, directly or through others, fail instead of recursing.
thread_local std::vector<const Template*> t_instantiating;

// Equal names count as the same template, so a second Template object loaded under the same name
// is caught as well. Unnamed templates match only by address.
bool sameTemplate(const Template& a, const Template& b) {
  return &a == &b || (!a.name().empty() && a.name() == b.name());
}

// Lists the chain with the refused template at its end, for example 'A' > 'B' > 'A'.
std::string chainText(const Template& next) {
  std::string text;
  for (const Template* t : t_instantiating) text += "'" + t->name() + "' > ";
  return text + "'" + next.name() + "'";
}

// Enters `source` into the chain for the life of the guard; throws TemplateError when it is already
// in it or the chain would grow beyond kMaxTemplateNesting.
class NestingGuard {
 public:
  // Both checks come before the push. A constructor that throws gets no destructor call, so a
  // refused template must not be in the chain, or the pops would no longer match the pushes.
  explicit NestingGuard(const Template& source) {
    for (const Template* t : t_instantiating)
      if (sameTemplate(*t, source)) throw TemplateError("template '" + source.name() + "' contains itself: " + chainText(source));
    if (t_instantiating.size() >= kMaxTemplateNesting)
      throw TemplateError("template '" + source.name() + "': nested deeper than " + std::to_string(kMaxTemplateNesting) +
                          " templates: " + chainText(source));
    t_instantiating.push_back(&source);
  }
  ~NestingGuard() { t_instantiating.pop_back(); }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// ---- clones ----

struct ClonedComponent {
  Component* source;
  Component* copy;
  const ComponentRegistry::Entry* entry;
};

// Looks at every component before cloneObject creates anything, so a refusal leaves no half-made
// copy. cloneTree then uses the entries and their `create` unchecked.
void checkClonable(GameObject& o, GameObject& root, const ComponentRegistry& registry) {
  for (const auto& c : o.components()) {
    const ComponentRegistry::Entry* e = registry.entryOf(*c);
    if (!e || !e->create)
      throw TemplateError("clone of '" + root.path() + "': object '" + treePath(root, o) + "': component type '" +
                          registry.nameOf(*c) + "' is not registered or cannot be created");
  }
  for (size_t i = 0; i < o.childCount(); ++i) checkClonable(*o.child(i), root, registry);
}

void cloneTree(GameObject& source, GameObject& copy, const ComponentRegistry& registry, CloneContext& ctx,
               std::vector<ClonedComponent>& out) {
  // Copied as it stands, unlike in applyPlacement: the source's position is already an offset from
  // its parent's pivot. Under a parent of another size the offset stays the same and isn't worked
  // out again from the anchors.
  copy.transform() = source.transform();
  copy.setTag(source.tag());
  // The maps from source to copy cover the whole tree before the first field is copied, so a
  // reference to a later sibling can be found in them too.
  ctx.objects[&source] = &copy;
  for (const auto& c : source.components()) {
    const ComponentRegistry::Entry* e = registry.entryOf(*c);
    Component* made = copy.addComponentPtr(e->create());
    if (!c->enabled()) made->setEnabled(false);
    ctx.components[c.get()] = made;
    out.push_back({c.get(), made, e});
  }
  for (size_t i = 0; i < source.childCount(); ++i) {
    GameObject* s = source.child(i);
    GameObject* d = copy.createChild(s->name());
    if (!s->activeSelf()) d->setActive(false);
    cloneTree(*s, *d, registry, ctx, out);
  }
}

struct Slot {
  void* value;
  const FieldType* type;
};

// Records the address and type of each field in the order `reflect` lists them, without reading or
// changing it. The addresses point into the component and hold only while it lives and its fields
// stay where they are.
class SlotCollector : public Reflector {
 public:
  std::vector<Slot> slots;

 protected:
  void visitField(std::string_view, void* value, const FieldType& type) override { slots.push_back({value, &type}); }
};

TemplateNode captureNode(GameObject& o, WriteContext& ctx, const ComponentRegistry& registry) {
  TemplateNode n;
  n.name = o.name();
  n.active = o.activeSelf();
  n.tag = o.tag();
  n.rect = o.transform();
  // Undoes applyPlacement: a local position of (480, 290) with the reference at (500, 300) is
  // captured as (-20, -10), so instantiating under an equal parent puts it back in place.
  Vec2 anchored = anchoredPosition(o);
  n.rect.localPosition.x = anchored.x;
  n.rect.localPosition.y = anchored.y;
  for (const auto& c : o.components()) {
    const ComponentRegistry::Entry* e = registry.entryOf(*c);
    // Capture drops the component with a warning and goes on, where a clone would throw.
    if (!e) {
      log::warning("capture: component type '" + registry.nameOf(*c) + "' is not registered; left out", o.path());
      continue;
    }
    TemplateComponent tc;
    tc.type = e->name;
    tc.enabled = c->enabled();
    Component& comp = *c;
    tc.fields = detail::writeRecord([&](Reflector& r) { e->reflect(comp, r); }, ctx);
    n.components.push_back(std::move(tc));
  }
  for (size_t i = 0; i < o.childCount(); ++i) n.children.push_back(captureNode(*o.child(i), ctx, registry));
  return n;
}

}  // namespace

// ---- Template ----

std::shared_ptr<Template> Template::fromJson(std::string name, const Json& document) {
  NodeParser parser{name};
  TemplateNode root = parser.node(document, "");
  // `name` may be moved only now: the parser holds a reference to it and quotes it in every error.
  return std::make_shared<Template>(std::move(name), std::move(root));
}

std::shared_ptr<Template> Template::parse(std::string name, std::string_view jsonText) {
  Json document;
  try {
    document = Json::parse(jsonText.begin(), jsonText.end());
  } catch (const Json::exception& e) {
    // Syntax errors become TemplateError too, so callers meet one exception type for bad text and
    // for a bad node shape.
    throw TemplateError("template '" + name + "': malformed JSON: " + jsonErrorText(e));
  }
  return fromJson(std::move(name), document);
}

Result<std::shared_ptr<Template>> Template::load(const std::string& path) {
  auto text = fs().readAll(path);
  if (!text) return Error{"template file '" + path + "': " + text.error()};
  // The template is named after the file, without folder and ending: "ui/Shop.prefab" gives
  // "Shop". A file called just ".prefab" keeps its full name, since cutting it would leave none.
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  const std::string ending = ".prefab";
  if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
    name.resize(name.size() - ending.size());
  try {
    return parse(std::move(name), *text);
  } catch (const TemplateError& e) {
    // Here the exception becomes an error value, so a bad file is reported in the same way as an
    // unreadable one.
    return Error{"template file '" + path + "': " + e.what()};
  }
}

std::shared_ptr<Template> Template::capture(GameObject& root, std::string name, const ComponentRegistry* registry) {
  const ComponentRegistry& reg = registry ? *registry : ComponentRegistry::global();
  WriteContext ctx(&root, reg);
  return std::make_shared<Template>(std::move(name), captureNode(root, ctx, reg));
}

Json Template::toJson() const { return nodeJson(root_); }

// ---- instantiate / clone ----

GameObject* instantiate(const Template& source, GameObject* parent, const InstantiateOptions& options) {
  // Held until the copy has woken: its components' awake and onEnable run inside this call.
  NestingGuard nesting(source);
  const ComponentRegistry& registry = registryOf(options);
  checkTypes(source.root(), source.root().name, registry, source.name());
  // An explicit world wins, then the parent's, then the current one. cloneObject falls back to the
  // source's world instead.
  World& world = options.world ? *options.world : parent ? parent->world() : World::current();
  GameObject* root = world.createObject(source.root().name, parent);
  // Must come before build: the components may not wake while their fields are unread and the
  // references between them unset.
  root->setActive(false);
  try {
    std::vector<BuiltObject> built;
    build(*root, source.root(), registry, built);
    ReadContext ctx(source.name(), root, registry);
    for (const BuiltObject& b : built) {
      ctx.setObject(b.object);
      for (size_t i = 0; i < b.components.size(); ++i) {
        auto* component = b.components[i].first;
        auto* entry = b.components[i].second;
        ctx.setComponent(entry->name);
        // Reads the fields into the finished component through its registered `reflect`; `i` picks
        // the JSON that belongs to it.
        detail::readRecord(b.node->components[i].fields, [&](Reflector& r) { entry->reflect(*component, r); }, ctx);
      }
      ctx.setComponent({});
    }
  } catch (...) {
    // Removes the partly built tree before passing the error on, so the caller is left with
    // neither a pointer nor a stray object.
    root->destroy();
    throw;
  }
  // Renamed before activation, so components that wake see the final name. The messages of the
  // steps above use the template's own name.
  if (!options.name.empty()) root->setName(options.name);
  // The last step, as this is what wakes the components. A template whose root is inactive is
  // returned inactive.
  if (source.root().active) root->setActive(true);
  return root;
}

GameObject* cloneObject(GameObject& source, GameObject* parent, const InstantiateOptions& options) {
  const ComponentRegistry& registry = registryOf(options);
  checkClonable(source, source, registry);
  World& world = options.world ? *options.world : parent ? parent->world() : source.world();
  GameObject* root = world.createObject(source.name(), parent);
  root->setActive(false);
  try {
    CloneContext ctx;
    std::vector<ClonedComponent> pairs;
    cloneTree(source, *root, registry, ctx, pairs);
    for (const ClonedComponent& p : pairs) {
      SlotCollector from, to;
      p.entry->reflect(*p.source, from);
      p.entry->reflect(*p.copy, to);
      // Both lists come from the same `reflect` on the same exact type, so equal indices mean the
      // same field. If `reflect` lists a different number of fields for the two, the loop stops at
      // the shorter list and the rest keep their constructed values.
      for (size_t i = 0; i < from.slots.size() && i < to.slots.size(); ++i) {
        from.slots[i].type->copy(from.slots[i].value, to.slots[i].value, ctx);
      }
    }
  } catch (...) {
    root->destroy();
    throw;
  }
  if (!options.name.empty()) root->setName(options.name);
  if (source.activeSelf()) root->setActive(true);
  return root;
}

// ---- library ----

void TemplateLibrary::add(TemplatePtr t) {
  // A template with a name already present replaces the earlier one; null is ignored.
  if (t) (*templates_)[t->name()] = std::move(t);
}

TemplatePtr TemplateLibrary::find(std::string_view name) const {
  auto it = templates_->find(std::string(name));
  return it == templates_->end() ? nullptr : it->second;
}

std::vector<std::string> TemplateLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : *templates_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

// A file that fails doesn't stop the others: its message joins the list, separated by "; ", and
// the good templates stay in the library even when an error is returned. Files in different
// folders that share a base name share one entry, and the last one loaded stays.
Status TemplateLibrary::loadFolder(const std::string& dir) {
  auto entries = fs().list(dir, true);
  if (!entries) return Error{"template folder '" + dir + "': " + entries.error()};
  std::string problems;
  const std::string ending = ".prefab";
  for (const FileEntry& e : *entries) {
    if (e.directory || e.path.size() <= ending.size() ||
        e.path.compare(e.path.size() - ending.size(), ending.size(), ending) != 0)
      continue;
    auto t = Template::load(e.path);
    if (t) {
      add(*t);
    } else {
      if (!problems.empty()) problems += "; ";
      problems += t.error();
    }
  }
  if (!problems.empty()) return Error{problems};
  return {};
}

void TemplateLibrary::installAsResolver() {
  // The resolver holds the map weakly, so it doesn't keep the templates alive; once the map is
  // gone, lookups give null, as they do for an unknown name. Templates added after this call are
  // found too, since the map is shared and not copied.
  std::weak_ptr<Map> weak = templates_;
  assets().setResolver<Template>([weak](const std::string& name) -> TemplatePtr {
    auto map = weak.lock();
    if (!map) return nullptr;
    auto it = map->find(name);
    return it == map->end() ? nullptr : it->second;
  });
}

}  // namespace engine
