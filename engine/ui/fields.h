#pragma once
// What each field type means in a template (the format is docs/templates.md), and the contexts the
// codecs read, write and copy in.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/assets.h"
#include "engine/ui/reflect.h"

namespace engine {

class ComponentRegistry;

// A template that cannot be read or instantiated. The message names the template, the object's
// path and, where it applies, the component and the field.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a value is being read, for messages, and how references are found.
class ReadContext {
 public:
  ReadContext(std::string templateName, GameObject* root, const ComponentRegistry& registry);

  const ComponentRegistry& registry() const { return registry_; }
  GameObject* root() const { return root_; }
  const std::string& templateName() const { return templateName_; }

  // Location tracking (the instantiation sets object and component; codecs push field names).
  void setObject(GameObject* object) { object_ = object; }
  void setComponent(std::string type) { component_ = std::move(type); }
  class FieldScope {
   public:
    FieldScope(ReadContext& ctx, std::string part) : ctx_(ctx) { ctx_.fieldPath_.push_back(std::move(part)); }
    ~FieldScope() { ctx_.fieldPath_.pop_back(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

   private:
    ReadContext& ctx_;
  };
  FieldScope field(std::string_view name) { return FieldScope(*this, std::string(name)); }
  FieldScope index(size_t i) { return FieldScope(*this, "[" + std::to_string(i) + "]"); }

  std::string location() const;
  [[noreturn]] void fail(std::string_view message) const;
  void warn(std::string_view message) const;
  // Fails unless `ok`, naming what was expected and what the document holds.
  void expect(bool ok, std::string_view what, const Json& got) const;

  // {"ref": "a/b"}: the object at that path below the root ("" or "." is the root).
  GameObject* resolveObject(const Json& ref);
  // {"ref": "a/b", "component": "Type", "index": n}. Without "component" the first component that
  // `matches` accepts (the field's own type); with it, the n-th component of that registered type,
  // which must also be accepted by `matches`.
  Component* resolveComponent(const Json& ref, bool (*matches)(const Component&), std::string_view fieldType);

 private:
  std::string templateName_;
  GameObject* root_;
  const ComponentRegistry& registry_;
  GameObject* object_ = nullptr;
  std::string component_;
  std::vector<std::string> fieldPath_;
};

// Writing a live tree back as a template: references become paths relative to `root`; those that
// leave the tree are written as null.
class WriteContext {
 public:
  WriteContext(GameObject* root, const ComponentRegistry& registry) : root_(root), registry_(registry) {}
  const ComponentRegistry& registry() const { return registry_; }
  Json objectRef(const GameObject* object) const;
  Json componentRef(const Component* component) const;
  // Path of `object` relative to the root, or false when it lies outside.
  bool relativePath(const GameObject* object, std::string& path) const;

