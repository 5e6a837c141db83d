#pragma once
// The process-wide typed event bus. Components talk through it without holding each other.
//
//   // subscribe when created, unsubscribe when destroyed (a rebuilt listener removes the registered one)
//   void GameView::awake() { EventCenter::AddEventListener(CustomType::RefreshItemUI_Get, this, &GameView::OnGetItem); }
//   void GameView::onDestroy() { EventCenter::RemoveEventListener(CustomType::RefreshItemUI_Get, this, &GameView::OnGetItem); }
//   // or every listener of the component at once:
//   void GameView::onDestroy() { EventCenter::RemoveListenersOf(this); }
//   EventCenter::Emit(CustomType::RefreshItemUI_Get, 5);
//
//   // routine listeners (a member returning engine::Routine) run one after another:
//   EventCenter::AddCoroutineEventListener(CustomType::LoadScene_Effect, this, &UIContent::LoadSceneEffect);
//   co_await EventCenter::EmitCoroutine(CustomType::LoadScene_Effect, color, 0.5f, 0.5f);
//
//   // a lambda needs an explicit owner and key (the key plays the part of the operation):
//   EventCenter::Action<int> a(ListenerOwner::of(this), OperationKey::named("hud"), [](int id) { ... });
//
// Rules:
// - A chain (the listeners of one id) has one signature: plain or routine, plus the exact argument
//   types. Adding, removing or emitting with another signature throws InvalidCastError and changes
//   nothing. Texts are std::string (string literals are taken as texts), lists of int are IntList
//   (a std::vector<int> argument is taken as one), decimals are float (write 0.5f, not 0.5), scene
//   objects engine::GameObject*.
// - Listeners run in registration order; the same owner and operation added twice runs twice;
//   removal takes out the last equal registration (same owner, same operation).
// - An emission works on the chain as it was when it started: a listener removed meanwhile is
//   still called, one added is first called by the next emission.
// - A listener that throws ends the emission; the emitter sees the exception.
// - The owner is held weakly (components and objects through their handle, shared objects through
//   weak_from_this). A listener whose owner is gone is never called: it is skipped with an error
//   line and dropped from its chain.
// - An id without listeners writes the gated info line "<name>未注册监听时间" and nothing else.
// - Main thread only.
// - A routine listener's routine runs inside the emit routine (so it stops with the emitter's
//   owner); its own owner must outlive it, as the interface root's fades do.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/CustomType.h"
#include "core/NumberText.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Component;
}

// A list of ids on the bus and in table cells; std::nullopt is "no list" (an empty cell).
using IntList = std::optional<std::vector<int>>;

