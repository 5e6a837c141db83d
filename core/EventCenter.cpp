/*
 * Keeps for each event id a list of listeners and the one argument signature they share. Lists are
 * not edited in place: adding or removing builds a new list and setList swaps it in, so an
 * emission can go on walking the old one. A list replaced during an emission waits in the side
 * table until releaseRetired. The first listener fixes the signature of its id; later listeners,
 * removals and emissions must match it or an exception is thrown. Ids in the enumeration use an
 * array, others a map.
 */
#include "core/EventCenter.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "core/Utils.h"
#include "engine/platform/log.h"

// ---- owners

ListenerOwner ListenerOwner::tracked(const void* address, std::shared_ptr<engine::LifeToken> token) {
  // The shared token can outlive the object, so its flag stays readable after the object at
  // `address` is gone.
  ListenerOwner o;
  o.address_ = address;
  o.kind_ = Kind::Token;
  o.token_ = std::move(token);
  return o;
}

// The weak pointer watches the owner without keeping it alive.
ListenerOwner ListenerOwner::shared(const void* address, std::weak_ptr<const void> life) {
  ListenerOwner o;
  o.address_ = address;
  o.kind_ = Kind::Weak;
  o.weak_ = std::move(life);
  return o;
}

// Nothing here can tell when such an owner dies, so its listeners must be removed before it does.
ListenerOwner ListenerOwner::untracked(const void* address) {
  ListenerOwner o;
  o.address_ = address;
  return o;
}

bool ListenerOwner::alive() const {
  switch (kind_) {
    case Kind::Untracked:
      return true;
    case Kind::Token:
      return token_ && token_->alive;
    case Kind::Weak:
      return !weak_.expired();
  }
  return false;
}

// Gives a flag that can be read repeatedly without calling alive(). A weak owner has no bool to
// point at, so it gets the constant false even while it lives; a false flag therefore has to be
// confirmed with alive(), as ownerAlive does. The token's flag is valid only while something holds
// the token.
const bool* ListenerOwner::aliveFlag() const {
  static const bool always = true;
  static const bool never = false;
  switch (kind_) {
    case Kind::Untracked:
      return &always;
    case Kind::Token:
      return token_ ? &token_->alive : &never;
    case Kind::Weak:
      return &never;
  }
  return &never;
}

// The address alone is not enough, because a new object can be placed where a destroyed one was.
// The token or control block tells the two apart.
bool operator==(const ListenerOwner& a, const ListenerOwner& b) {
  if (a.address_ != b.address_ || a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case ListenerOwner::Kind::Untracked:
      return true;
    case ListenerOwner::Kind::Token:
      return a.token_ == b.token_;
    case ListenerOwner::Kind::Weak:
      // Neither pointer ordering before the other means they share a control block. Unlike
      // comparing locked pointers, this still works after the owner has expired.
      return !a.weak_.owner_before(b.weak_) && !b.weak_.owner_before(a.weak_);
  }
  return false;
}

// ---- argument texts

namespace busdetail {

std::string demangle(const char* mangled) {
  int status = 0;
  // The result is allocated with malloc, so it is released with free below. On failure it is null,
  // which free accepts, and the mangled name is used instead.
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string s = (status == 0 && out) ? out : mangled;
  std::free(out);
  return s;
}

std::string quote(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '"';
  for (char c : text) {
    switch (c) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      case '\b': s += "\\b"; break;
      case '\f': s += "\\f"; break;
      default:
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // escaped as control characters. This way UTF-8 text passes through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          s += buf;
        } else {
          s += c;
        }
    }
  }
  s += '"';
  return s;
}

std::string pathOrNull(const engine::GameObject* object) { return object ? object->path() : std::string("null"); }

}  // namespace busdetail

// ---- the table

namespace {

EventCenter::TraceHook& traceHook() {
  static EventCenter::TraceHook hook;
  return hook;
}

// The address comparison is a shortcut; two separate Signature objects still match when their
// types are equal.
bool sameSignature(const busdetail::Signature& a, const busdetail::Signature& b) {
  return &a == &b || *a.type == *b.type;
}

// Callers check the signature before they change a chain, so the table is as it was when this
// throws.
[[noreturn]] void mismatch(CustomType id, const char* what, const busdetail::Signature& given,
                           const busdetail::Signature& chain) {
  throw InvalidCastError("InvalidCastException: " + CustomTypeName(id) + " " + what + " " + given.text() +
                         " does not match the listeners " + chain.text());
}

bool inEnumeration(CustomType id) {
  const auto v = static_cast<int32_t>(id);
  return v >= 0 && v < kCustomTypeCount;
}

}  // namespace

