/*
 * Converts field values between template JSON and live objects, and copies them from one live tree
 * to another. ReadContext tracks where reading stands, so that errors can name the place, and
 * resolves references below the root; WriteContext does the reverse and turns pointers into paths,
 * and CloneContext remaps pointers into the copied tree. The record functions at the end tie this
 * together: they pass a Reflector to a type's reflect, which visits the fields one by one, and
 * each field's FieldType then reads, writes or copies the value. Failures while reading are thrown
 * as TemplateError.
 */
#include "engine/ui/fields.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <set>

#include "engine/platform/log.h"
#include "engine/platform/quote.h"
#include "engine/ui/registry.h"

namespace engine {

// ---- method arguments ----

namespace detail {

namespace {
// The case numbers are the positions of the alternatives in MethodArg, so reordering that variant
// means changing them too.
std::string describe(const MethodArg& arg) {
  switch (arg.index()) {
    case 0: return "no argument";
    case 1: return "a boolean";
    case 2: return "an integer";
    case 3: return "a number";
    default: return "a text";
  }
}
}  // namespace

// Numbers count as true unless zero, and a missing argument as false. Text is not parsed but
// throws, as in the two numeric conversions below.
bool methodArgToBool(const MethodArg& arg) {
  if (auto* b = std::get_if<bool>(&arg)) return *b;
  if (auto* i = std::get_if<int>(&arg)) return *i != 0;
  if (auto* f = std::get_if<float>(&arg)) return *f != 0;
  if (std::holds_alternative<std::monostate>(arg)) return false;
  throw MethodArgError("expected a boolean, got " + describe(arg));
}

int methodArgToInt(const MethodArg& arg) {
  if (auto* i = std::get_if<int>(&arg)) return *i;
  // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&arg)) return *b ? 1 : 0;
  if (std::holds_alternative<std::monostate>(arg)) return 0;
  throw MethodArgError("expected an integer, got " + describe(arg));
}

float methodArgToFloat(const MethodArg& arg) {
  if (auto* f = std::get_if<float>(&arg)) return *f;
  if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&arg)) return *b ? 1.0f : 0.0f;
  if (std::holds_alternative<std::monostate>(arg)) return 0;
  throw MethodArgError("expected a number, got " + describe(arg));
}

// Stricter than the other conversions: booleans and numbers are not formatted as text but throw. A
// missing argument gives an empty string.
std::string methodArgToString(const MethodArg& arg) {
  if (auto* s = std::get_if<std::string>(&arg)) return *s;
  if (std::holds_alternative<std::monostate>(arg)) return {};
  throw MethodArgError("expected a text, got " + describe(arg));
}

}  // namespace detail

// ---- helpers ----

Json jsonFloat(float value) {
  // Widening 0.1f directly would give 0.10000000149011612. to_chars instead writes the shortest
  // text that reads back as the same float, "0.1", and parsing that as a double gives the value
  // the document should show.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return static_cast<double>(value);
  return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

std::string demangledTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // __cxa_demangle allocates the name with malloc, so it is released with free, which also accepts
  // the null left by a failure. In that case the raw type name is returned.
  std::free(name);
  return out;
}

namespace {
std::string shortJson(const Json& j) { return excerpt(j.dump(), 60); }

// Path of `object` from `root` (root name first), or its full path when it lies outside.
std::string pathFrom(const GameObject* root, const GameObject* object) {
  // Collected from the object upward and then joined in reverse. If root is not met, the climb
  // ends at the topmost ancestor, which yields the full path.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = object; o; o = o->parent()) {
    chain.push_back(o);
    if (o == root) break;
  }
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name();
  }
  return out;
}
}  // namespace

// ---- ReadContext ----

ReadContext::ReadContext(std::string templateName, GameObject* root, const ComponentRegistry& registry)
    : templateName_(std::move(templateName)), root_(root), registry_(registry) {}