// A listener, emission or removal whose argument types differ from the chain's.
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Who a listener belongs to, held weakly. Equal when it is the same object (an object that later
// reuses the address of a destroyed one is a different owner).
class ListenerOwner {
 public:
  ListenerOwner() = default;  // no owner: never reads as gone

  template <class T>
  static ListenerOwner of(T* owner);
  static ListenerOwner tracked(const void* address, std::shared_ptr<engine::LifeToken> token);
  static ListenerOwner shared(const void* address, std::weak_ptr<const void> life);
  static ListenerOwner untracked(const void* address);

  bool alive() const;
  // A flag that reads true while the owner is surely there, for the bus to test without a call.
  // It reads false once the owner is gone, and always for an owner followed through a weak count
  // (then alive() says).
  const bool* aliveFlag() const;
  const void* address() const { return address_; }
  friend bool operator==(const ListenerOwner& a, const ListenerOwner& b);

 private:
  enum class Kind : uint8_t { Untracked, Token, Weak };
  const void* address_ = nullptr;
  Kind kind_ = Kind::Untracked;
  std::shared_ptr<engine::LifeToken> token_;
  std::weak_ptr<const void> weak_;
};

// Which operation of the owner a listener calls: a member or free function pointer, or a name.
class OperationKey {
 public:
  OperationKey() = default;
  template <class P>
  static OperationKey of(P pointer) {
    static_assert(std::is_trivially_copyable_v<P> && sizeof(P) <= kMaxBytes, "function pointer expected");
    OperationKey k;
    k.type_ = typeid(P);
    std::memcpy(k.bytes_.data(), &pointer, sizeof(P));
    return k;
  }
  static OperationKey named(std::string name) {
    OperationKey k;
    k.type_ = typeid(std::string);
    k.name_ = std::move(name);
    return k;
  }
  friend bool operator==(const OperationKey& a, const OperationKey& b) {
    return a.type_ == b.type_ && a.bytes_ == b.bytes_ && a.name_ == b.name_;
  }

 private:
  static constexpr size_t kMaxBytes = 2 * sizeof(void*);
  std::type_index type_ = typeid(void);
  std::array<unsigned char, kMaxBytes> bytes_{};
  std::string name_;
};

namespace busdetail {

template <class A>
struct ArgOf {
  using type = A;
};
template <>
struct ArgOf<const char*> {
  using type = std::string;
};
template <>
struct ArgOf<char*> {
  using type = std::string;
};
template <>
struct ArgOf<std::string_view> {
  using type = std::string;
};
template <>
struct ArgOf<std::vector<int>> {
  using type = IntList;
};
template <>
struct ArgOf<std::nullopt_t> {
  using type = IntList;
};

// The bus type of an argument or parameter type.
template <class A>
using Arg = typename ArgOf<std::decay_t<A>>::type;

// Passes an argument on as its bus type, without a copy when it already is one.
template <class A>
decltype(auto) normalize(A&& a) {
  if constexpr (std::is_same_v<std::decay_t<A>, Arg<A>>) {
    return static_cast<const std::decay_t<A>&>(a);
  } else {
    return Arg<A>(std::forward<A>(a));
  }
}

std::string demangle(const char* mangled);

template <class T>
std::string typeText() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, bool>) return "bool";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, double>) return "double";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, IntList>) return "List<int>";
  else if constexpr (std::is_same_v<T, engine::Color>) return "Color";
  else return demangle(typeid(T).name());
}

struct Signature {
  const std::type_info* type;
  bool routine;
  std::string (*text)();
};

template <bool Routine, class... Args>
struct SignatureTag {};

template <bool Routine, class... Args>
std::string signatureText() {
  std::string s = Routine ? "routine(" : "(";
  bool first = true;
  ((s += (first ? "" : ", "), s += typeText<Args>(), first = false), ...);
  return s + ")";
}

// One constant per signature: an emission compares addresses (the types where two copies exist).
template <bool Routine, class... Args>
inline constexpr Signature kSignature{&typeid(SignatureTag<Routine, Args...>), Routine, &signatureText<Routine, Args...>};

template <bool Routine, class... Args>
constexpr const Signature& signatureOf() {
  return kSignature<Routine, Args...>;
}

// Text of one argument in a trace line: ints in decimal, floats shortest, texts JSON-quoted,
// lists as [1,2], objects by their full path, null for none.
std::string quote(std::string_view text);
std::string pathOrNull(const engine::GameObject* object);

template <class T>
std::string traceText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatToText(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return DoubleToText(v);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return quote(v);
  } else if constexpr (std::is_same_v<T, IntList>) {
    if (!v) return "null";
    std::string s = "[";
    for (size_t i = 0; i < v->size(); ++i) s += (i ? "," : "") + std::to_string((*v)[i]);
    return s + "]";
  } else if constexpr (std::is_same_v<T, engine::Color>) {
    return "[" + FloatToText(v.r) + "," + FloatToText(v.g) + "," + FloatToText(v.b) + "," + FloatToText(v.a) + "]";
  } else if constexpr (std::is_same_v<T, engine::Vec2>) {
    return "[" + FloatToText(v.x) + "," + FloatToText(v.y) + "]";
  } else if constexpr (std::is_same_v<T, engine::Vec3>) {
    return "[" + FloatToText(v.x) + "," + FloatToText(v.y) + "," + FloatToText(v.z) + "]";
  } else if constexpr (std::is_convertible_v<T, const engine::GameObject*>) {
    return pathOrNull(v);
  } else if constexpr (std::is_pointer_v<T>) {
    if constexpr (requires { v->gameObject(); }) {
      return v ? pathOrNull(v->gameObject()) : std::string("null");
    } else {
      return v ? "<" + typeText<std::remove_cv_t<std::remove_pointer_t<T>>>() + ">" : std::string("null");
    }
  } else {
    return "<" + typeText<T>() + ">";
  }
}

