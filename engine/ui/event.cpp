/*
 * Runs, reads, writes and clones the calls bound to an event. A BoundCall names its target by a
 * component handle or an object handle, and its method by a name that the registry looks up when
 * the call runs. Reading checks that the target has such a method, so a wrong name is reported
 * while loading.
 */
#include "engine/ui/event.h"

#include "engine/ui/registry.h"

namespace engine::detail {

void invokeBoundCall(const BoundCall& call, const MethodArg& eventValue) {
  const ComponentRegistry& registry = call.registry ? *call.registry : ComponentRegistry::global();
  // An argument stored with the call takes precedence over the value the event passes.
  const MethodArg& arg = call.hasArg ? call.arg : eventValue;
  // The raw pointer tells which kind of target was bound even after it is destroyed; a call to a
  // destroyed component then does nothing.
  if (call.component.rawUnchecked()) {
    if (Component* c = call.component.get()) registry.invoke(*c, call.method, arg);
    return;
  }
  if (GameObject* o = call.object.get()) registry.invokeOnObject(*o, call.method, arg);
}

void readBoundCalls(const Json& j, std::vector<BoundCall>& calls, ReadContext& ctx) {
  calls.clear();
  // A null value reads as an empty list, and earlier calls have already been cleared.
  if (j.is_null()) return;
  ctx.expect(j.is_array(), "a list of calls", j);
  for (size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.index(i);
    const Json& e = j[i];
    ctx.expect(e.is_object() && e.contains("target") && e.contains("method") && e["method"].is_string(),
               "a call {\"target\": {\"ref\": ...}, \"method\": \"Name\"}", e);
    BoundCall call;
    call.registry = &ctx.registry();
    call.method = e["method"].get<std::string>();
    const Json& target = e["target"];
    if (target.is_object() && target.contains("component")) {
      Component* c = ctx.resolveComponent(target, [](const Component&) { return true; }, "component");
      if (!ctx.registry().hasMethod(*c, call.method))
        ctx.fail("component '" + ctx.registry().nameOf(*c) + "' has no method '" + call.method + "'");
      call.component = c->handle();
    } else {
      GameObject* o = ctx.resolveObject(target);
      bool any = false;
      // One component with the method is enough when the target is a whole object.
      for (const auto& c : o->components()) any = any || ctx.registry().hasMethod(*c, call.method);
      if (!any) ctx.fail("no component of '" + o->name() + "' has a method '" + call.method + "'");
      call.object = o->handle();
    }
    if (e.contains("arg") && !e["arg"].is_null()) {
      const Json& a = e["arg"];
      call.hasArg = true;
      // Integers are tested before general numbers because is_number() accepts them too: 3 is
      // stored as an int, 3.5 as a float.
      if (a.is_boolean()) call.arg = a.get<bool>();
      else if (a.is_number_integer()) call.arg = static_cast<int>(a.get<int64_t>());
      else if (a.is_number()) call.arg = static_cast<float>(a.get<double>());
      else if (a.is_string()) call.arg = a.get<std::string>();
      else ctx.fail("a call's argument is a boolean, a number or a text, got " + a.dump());
    }
    calls.push_back(std::move(call));
  }
}

Json writeBoundCalls(const std::vector<BoundCall>& calls, WriteContext& ctx) {
  Json out = Json::array();
  for (const BoundCall& call : calls) {
    Json e;
    e["target"] = call.component.rawUnchecked() ? ctx.componentRef(call.component.get()) : ctx.objectRef(call.object.get());
    e["method"] = call.method;
    // The key is left out when no argument is stored, which reads back as a call that takes the
    // event's value.
    if (call.hasArg) {
      std::visit(
          [&e](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) e["arg"] = nullptr;
            else if constexpr (std::is_same_v<V, float>) e["arg"] = jsonFloat(v);
            else e["arg"] = v;
          },
          call.arg);
    }
    out.push_back(std::move(e));
  }
  return out;
}

void copyBoundCalls(const std::vector<BoundCall>& source, std::vector<BoundCall>& target, CloneContext& ctx) {
  target.clear();
  for (const BoundCall& call : source) {
    // Copies registry, method and argument as they are, then points each live target at what the
    // clone context maps it to. A target that is gone keeps its old handle.
    BoundCall copy = call;
    if (Component* c = call.component.get()) copy.component = ctx.map(c)->handle();
    if (GameObject* o = call.object.get()) copy.object = ctx.map(o)->handle();
    target.push_back(std::move(copy));
  }
}

}  // namespace engine::detail