// Names only the parts that are set, so it also works before an object or component has been
// chosen.
std::string ReadContext::location() const {
  std::string out = "template '" + templateName_ + "'";
  if (object_) out += ": object '" + pathFrom(root_, object_) + "'";
  if (!component_.empty()) out += ": component '" + component_ + "'";
  if (!fieldPath_.empty()) {
    std::string f;
    for (const std::string& part : fieldPath_) {
      // List indexes attach without a dot: the parts "items", "[2]" and "color" become
      // "items[2].color".
      if (!f.empty() && part.front() != '[') f += '.';
      f += part;
    }
    out += ": field '" + f + "'";
  }
  return out;
}

// The text is built before the throw, while the FieldScope objects of the callers are still alive;
// unwinding then pops their names from fieldPath_.
void ReadContext::fail(std::string_view message) const { throw TemplateError(location() + ": " + std::string(message)); }

void ReadContext::warn(std::string_view message) const { log::warning(location() + ": " + std::string(message)); }

void ReadContext::expect(bool ok, std::string_view what, const Json& got) const {
  if (!ok) fail("expected " + std::string(what) + ", got " + shortJson(got));
}

// Does not return null: a malformed reference or a path that find cannot resolve throws through
// fail.
GameObject* ReadContext::resolveObject(const Json& ref) {
  expect(ref.is_object() && ref.contains("ref") && ref["ref"].is_string(), "a reference {\"ref\": \"path\"}", ref);
  std::string path = ref["ref"].get<std::string>();
  if (path.empty() || path == ".") return root_;
  GameObject* found = root_->find(path);
  if (!found) fail("reference '" + excerpt(path) + "' not found");
  return found;
}

Component* ReadContext::resolveComponent(const Json& ref, bool (*matches)(const Component&), std::string_view fieldType) {
  GameObject* object = resolveObject(ref);
  std::string path = ref["ref"].get<std::string>();
  const ComponentRegistry::Entry* entry = nullptr;
  if (ref.contains("component") && !ref["component"].is_null()) {
    expect(ref["component"].is_string(), "a component type name", ref["component"]);
    std::string type = ref["component"].get<std::string>();
    entry = registry_.find(type);
    if (!entry) fail("reference '" + path + "' names unknown component type '" + type + "'");
  }
  int index = 0;
  if (ref.contains("index")) {
    expect(ref["index"].is_number_integer() && ref["index"].get<int>() >= 0, "a component index", ref["index"]);
    index = ref["index"].get<int>();
  }
  // Counts candidates only, from zero. With index 1 the first candidate raises seen to 1 and is
  // passed over, and the second is returned.
  int seen = 0;
  for (const auto& c : object->components()) {
    bool candidate = entry ? entry->isInstance(*c) : matches(*c);
    if (!candidate) continue;
    if (seen++ < index) continue;
    // Can only trigger when the reference named a type, since without one a candidate has already
    // passed matches. That is why entry can be used here without a check.
    if (!matches(*c))
      fail("reference '" + path + "': component '" + entry->name + "' is not a " + std::string(fieldType));
    return c.get();
  }
  std::string wanted = entry ? entry->name : std::string(fieldType);
  // Reached when there are too few candidates. fail does not return, so no return statement
  // follows.
  fail("reference '" + path + "': no component " + wanted + (index ? " #" + std::to_string(index) : std::string()) +
       " on that object");
}

// ---- WriteContext ----

bool WriteContext::relativePath(const GameObject* object, std::string& path) const {
  // The root itself is left out, so the root's own path is empty, which resolveObject reads back
  // as the root.
  std::vector<const GameObject*> chain;
  const GameObject* o = object;
  for (; o && o != root_; o = o->parent()) chain.push_back(o);
  // The climb ran past the top without meeting the root, so the object lies outside; path is left
  // as it was.
  if (o != root_) return false;
  path.clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return true;
}

Json WriteContext::objectRef(const GameObject* object) const {
  std::string path;
  if (!object || !relativePath(object, path)) return nullptr;
  return Json{{"ref", path}};
}

