#pragma once
// A list of handlers raised by a widget (a button's click, a toggle's change ...). Two kinds of
// handler: calls bound in a template (a named operation of a component, see docs/templates.md) and
// listeners added in code. Raising runs the bound calls, then the listeners, each in the order added;
// a handler may add or remove handlers while it runs (the change applies from the next raise).
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/fields.h"
#include "engine/ui/reflect.h"

namespace engine {

using ListenerId = uint64_t;

// A call bound in a template: the target component (or, with none, every component of the target
// object that has the operation), the operation's name and its fixed argument, if any.
class ComponentRegistry;
struct BoundCall {
  const ComponentRegistry* registry = nullptr;  // where the operation is looked up
  Handle<Component> component;
  Handle<GameObject> object;
  std::string method;
  bool hasArg = false;
  MethodArg arg;
};

namespace detail {
void invokeBoundCall(const BoundCall& call, const MethodArg& eventValue);
void readBoundCalls(const Json& j, std::vector<BoundCall>& calls, ReadContext& ctx);
Json writeBoundCalls(const std::vector<BoundCall>& calls, WriteContext& ctx);
void copyBoundCalls(const std::vector<BoundCall>& source, std::vector<BoundCall>& target, CloneContext& ctx);

template <class... Args>
MethodArg eventValue(const Args&... args) {
  if constexpr (sizeof...(Args) == 1) {
    using A = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>;
    const auto& a = std::get<0>(std::tie(args...));
    if constexpr (std::is_same_v<A, bool>) return MethodArg(a);
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return MethodArg(static_cast<int>(a));
    else if constexpr (std::is_floating_point_v<A>) return MethodArg(static_cast<float>(a));
    else if constexpr (std::is_convertible_v<A, std::string>) return MethodArg(std::string(a));
    else return MethodArg();
  } else {
    return MethodArg();
  }
}
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId addListener(Listener listener) {
    ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  // Removes the listeners added in code; calls bound in the template stay.
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(Args... args) {
    if (!bound_.empty()) {
      MethodArg value = detail::eventValue(args...);
      std::vector<BoundCall> calls = bound_;
      for (const BoundCall& call : calls) detail::invokeBoundCall(call, value);
    }
    if (listeners_.empty()) return;
    std::vector<Entry> snapshot = listeners_;
    for (Entry& e : snapshot) {
      if (e.listener) e.listener(args...);
    }
  }

  std::vector<BoundCall>& boundCalls() { return bound_; }
  const std::vector<BoundCall>& boundCalls() const { return bound_; }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  std::vector<BoundCall> bound_;
  ListenerId lastId_ = 0;
};

// In a template an event is its list of bound calls; a clone copies those (remapped), not the
// listeners added in code.
template <class... Args>
struct FieldCodec<Event<Args...>> {
  static constexpr std::string_view kind = "event";
  static void read(const Json& j, Event<Args...>& v, ReadContext& ctx) { detail::readBoundCalls(j, v.boundCalls(), ctx); }
  static Json write(const Event<Args...>& v, WriteContext& ctx) { return detail::writeBoundCalls(v.boundCalls(), ctx); }
  static void copy(const Event<Args...>& source, Event<Args...>& target, CloneContext& ctx) {
    detail::copyBoundCalls(source.boundCalls(), target.boundCalls(), ctx);
  }
};

}  // namespace engine