// Chains of ids outside the enumeration, and the lists replaced while an emission ran.
struct EventCenter::Side {
  std::unordered_map<int32_t, Chain> others;
  std::vector<std::shared_ptr<const ListenerList>> retired;
};

EventCenter::Side& EventCenter::side() {
  static Side s;
  return s;
}

const EventCenter::Chain* EventCenter::findOther(CustomType id) {
  auto& others = side().others;
  auto it = others.find(static_cast<int32_t>(id));
  return it == others.end() ? nullptr : &it->second;
}

// Every change of a chain goes through here. `next` null or empty deletes the id's entry. The old
// list waits in `retired` while an emission may still be walking it.
void EventCenter::setList(CustomType id, const busdetail::Signature* sig, std::shared_ptr<const ListenerList> next) {
  // An empty list is stored as null, so a chain with a list has at least one listener. Dropping
  // the signature with it lets the next first listener choose another one.
  if (next && next->listeners.empty()) next.reset();
  std::shared_ptr<const ListenerList> old;
  if (inEnumeration(id)) {
    Chain& c = chains_[static_cast<size_t>(static_cast<int32_t>(id))];
    old = std::exchange(c.list, std::move(next));
    c.sig = c.list ? sig : nullptr;
  } else if (next) {
    Chain& c = side().others[static_cast<int32_t>(id)];
    old = std::exchange(c.list, std::move(next));
    c.sig = sig;
  } else {
    auto& others = side().others;
    auto it = others.find(static_cast<int32_t>(id));
    if (it == others.end()) return;
    old = std::move(it->second.list);
    others.erase(it);
  }
  // Outside an emission `old` is released on return, when the table already holds the new state,
  // so a listener's destructor that uses the bus finds it consistent.
  if (old && emitting_ > 0) {
    side().retired.push_back(std::move(old));
    retiring_ = true;
  }
}

void EventCenter::releaseRetired() {
  // Moved out first: releasing a list destroys listeners, whose destructors may use the bus.
  const auto lists = std::move(side().retired);
  side().retired.clear();
  // Reset before `lists` is destroyed at the end of the scope, so a destructor that causes another
  // list to be retired can set the flag again.
  retiring_ = false;
}

// A copy of `list` without the listeners `drop` picks.
template <class Drop>
std::shared_ptr<EventCenter::ListenerList> EventCenter::without(const ListenerList& list, Drop drop) {
  // Slots and listeners are parallel arrays: entry i of both belongs to the same listener, so both
  // are copied or skipped together and the order is kept.
  auto next = std::make_shared<ListenerList>();
  next->slots.reserve(list.slots.size());
  next->listeners.reserve(list.listeners.size());
  for (size_t i = 0; i < list.listeners.size(); ++i) {
    if (drop(i)) continue;
    next->slots.push_back(list.slots[i]);
    next->listeners.push_back(list.listeners[i]);
  }
  return next;
}

void EventCenter::addListener(CustomType id, std::shared_ptr<const ListenerBase> listener, const CallSlot& slot,
                              const busdetail::Signature& sig) {
  const Chain* chain = findChain(id);
  if (chain && !sameSignature(*chain->sig, sig)) mismatch(id, "listener", sig, *chain->sig);
  // Working on a copy means an emission already walking the old list does not meet the new
  // listener. Duplicates are not looked for, so a listener added twice is stored twice.
  auto next = chain ? std::make_shared<ListenerList>(*chain->list) : std::make_shared<ListenerList>();
  next->slots.push_back(slot);
  next->listeners.push_back(std::move(listener));
  // The first listener's signature is kept by address, so it must outlive the chain.
  setList(id, chain ? chain->sig : &sig, std::move(next));
}

void EventCenter::removeListener(CustomType id, const ListenerBase& listener, const busdetail::Signature& sig) {
  const Chain* chain = findChain(id);
  if (!chain) return;
  if (!sameSignature(*chain->sig, sig)) mismatch(id, "listener", sig, *chain->sig);
  const auto& current = chain->list->listeners;
  size_t last = current.size();
  // Searches from the back so that the latest of several equal listeners goes: A, B, A becomes A,
  // B. No match leaves `last` at the size, and the call does nothing.
  for (size_t i = current.size(); i-- > 0;) {
    if (current[i]->sameAs(listener)) {
      last = i;
      break;
    }
  }
  if (last == current.size()) return;
  setList(id, chain->sig, without(*chain->list, [&](size_t i) { return i == last; }));
}

