#pragma once
// Field reflection: a component (or a plain record) lists its serializable fields, and the
// operations that templates and animation events may call by name, in one member:
//
//   void reflect(engine::Reflector& r) {
//     Base::reflect(r);                 // a derived class lists its base's fields first
//     r.field("interval", interval);
//     r.field("onClickDown", onClickDown);
//     r.method("RemoveAddListenter", [this] { RemoveAddListenter(); });
//   }
//
// Templates read fields through it, clones copy them and dumps write them. What a field's C++ type
// means in JSON is its FieldCodec (fields.h); add a specialization for a new value type.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

class Component;
class GameObject;
class ReadContext;
class WriteContext;
class CloneContext;

// Argument of an operation called by name: none, a boolean, an integer, a number or a text.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

// Thrown when a named operation cannot take the argument it was given.
class MethodArgError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

using MethodFn = std::function<void(const MethodArg&)>;

// How one C++ type is read from JSON, written back and copied during a clone (type-erased).
struct FieldType {
  std::string_view kind;  // for messages: "float", "Vec2", "reference"
  void (*read)(const Json& json, void* value, ReadContext& ctx);
  Json (*write)(const void* value, WriteContext& ctx);
  void (*copy)(const void* source, void* target, CloneContext& ctx);
};

// Specialized per value type in fields.h (and by modules for their own types).
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
const FieldType& fieldType();

class Reflector {
 public:
  virtual ~Reflector() = default;

  template <class T>
  void field(std::string_view name, T& value) {
    visitField(name, static_cast<void*>(&value), fieldType<std::remove_cv_t<T>>());
  }

  // `fn` takes no argument or one bool, int, float or std::string (by value or const reference).
  template <class F>
  void method(std::string_view name, F&& fn) {
    if (wantsMethod(name)) visitMethod(name, makeMethod(std::forward<F>(fn)));
  }

  template <class F>
  static MethodFn makeMethod(F&& fn);

 protected:
  virtual void visitField(std::string_view name, void* value, const FieldType& type) = 0;
  // Methods are wrapped only for the visitors that look for them.
  virtual bool wantsMethod(std::string_view) const { return false; }
  virtual void visitMethod(std::string_view, const MethodFn&) {}
};

namespace detail {

template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> {
  using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> {
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
  using Args = std::tuple<A...>;
};

bool methodArgToBool(const MethodArg& arg);
int methodArgToInt(const MethodArg& arg);
float methodArgToFloat(const MethodArg& arg);
std::string methodArgToString(const MethodArg& arg);

template <class P>
std::remove_cvref_t<P> convertMethodArg(const MethodArg& arg) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>) {
    return methodArgToBool(arg);
  } else if constexpr (std::is_same_v<D, std::string>) {
    return methodArgToString(arg);
  } else if constexpr (std::is_enum_v<D>) {
    return static_cast<D>(methodArgToInt(arg));
  } else if constexpr (std::is_integral_v<D>) {
    return static_cast<D>(methodArgToInt(arg));
  } else if constexpr (std::is_floating_point_v<D>) {
    return static_cast<D>(methodArgToFloat(arg));
  } else {
    static_assert(sizeof(D) == 0, "a method called by name takes no argument or one bool, int, float or string");
  }
}

}  // namespace detail

template <class F>
MethodFn Reflector::makeMethod(F&& fn) {
  using Fn = std::decay_t<F>;
  using Args = typename detail::CallableTraits<Fn>::Args;
  static_assert(std::tuple_size_v<Args> <= 1, "a method called by name takes at most one argument");
  if constexpr (std::tuple_size_v<Args> == 0) {
    return [f = Fn(std::forward<F>(fn))](const MethodArg&) mutable { f(); };
  } else {
    using P = std::tuple_element_t<0, Args>;
    return [f = Fn(std::forward<F>(fn))](const MethodArg& arg) mutable {
      f(detail::convertMethodArg<P>(arg));
    };
  }
}

// True when T lists its fields through `reflect`.
template <class T>
concept Reflectable = requires(T& t, Reflector& r) { t.reflect(r); };

}  // namespace engine

// The codecs (and fieldType's definition) every `reflect` member needs.
#include "engine/ui/fields.h"