 private:
  GameObject* root_;
  const ComponentRegistry& registry_;
};

// Copying fields from a live tree to its copy: references into the source tree are remapped.
class CloneContext {
 public:
  GameObject* map(GameObject* source) const;
  Component* map(Component* source) const;
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Floats written so that 0.1f reads back as 0.1 in the document.
Json jsonFloat(float value);
std::string demangledTypeName(const std::type_info& type);

template <class T>
const FieldType& fieldType() {
  using C = FieldCodec<T>;
  static const FieldType type{
      C::kind,
      [](const Json& json, void* value, ReadContext& ctx) { C::read(json, *static_cast<T*>(value), ctx); },
      [](const void* value, WriteContext& ctx) -> Json { return C::write(*static_cast<const T*>(value), ctx); },
      [](const void* source, void* target, CloneContext& ctx) {
        if constexpr (requires(const T& s, T& t, CloneContext& c) { C::copy(s, t, c); }) {
          C::copy(*static_cast<const T*>(source), *static_cast<T*>(target), ctx);
        } else {
          *static_cast<T*>(target) = *static_cast<const T*>(source);
        }
      }};
  return type;
}

// ---- scalars ----

template <>
struct FieldCodec<bool> {
  static constexpr std::string_view kind = "boolean";
  static void read(const Json& j, bool& v, ReadContext& ctx) {
    ctx.expect(j.is_boolean(), "a boolean", j);
    v = j.get<bool>();
  }
  static Json write(const bool& v, WriteContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr std::string_view kind = "integer";
  static void read(const Json& j, T& v, ReadContext& ctx) {
    ctx.expect(j.is_number_integer() || (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))),
               "an integer", j);
    v = static_cast<T>(j.is_number_integer() ? j.get<int64_t>() : static_cast<int64_t>(j.get<double>()));
  }
  static Json write(const T& v, WriteContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr std::string_view kind = "number";
  static void read(const Json& j, T& v, ReadContext& ctx) {
    ctx.expect(j.is_number(), "a number", j);
    v = static_cast<T>(j.get<double>());
  }
  static Json write(const T& v, WriteContext&) {
    if constexpr (std::is_same_v<T, float>) return jsonFloat(v);
    else return v;
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr std::string_view kind = "text";
  static void read(const Json& j, std::string& v, ReadContext& ctx) {
    ctx.expect(j.is_string(), "a text", j);
    v = j.get<std::string>();
  }
  static Json write(const std::string& v, WriteContext&) { return v; }
};

// Names of an enumeration's values for templates: specialize with
//   static constexpr std::pair<E, std::string_view> values[] = {{E::Simple, "Simple"}, ...};
template <class E>
struct EnumNames;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr std::string_view kind = "enumeration";
  static void read(const Json& j, E& v, ReadContext& ctx) {
    if constexpr (requires { EnumNames<E>::values; }) {
      if (j.is_string()) {
        for (const auto& [value, name] : EnumNames<E>::values) {
          if (name == j.get<std::string>()) {
            v = value;
            return;
          }
        }
        ctx.fail("unknown value name " + j.dump());
      }
    }
    ctx.expect(j.is_number_integer(), "an integer or a value name", j);
    v = static_cast<E>(j.get<int64_t>());
  }
  static Json write(const E& v, WriteContext&) {
    if constexpr (requires { EnumNames<E>::values; }) {
      for (const auto& [value, name] : EnumNames<E>::values)
        if (value == v) return std::string(name);
    }
    return static_cast<int64_t>(v);
  }
};

// ---- math values ----

namespace detail {
void readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, std::string_view what, ReadContext& ctx);
}

template <>
struct FieldCodec<Vec2> {
  static constexpr std::string_view kind = "Vec2";
  static void read(const Json& j, Vec2& v, ReadContext& ctx) {
    float f[2];
    detail::readFloats(j, f, 2, 2, "[x, y]", ctx);
    v = {f[0], f[1]};
  }
  static Json write(const Vec2& v, WriteContext&) { return Json::array({jsonFloat(v.x), jsonFloat(v.y)}); }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr std::string_view kind = "Vec3";
  static void read(const Json& j, Vec3& v, ReadContext& ctx) {
    float f[3] = {0, 0, 0};
    detail::readFloats(j, f, 2, 3, "[x, y, z]", ctx);
    v = {f[0], f[1], f[2]};
  }
  static Json write(const Vec3& v, WriteContext&) {
    return Json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)});
  }
};

template <>
struct FieldCodec<Quat> {
  static constexpr std::string_view kind = "rotation";
  static void read(const Json& j, Quat& v, ReadContext& ctx);
  static Json write(const Quat& v, WriteContext&);
};

template <>
struct FieldCodec<Color> {
  static constexpr std::string_view kind = "Color";
  static void read(const Json& j, Color& v, ReadContext& ctx);
  static Json write(const Color& v, WriteContext&) {
    return Json::array({jsonFloat(v.r), jsonFloat(v.g), jsonFloat(v.b), jsonFloat(v.a)});
  }
};

template <>
struct FieldCodec<Rect> {
  static constexpr std::string_view kind = "Rect";
  static void read(const Json& j, Rect& v, ReadContext& ctx) {
    float f[4];
    detail::readFloats(j, f, 4, 4, "[x, y, w, h]", ctx);
    v = {f[0], f[1], f[2], f[3]};
  }
  static Json write(const Rect& v, WriteContext&) {
    return Json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.w), jsonFloat(v.h)});
  }
};

// ---- lists and records ----

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr std::string_view kind = "list";
  static void read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    ctx.expect(j.is_array(), "a list", j);
    std::vector<T> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx.index(i);
      T item{};
      FieldCodec<T>::read(j[i], item, ctx);
      out.push_back(std::move(item));
    }
    v = std::move(out);
  }
  static Json write(const std::vector<T>& v, WriteContext& ctx) {
    Json out = Json::array();
    for (const T& item : v) out.push_back(fieldType<T>().write(&item, ctx));
    return out;
  }
  static void copy(const std::vector<T>& source, std::vector<T>& target, CloneContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      target = source;
    } else {
      target.clear();
      target.resize(source.size());
      for (size_t i = 0; i < source.size(); ++i) fieldType<T>().copy(&source[i], &target[i], ctx);
    }
  }
};

template <>
struct FieldCodec<std::vector<bool>> {
  static constexpr std::string_view kind = "list";
  static void read(const Json& j, std::vector<bool>& v, ReadContext& ctx) {
    ctx.expect(j.is_array(), "a list", j);
    std::vector<bool> out;
    for (size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx.index(i);
      ctx.expect(j[i].is_boolean(), "a boolean", j[i]);
      out.push_back(j[i].get<bool>());
    }
    v = std::move(out);
  }
  static Json write(const std::vector<bool>& v, WriteContext&) {
    Json out = Json::array();
    for (bool b : v) out.push_back(b);
    return out;
  }
};