Json WriteContext::componentRef(const Component* component) const {
  if (!component) return nullptr;
  std::string path;
  const GameObject* object = component->gameObject();
  if (!object || !relativePath(object, path)) return nullptr;
  Json out{{"ref", path}, {"component", registry_.nameOf(*component)}};
  if (const auto* entry = registry_.entryOf(*component)) {
    // Counts the earlier components with the same isInstance test that resolveComponent uses, so
    // the index finds the same component again. The third match gets index 2; for the first, the
    // index is omitted and reading defaults to 0.
    int index = 0;
    for (const auto& c : object->components()) {
      if (c.get() == component) break;
      if (entry->isInstance(*c)) ++index;
    }
    if (index > 0) out["index"] = index;
  }
  return out;
}

// ---- CloneContext ----

GameObject* CloneContext::map(GameObject* source) const {
  if (!source) return nullptr;
  auto it = objects.find(source);
  // An object outside the copied tree is returned unchanged, so the clone goes on referring to the
  // same outside object as its source.
  return it == objects.end() ? source : it->second;
}

Component* CloneContext::map(Component* source) const {
  if (!source) return nullptr;
  auto it = components.find(source);
  return it == components.end() ? source : it->second;
}

// ---- value codecs ----

namespace detail {

// The caller's array must have room for maxCount floats. Elements the document leaves out are not
// written, so a caller that allows fewer than maxCount must fill in defaults first.
void readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, std::string_view what, ReadContext& ctx) {
  bool ok = j.is_array() && j.size() >= minCount && j.size() <= maxCount;
  if (ok)
    for (const Json& e : j) ok = ok && e.is_number();
  ctx.expect(ok, what, j);
  // Bounded by the document's own size, which is within maxCount here because expect throws
  // otherwise.
  for (size_t i = 0; i < j.size(); ++i) out[i] = static_cast<float>(j[i].get<double>());
}

}  // namespace detail

void FieldCodec<Quat>::read(const Json& j, Quat& v, ReadContext& ctx) {
  if (j.is_number()) {
    v = Quat::fromEulerZ(static_cast<float>(j.get<double>()));
    return;
  }
  float f[3] = {0, 0, 0};
  detail::readFloats(j, f, 3, 3, "a z angle or [x, y, z] degrees", ctx);
  v = Quat::fromEuler({f[0], f[1], f[2]});
}

Json FieldCodec<Quat>::write(const Quat& v, WriteContext&) {
  Vec3 e = v.euler();
  // A rotation purely about z is written as a single number, the short form that read accepts. The
  // comparison is exact, so any x or y angle, however small, selects the three-element form.
  if (e.x == 0 && e.y == 0) return jsonFloat(e.z);
  return Json::array({jsonFloat(e.x), jsonFloat(e.y), jsonFloat(e.z)});
}

namespace {
bool parseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Alpha starts at 255, so "#RRGGBB" is opaque.
  uint8_t bytes[4] = {0, 0, 0, 255};
  // Each step reads the two digits at 1 + i: three pairs for 7 characters, four for 9. "#FF8000"
  // gives 255, 128 and 0, so about (1, 0.502, 0) with alpha 1.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(s.data() + 1 + i, s.data() + 3 + i, value, 16);
    // Parsing stops at the first character that is not a hex digit, so checking the end position
    // also rejects a pair such as "1G".
    if (ec != std::errc() || p != s.data() + 3 + i) return false;
    bytes[i / 2] = static_cast<uint8_t>(value);
  }
  out = {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
  return true;
}
}  // namespace

void FieldCodec<Color>::read(const Json& j, Color& v, ReadContext& ctx) {
  if (j.is_string()) {
    Color c;
    if (!parseHexColor(j.get<std::string>(), c)) ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + shortJson(j));
    v = c;
    return;
  }
  // The preset 1 supplies the alpha when the list has only three numbers.
  float f[4] = {1, 1, 1, 1};
  detail::readFloats(j, f, 3, 4, "a colour [r, g, b, a]", ctx);
  v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<std::shared_ptr<Material>>::read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (j.is_string()) {
    v = assets().find<Material>(j.get<std::string>());
    // A missing material is only a warning, and v is left empty. Malformed JSON, by contrast,
    // throws.
    if (!v) ctx.warn("material '" + j.get<std::string>() + "' not found");
    return;
  }
  ctx.expect(j.is_object(), "a material name or {\"name\", \"floats\"}", j);
  // The inline form makes a new Material on each read, so its floats do not affect a material
  // found by name.
  auto m = std::make_shared<Material>(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Default");
  if (j.contains("floats")) {
    // This scope and the one per key make an error name the exact property, as in "floats._x"
    // below the field.
    auto scope = ctx.field("floats");
    ctx.expect(j["floats"].is_object(), "an object of float properties", j["floats"]);
    for (const auto& [key, value] : j["floats"].items()) {
      auto inner = ctx.field(key);
      ctx.expect(value.is_number(), "a number", value);
      m->setFloat(key, static_cast<float>(value.get<double>()));
    }
  }
  v = std::move(m);
}