template <class... Args>
std::string traceArgs(const Args&... args) {
  std::string s;
  ((s += (s.empty() ? "" : " "), s += traceText(args)), ...);
  return s;
}

}  // namespace busdetail

template <class T>
ListenerOwner ListenerOwner::of(T* owner) {
  using U = std::remove_cv_t<T>;
  if (!owner) return {};
  const void* address;
  if constexpr (std::is_polymorphic_v<U>) {
    address = dynamic_cast<const void*>(owner);
  } else {
    address = static_cast<const void*>(owner);
  }
  U* self = const_cast<U*>(owner);
  if constexpr (std::is_base_of_v<engine::Component, U> || std::is_base_of_v<engine::GameObject, U>) {
    return tracked(address, self->handle().token());
  } else if constexpr (requires { self->weak_from_this(); }) {
    auto weak = self->weak_from_this();
    // An object not owned by a shared_ptr has no weak count to follow; it must unsubscribe itself.
    if (weak.expired()) return untracked(address);
    return shared(address, std::weak_ptr<const void>(weak));
  } else {
    return untracked(address);
  }
}

class EventCenter {
 public:
  // How the bus calls one plain listener: a plain function with the object it works on (and, for
  // a member listener, the member pointer's bytes), next to the owner's liveness flag. A chain
  // keeps these side by side, so an emission reads one array.
  struct CallSlot {
    void (*invoke)() = nullptr;  // void (*)(void* object, const unsigned char* member, const Args&...)
    void* object = nullptr;
    const bool* alive = nullptr;  // false: ask the listener's owner (ListenerOwner::aliveFlag)
    std::array<unsigned char, 2 * sizeof(void*)> member{};
  };

  // Identity and liveness shared by both listener kinds.
  class ListenerBase {
   public:
    ListenerBase(ListenerOwner owner, OperationKey operation)
        : owner_(std::move(owner)), operation_(std::move(operation)) {}
    virtual ~ListenerBase() = default;
    const ListenerOwner& owner() const { return owner_; }
    const OperationKey& operation() const { return operation_; }
    bool sameAs(const ListenerBase& other) const { return owner_ == other.owner_ && operation_ == other.operation_; }

   private:
    ListenerOwner owner_;
    OperationKey operation_;
  };

  // Plain listener: called at once with the emitted values.
  template <class... Args>
  class Action : public ListenerBase {
   public:
    using Function = std::function<void(const Args&...)>;
    Action(ListenerOwner owner, OperationKey operation, Function fn)
        : ListenerBase(std::move(owner), std::move(operation)), fn_(std::move(fn)) {}
    void operator()(const Args&... args) const {
      if (invoke_)
        invoke_(object_, member_.data(), args...);
      else
        fn_(args...);
    }

   private:
    friend class EventCenter;
    using Invoke = void (*)(void* object, const unsigned char* member, const Args&... args);