namespace detail {
// Reads/writes/copies a record's fields through its `reflect`.
void readRecord(const Json& j, const std::function<void(Reflector&)>& reflect, ReadContext& ctx);
Json writeRecord(const std::function<void(Reflector&)>& reflect, WriteContext& ctx);
void copyRecord(const std::function<void(Reflector&)>& source, const std::function<void(Reflector&)>& target,
                CloneContext& ctx);
}  // namespace detail

// A plain record (not a component) with its own `reflect`, written as an object of its fields.
template <class T>
struct FieldCodec<T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Component, T>>> {
  static constexpr std::string_view kind = "record";
  static void read(const Json& j, T& v, ReadContext& ctx) {
    detail::readRecord(j, [&v](Reflector& r) { v.reflect(r); }, ctx);
  }
  static Json write(const T& v, WriteContext& ctx) {
    T& m = const_cast<T&>(v);
    return detail::writeRecord([&m](Reflector& r) { m.reflect(r); }, ctx);
  }
  static void copy(const T& source, T& target, CloneContext& ctx) {
    T& s = const_cast<T&>(source);
    detail::copyRecord([&s](Reflector& r) { s.reflect(r); }, [&target](Reflector& r) { target.reflect(r); }, ctx);
  }
};

// ---- references ----

template <>
struct FieldCodec<GameObject*> {
  static constexpr std::string_view kind = "object reference";
  static void read(const Json& j, GameObject*& v, ReadContext& ctx) { v = j.is_null() ? nullptr : ctx.resolveObject(j); }
  static Json write(GameObject* const& v, WriteContext& ctx) { return ctx.objectRef(v); }
  static void copy(GameObject* const& source, GameObject*& target, CloneContext& ctx) { target = ctx.map(source); }
};

template <>
struct FieldCodec<Handle<GameObject>> {
  static constexpr std::string_view kind = "object reference";
  static void read(const Json& j, Handle<GameObject>& v, ReadContext& ctx) {
    GameObject* o = j.is_null() ? nullptr : ctx.resolveObject(j);
    v = o ? o->handle() : Handle<GameObject>();
  }
  static Json write(const Handle<GameObject>& v, WriteContext& ctx) { return ctx.objectRef(v.get()); }
  static void copy(const Handle<GameObject>& source, Handle<GameObject>& target, CloneContext& ctx) {
    GameObject* o = ctx.map(source.get());
    target = o ? o->handle() : Handle<GameObject>();
  }
};

namespace detail {
template <class T>
bool isComponentOf(const Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}
template <class T>
std::string_view componentTypeName() {
  static const std::string name = demangledTypeName(typeid(T));
  return name;
}
}  // namespace detail

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr std::string_view kind = "component reference";
  static void read(const Json& j, T*& v, ReadContext& ctx) {
    v = j.is_null() ? nullptr
                    : dynamic_cast<T*>(ctx.resolveComponent(j, &detail::isComponentOf<T>, detail::componentTypeName<T>()));
  }
  static Json write(T* const& v, WriteContext& ctx) { return ctx.componentRef(v); }
  static void copy(T* const& source, T*& target, CloneContext& ctx) {
    target = dynamic_cast<T*>(ctx.map(static_cast<Component*>(source)));
  }
};

template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr std::string_view kind = "component reference";
  static Handle<T> handleOf(Component* c) { return c ? c->handleAs<T>() : Handle<T>(); }
  static void read(const Json& j, Handle<T>& v, ReadContext& ctx) {
    v = j.is_null() ? Handle<T>()
                    : handleOf(ctx.resolveComponent(j, &detail::isComponentOf<T>, detail::componentTypeName<T>()));
  }
  static Json write(const Handle<T>& v, WriteContext& ctx) { return ctx.componentRef(v.get()); }
  static void copy(const Handle<T>& source, Handle<T>& target, CloneContext& ctx) {
    target = handleOf(ctx.map(static_cast<Component*>(source.get())));
  }
};

// ---- assets ----

// A shared asset (picture, texture, template, clip ...) named in the document and found through
// the asset resolvers (assets.h). A name that resolves to nothing is a warning and leaves it empty.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<!std::is_base_of_v<Component, T>>> {
  static constexpr std::string_view kind = "asset name";
  static void read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    ctx.expect(j.is_string(), "an asset name", j);
    v = assets().find<T>(j.get<std::string>());
    if (!v) ctx.warn("asset '" + j.get<std::string>() + "' not found");
  }
  static Json write(const std::shared_ptr<T>& v, WriteContext&) {
    if (!v) return nullptr;
    return std::string(v->name());
  }
};

// A material is named like other assets, or written inline: {"name": "...", "floats": {"_x": 1}}.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static constexpr std::string_view kind = "material";
  static void read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx);
  static Json write(const std::shared_ptr<Material>& v, WriteContext&);
};

}  // namespace engine