Json FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& v, WriteContext&) {
  if (!v) return nullptr;
  // Without floats the name alone is written, which reads back as an asset lookup; with floats the
  // inline object is written.
  if (v->floats().empty()) return v->name();
  Json floats = Json::object();
  for (const auto& [key, value] : v->floats()) floats[key] = jsonFloat(value);
  return Json{{"name", v->name()}, {"floats", floats}};
}

// ---- records ----

namespace detail {

namespace {

// Reads the fields a record visits and notes their names. A field absent from the document keeps
// the value it already had.
class FieldReader : public Reflector {
 public:
  FieldReader(const Json& fields, ReadContext& ctx) : fields_(fields), ctx_(ctx) {}
  std::set<std::string, std::less<>> seen;

 protected:
  void visitField(std::string_view name, void* value, const FieldType& type) override {
    // Noted before the lookup so that seen covers every field visited, present or not; readRecord
    // compares the document's keys against it.
    seen.insert(std::string(name));
    auto it = fields_.find(name);
    if (it == fields_.end()) return;
    auto scope = ctx_.field(name);
    type.read(*it, value, ctx_);
  }

 private:
  const Json& fields_;
  ReadContext& ctx_;
};

class FieldWriter : public Reflector {
 public:
  explicit FieldWriter(WriteContext& ctx) : ctx_(ctx) {}
  Json out = Json::object();

 protected:
  void visitField(std::string_view name, void* value, const FieldType& type) override {
    out[std::string(name)] = type.write(value, ctx_);
  }

 private:
  WriteContext& ctx_;
};

// Points into a live record, so a slot is valid only while that record stays in place.
struct FieldSlot {
  void* value;
  const FieldType* type;
};

class FieldCollector : public Reflector {
 public:
  std::vector<FieldSlot> slots;

 protected:
  void visitField(std::string_view, void* value, const FieldType& type) override { slots.push_back({value, &type}); }
};

}  // namespace

void readRecord(const Json& j, const std::function<void(Reflector&)>& reflect, ReadContext& ctx) {
  ctx.expect(j.is_object(), "an object of fields", j);
  FieldReader reader(j, ctx);
  reflect(reader);
  // The check for unknown keys comes last, because the known names are collected only as reflect
  // runs. A misspelt key therefore fails after the valid fields have already been assigned.
  for (const auto& [key, value] : j.items()) {
    if (!reader.seen.count(key)) ctx.fail("unknown field '" + excerpt(key) + "'");
  }
}

Json writeRecord(const std::function<void(Reflector&)>& reflect, WriteContext& ctx) {
  FieldWriter writer(ctx);
  reflect(writer);
  return std::move(writer.out);
}

// Pairs fields by position, not by name, so both records must visit their fields in the same
// order.
void copyRecord(const std::function<void(Reflector&)>& source, const std::function<void(Reflector&)>& target,
                CloneContext& ctx) {
  FieldCollector from, to;
  source(from);
  target(to);
  // If one side visits 5 fields and the other 4, the first 4 pairs are considered and the rest is
  // left alone.
  size_t n = std::min(from.slots.size(), to.slots.size());
  for (size_t i = 0; i < n; ++i) {
    // Comparing addresses is enough, since fieldType returns one static object per type. A pair
    // whose types differ is skipped, because copy casts both untyped pointers to the same type.
    if (from.slots[i].type == to.slots[i].type) from.slots[i].type->copy(from.slots[i].value, to.slots[i].value, ctx);
  }
}

}  // namespace detail

}  // namespace engine