    // A member function of `self`, called without a std::function in between.
    template <class T, class F>
    void bind(T* self, F fn) {
      static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(member_), "member function pointer expected");
      invoke_ = &callMember<T, F>;
      object_ = const_cast<void*>(static_cast<const void*>(self));
      std::memcpy(member_.data(), &fn, sizeof(F));
    }
    template <class T, class F>
    static void callMember(void* object, const unsigned char* member, const Args&... args) {
      F fn;
      std::memcpy(&fn, member, sizeof(F));
      (static_cast<T*>(object)->*fn)(args...);
    }
    static void callFunction(void* function, const unsigned char*, const Args&... args) {
      (*static_cast<const Function*>(function))(args...);
    }
    // For the copy the chain keeps: a function object is called where that copy holds it.
    CallSlot slot() const {
      CallSlot s;
      s.alive = owner().aliveFlag();
      if (invoke_) {
        s.invoke = reinterpret_cast<void (*)()>(invoke_);
        s.object = object_;
        s.member = member_;
      } else {
        s.invoke = reinterpret_cast<void (*)()>(&callFunction);
        s.object = const_cast<Function*>(&fn_);
      }
      return s;
    }

    Function fn_;
    Invoke invoke_ = nullptr;
    void* object_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> member_{};
  };

  // Routine listener: returns a routine that the emit routine runs to its end before the next one.
  template <class... Args>
  class MyAction : public ListenerBase {
   public:
    using Function = std::function<engine::Routine(const Args&...)>;
    MyAction(ListenerOwner owner, OperationKey operation, Function fn)
        : ListenerBase(std::move(owner), std::move(operation)), fn_(std::move(fn)) {}
    engine::Routine operator()(const Args&... args) const { return fn_(args...); }

   private:
    Function fn_;
  };

  // Listener for a member function of `owner`. Building it again from the same owner and member gives
  // an equal listener.
  template <class O, class T, class... P>
  static Action<busdetail::Arg<P>...> Listener(O* owner, void (T::*fn)(P...)) {
    T* self = owner;
    Action<busdetail::Arg<P>...> action(ListenerOwner::of(owner), OperationKey::of(fn), {});
    action.bind(self, fn);
    return action;
  }
  template <class O, class T, class... P>
  static Action<busdetail::Arg<P>...> Listener(O* owner, void (T::*fn)(P...) const) {
    const T* self = owner;
    Action<busdetail::Arg<P>...> action(ListenerOwner::of(owner), OperationKey::of(fn), {});
    action.bind(self, fn);
    return action;
  }
  template <class O, class T, class... P>
  static MyAction<busdetail::Arg<P>...> RoutineListener(O* owner, engine::Routine (T::*fn)(P...)) {
    T* self = owner;
    return MyAction<busdetail::Arg<P>...>(
        ListenerOwner::of(owner), OperationKey::of(fn),
        [self, fn](const busdetail::Arg<P>&... args) { return (self->*fn)(args...); });
  }

  // ---- plain listeners
  template <class... Args>
  static void AddEventListener(CustomType id, const Action<Args...>& listener) {
    auto kept = std::make_shared<Action<Args...>>(listener);
    const CallSlot slot = kept->slot();
    addListener(id, std::move(kept), slot, busdetail::signatureOf<false, Args...>());
  }
  template <class O, class T, class... P>
  static void AddEventListener(CustomType id, O* owner, void (T::*fn)(P...)) {
    AddEventListener(id, Listener(owner, fn));
  }
  template <class O, class T, class... P>
  static void AddEventListener(CustomType id, O* owner, void (T::*fn)(P...) const) {
    AddEventListener(id, Listener(owner, fn));
  }
  template <class... Args>
  static void RemoveEventListener(CustomType id, const Action<Args...>& listener) {
    removeListener(id, listener, busdetail::signatureOf<false, Args...>());
  }
  template <class O, class T, class... P>
  static void RemoveEventListener(CustomType id, O* owner, void (T::*fn)(P...)) {
    RemoveEventListener(id, Listener(owner, fn));
  }
  template <class O, class T, class... P>
  static void RemoveEventListener(CustomType id, O* owner, void (T::*fn)(P...) const) {
    RemoveEventListener(id, Listener(owner, fn));
  }

  // ---- routine listeners
  template <class... Args>
  static void AddCoroutineEventListener(CustomType id, const MyAction<Args...>& listener) {
    auto kept = std::make_shared<MyAction<Args...>>(listener);
    CallSlot slot;
    slot.alive = kept->owner().aliveFlag();
    addListener(id, std::move(kept), slot, busdetail::signatureOf<true, Args...>());
  }
  template <class O, class T, class... P>
  static void AddCoroutineEventListener(CustomType id, O* owner, engine::Routine (T::*fn)(P...)) {
    AddCoroutineEventListener(id, RoutineListener(owner, fn));
  }
  template <class... Args>
  static void RemoveCoroutineEventListener(CustomType id, const MyAction<Args...>& listener) {
    removeListener(id, listener, busdetail::signatureOf<true, Args...>());
  }
  template <class O, class T, class... P>
  static void RemoveCoroutineEventListener(CustomType id, O* owner, engine::Routine (T::*fn)(P...)) {
    RemoveCoroutineEventListener(id, RoutineListener(owner, fn));
  }

  // Removes every listener `owner` registered, of every id and either kind, so a component's
  // onDestroy need not mirror each add. Like a single removal it changes no emission under way.
  template <class O>
  static void RemoveListenersOf(O* owner) {
    if (owner) removeOwner(ListenerOwner::of(owner));
  }

  // Deletes the id's chain.
  static void RemoveAllEventListeners(CustomType id);
  // Deletes every chain (a fresh start of the game, and between tests).
  static void Clear();
  // Listeners now registered for the id (0 when it has no chain).
  static size_t ListenerCount(CustomType id);

  // Calls the plain listeners of the id now, in registration order.
  template <class... A>
  static void Emit(CustomType id, A&&... args) {
    emitTyped<busdetail::Arg<A>...>(id, busdetail::normalize(std::forward<A>(args))...);
  }

  // A lazy routine: at its first step it takes the chain as it is then and runs each routine
  // listener to its end, one after another. Await it from a routine or start it on a component.
  template <class... A>
  static engine::Routine EmitCoroutine(CustomType id, A&&... args) {
    return emitRoutine<busdetail::Arg<A>...>(id, busdetail::Arg<A>(std::forward<A>(args))...);
  }

  // Trace of every emission (plain emissions when called, routine ones at their first step) with
  // the argument text of the driver's transcript. nullptr switches it off.
  using TraceHook = std::function<void(CustomType id, const std::string& args)>;
  static void SetTraceHook(TraceHook hook);
  static bool Tracing() { return tracing_; }
  // The driver's transcript line: "event <frame> <name> <args>", without a trailing blank when
  // there are no arguments.
  static std::string TraceLine(int64_t frame, CustomType id, const std::string& args);

 private:
  // A chain's listeners: the kept copies (identity, owners, routine listeners) and, index for
  // index, how each plain one is called. Never changed once made: adding or removing makes a new
  // list, so an emission under way keeps walking the one it started with.
  struct ListenerList {
    std::vector<CallSlot> slots;
    std::vector<std::shared_ptr<const ListenerBase>> listeners;
  };
  struct Chain {
    const busdetail::Signature* sig = nullptr;
    std::shared_ptr<const ListenerList> list;  // null: the id has no chain
  };

  // An emission holds its list by a plain pointer: while any emission runs, replaced lists are
  // kept here and let go when the outermost one ends.
  struct EmitScope {
    EmitScope() { ++emitting_; }
    ~EmitScope() {
      if (--emitting_ == 0 && retiring_) releaseRetired();
    }
    EmitScope(const EmitScope&) = delete;
    EmitScope& operator=(const EmitScope&) = delete;
  };

  static const Chain* findChain(CustomType id) {
    const auto v = static_cast<uint32_t>(static_cast<int32_t>(id));
    if (v < static_cast<uint32_t>(kCustomTypeCount)) [[likely]] {
      const Chain& c = chains_[v];
      return c.list ? &c : nullptr;
    }
    return findOther(id);
  }
  static const Chain* findOther(CustomType id);
  struct Side;
  static Side& side();
  static void setList(CustomType id, const busdetail::Signature* sig, std::shared_ptr<const ListenerList> next);
  template <class Drop>
  static std::shared_ptr<ListenerList> without(const ListenerList& list, Drop drop);

  static void addListener(CustomType id, std::shared_ptr<const ListenerBase> listener, const CallSlot& slot,
                          const busdetail::Signature& sig);
  static void removeListener(CustomType id, const ListenerBase& listener, const busdetail::Signature& sig);
  static void removeOwner(const ListenerOwner& owner);
  // The chain to run for a routine emission: null (after the info line) when the id has none;
  // throws on a signature mismatch.
  static std::shared_ptr<const ListenerList> chainFor(CustomType id, const busdetail::Signature& sig);
  // Rare paths of an emission, out of line.
  static void reportUnheard(CustomType id);
  static void checkSignature(CustomType id, const busdetail::Signature& given, const busdetail::Signature& chain);
  // Whether the listener's owner is still there (an owner followed by weak count, or one that
  // is gone: then the error line is written).
  static bool ownerAlive(CustomType id, const ListenerList& list, size_t index);
  static void reportGone(CustomType id, const ListenerBase& listener);
  static void dropGone(CustomType id);
  static void releaseRetired();
  static void trace(CustomType id, const std::string& args);

  // The trace line's text is built out of line, so the emission itself stays small enough to inline.
  template <class... Args>
  [[gnu::noinline, gnu::cold]] static void traceEmission(CustomType id, const Args&... args) {
    trace(id, busdetail::traceArgs(args...));
  }

  template <class... Args>
  static void emitTyped(CustomType id, const Args&... args) {
    if (tracing_) [[unlikely]] traceEmission(id, args...);
    const Chain* chain = findChain(id);
    if (!chain) [[unlikely]] {
      reportUnheard(id);
      return;
    }
    const busdetail::Signature& sig = busdetail::signatureOf<false, Args...>();
    if (chain->sig != &sig) [[unlikely]] checkSignature(id, sig, *chain->sig);
    const ListenerList& list = *chain->list;
    using Invoke = typename Action<Args...>::Invoke;
    EmitScope scope;
    bool gone = false;
    const CallSlot* const first = list.slots.data();
    const CallSlot* const end = first + list.slots.size();
    for (const CallSlot* slot = first; slot != end; ++slot) {
      if (!*slot->alive) [[unlikely]] {
        if (!ownerAlive(id, list, static_cast<size_t>(slot - first))) {
          gone = true;
          continue;
        }
      }
      reinterpret_cast<Invoke>(slot->invoke)(slot->object, slot->member.data(), args...);
    }
    if (gone) [[unlikely]] dropGone(id);
  }

  template <class... Args>
  static engine::Routine emitRoutine(CustomType id, Args... args) {
    if (tracing_) trace(id, busdetail::traceArgs(args...));
    const std::shared_ptr<const ListenerList> list = chainFor(id, busdetail::signatureOf<true, Args...>());
    if (!list) co_return;
    bool gone = false;
    for (const auto& listener : list->listeners) {
      if (!listener->owner().alive()) {
        reportGone(id, *listener);
        gone = true;
        continue;
      }
      co_await static_cast<const MyAction<Args...>&>(*listener)(args...);
    }
    if (gone) dropGone(id);
  }

  static inline bool tracing_ = false;
  static std::array<Chain, kCustomTypeCount> chains_;  // the ids of the enumeration
  static inline int emitting_ = 0;                      // plain emissions under way
  static inline bool retiring_ = false;                 // replaced lists wait for them
};

inline std::array<EventCenter::Chain, kCustomTypeCount> EventCenter::chains_{};