void EventCenter::removeOwner(const ListenerOwner& owner) {
  auto strip = [&](CustomType id, const Chain& chain) {
    const auto& current = chain.list->listeners;
    auto mine = [&](size_t i) { return current[i]->owner() == owner; };
    // Looks for a match first, so chains without this owner are not copied.
    bool any = false;
    for (size_t i = 0; i < current.size() && !any; ++i) any = mine(i);
    if (any) setList(id, chain.sig, without(*chain.list, mine));
  };
  for (size_t i = 0; i < chains_.size(); ++i) {
    if (chains_[i].list) strip(static_cast<CustomType>(i), chains_[i]);
  }
  // The ids are collected first because strip can erase map entries, which would break a loop over
  // the map. Each chain is then looked up again, since it may have gone in the meantime.
  std::vector<int32_t> ids;
  for (const auto& [v, chain] : side().others) ids.push_back(v);
  for (int32_t v : ids) {
    if (const Chain* chain = findChain(static_cast<CustomType>(v))) strip(static_cast<CustomType>(v), *chain);
  }
}

// Returns shared ownership, so the list stays valid for the caller even if the chain changes. An
// id without listeners is logged and gives null instead of an error.
std::shared_ptr<const EventCenter::ListenerList> EventCenter::chainFor(CustomType id, const busdetail::Signature& sig) {
  const Chain* chain = findChain(id);
  if (!chain) {
    reportUnheard(id);
    return nullptr;
  }
  if (!sameSignature(*chain->sig, sig)) mismatch(id, "emission", sig, *chain->sig);
  return chain->list;
}

void EventCenter::reportUnheard(CustomType id) { Utils::Log(CustomTypeName(id) + "未注册监听时间"); }

void EventCenter::checkSignature(CustomType id, const busdetail::Signature& given, const busdetail::Signature& chain) {
  if (!sameSignature(chain, given)) mismatch(id, "emission", given, chain);
}

bool EventCenter::ownerAlive(CustomType id, const ListenerList& list, size_t index) {
  const ListenerBase& listener = *list.listeners[index];
  if (listener.owner().alive()) return true;
  reportGone(id, listener);
  return false;
}

void EventCenter::reportGone(CustomType id, const ListenerBase& /*listener*/) {
  engine::log::error("EventCenter: a listener of " + CustomTypeName(id) +
                     " was skipped because its owner has been destroyed without removing it");
}

// Removes the listeners whose owners are dead and keeps the order of the rest. If none remain,
// setList drops the chain and its signature.
void EventCenter::dropGone(CustomType id) {
  const Chain* chain = findChain(id);
  if (!chain) return;
  const auto& current = chain->list->listeners;
  auto gone = [&](size_t i) { return !current[i]->owner().alive(); };
  bool any = false;
  for (size_t i = 0; i < current.size() && !any; ++i) any = gone(i);
  if (any) setList(id, chain->sig, without(*chain->list, gone));
}

void EventCenter::RemoveAllEventListeners(CustomType id) { setList(id, nullptr, nullptr); }

void EventCenter::Clear() {
  for (size_t i = 0; i < chains_.size(); ++i) setList(static_cast<CustomType>(i), nullptr, nullptr);
  // setList erases from the map, so the ids are copied before the loop that clears them.
  std::vector<int32_t> ids;
  for (const auto& [v, chain] : side().others) ids.push_back(v);
  for (int32_t v : ids) setList(static_cast<CustomType>(v), nullptr, nullptr);
}

// Listeners of dead owners count until they are removed.
size_t EventCenter::ListenerCount(CustomType id) {
  const Chain* chain = findChain(id);
  return chain ? chain->list->listeners.size() : 0;
}

void EventCenter::SetTraceHook(TraceHook hook) {
  // Mirrors whether a hook is set; an empty hook turns tracing off.
  tracing_ = static_cast<bool>(hook);
  traceHook() = std::move(hook);
}

void EventCenter::trace(CustomType id, const std::string& args) {
  // Copy: the hook may replace itself while it runs.
  TraceHook hook = traceHook();
  if (hook) hook(id, args);
}

// Frame 12 with Clear_Data and no arguments gives "event 12 Clear_Data", without a trailing space.
std::string EventCenter::TraceLine(int64_t frame, CustomType id, const std::string& args) {
  std::string line = "event " + std::to_string(frame) + " " + CustomTypeName(id);
  if (!args.empty()) line += " " + args;
  return line;
}
