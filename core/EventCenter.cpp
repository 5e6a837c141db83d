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
  ListenerOwner o;
  o.address_ = address;
  o.kind_ = Kind::Token;
  o.token_ = std::move(token);
  return o;
}

ListenerOwner ListenerOwner::shared(const void* address, std::weak_ptr<const void> life) {
  ListenerOwner o;
  o.address_ = address;
  o.kind_ = Kind::Weak;
  o.weak_ = std::move(life);
  return o;
}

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

bool operator==(const ListenerOwner& a, const ListenerOwner& b) {
  if (a.address_ != b.address_ || a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case ListenerOwner::Kind::Untracked:
      return true;
    case ListenerOwner::Kind::Token:
      return a.token_ == b.token_;
    case ListenerOwner::Kind::Weak:
      return !a.weak_.owner_before(b.weak_) && !b.weak_.owner_before(a.weak_);
  }
  return false;
}

// ---- argument texts

namespace busdetail {

std::string demangle(const char* mangled) {
  int status = 0;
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

using ListenerList = std::vector<std::shared_ptr<const EventCenter::ListenerBase>>;

struct Chain {
  const busdetail::Signature* sig = nullptr;
  std::shared_ptr<const ListenerList> listeners;  // replaced, never changed in place: emissions keep theirs
};

struct Table {
  std::array<Chain, kCustomTypeCount> known;
  std::unordered_map<int32_t, Chain> other;  // values outside the enumeration

  Chain* find(CustomType id) {
    const auto v = static_cast<int32_t>(id);
    if (v >= 0 && v < kCustomTypeCount) {
      Chain& c = known[static_cast<size_t>(v)];
      return c.listeners ? &c : nullptr;
    }
    auto it = other.find(v);
    return it == other.end() ? nullptr : &it->second;
  }
  Chain& create(CustomType id) {
    const auto v = static_cast<int32_t>(id);
    if (v >= 0 && v < kCustomTypeCount) return known[static_cast<size_t>(v)];
    return other[v];
  }
  void erase(CustomType id) {
    const auto v = static_cast<int32_t>(id);
    if (v >= 0 && v < kCustomTypeCount) {
      known[static_cast<size_t>(v)] = Chain{};
    } else {
      other.erase(v);
    }
  }
};

Table& table() {
  static Table t;
  return t;
}

EventCenter::TraceHook& traceHook() {
  static EventCenter::TraceHook hook;
  return hook;
}

bool sameSignature(const busdetail::Signature& a, const busdetail::Signature& b) {
  return &a == &b || a.type == b.type;
}

[[noreturn]] void mismatch(CustomType id, const char* what, const busdetail::Signature& given,
                           const busdetail::Signature& chain) {
  throw InvalidCastError("InvalidCastException: " + CustomTypeName(id) + " " + what + " " + given.text() +
                         " does not match the listeners " + chain.text());
}

}  // namespace

void EventCenter::addListener(CustomType id, std::shared_ptr<const ListenerBase> listener,
                              const busdetail::Signature& sig) {
  Table& t = table();
  if (Chain* chain = t.find(id)) {
    if (!sameSignature(*chain->sig, sig)) mismatch(id, "listener", sig, *chain->sig);
    auto next = std::make_shared<ListenerList>(*chain->listeners);
    next->push_back(std::move(listener));
    chain->listeners = std::move(next);
    return;
  }
  Chain& chain = t.create(id);
  chain.sig = &sig;
  chain.listeners = std::make_shared<const ListenerList>(ListenerList{std::move(listener)});
}

void EventCenter::removeListener(CustomType id, const ListenerBase& listener, const busdetail::Signature& sig) {
  Table& t = table();
  Chain* chain = t.find(id);
  if (!chain) return;
  if (!sameSignature(*chain->sig, sig)) mismatch(id, "listener", sig, *chain->sig);
  const ListenerList& current = *chain->listeners;
  auto it = std::find_if(current.rbegin(), current.rend(), [&](const auto& l) { return l->sameAs(listener); });
  if (it == current.rend()) return;
  auto next = std::make_shared<ListenerList>();
  next->reserve(current.size() - 1);
  const auto skip = std::next(it).base();
  for (auto i = current.begin(); i != current.end(); ++i) {
    if (i != skip) next->push_back(*i);
  }
  if (next->empty()) {
    t.erase(id);
  } else {
    chain->listeners = std::move(next);
  }
}

void EventCenter::removeOwner(const ListenerOwner& owner) {
  Table& t = table();
  auto strip = [&](CustomType id, Chain& chain) {
    const ListenerList& current = *chain.listeners;
    if (std::none_of(current.begin(), current.end(), [&](const auto& l) { return l->owner() == owner; })) return;
    auto next = std::make_shared<ListenerList>();
    for (const auto& l : current) {
      if (!(l->owner() == owner)) next->push_back(l);
    }
    if (next->empty()) {
      t.erase(id);
    } else {
      chain.listeners = std::move(next);
    }
  };
  for (size_t i = 0; i < t.known.size(); ++i) {
    if (t.known[i].listeners) strip(static_cast<CustomType>(i), t.known[i]);
  }
  std::vector<int32_t> others;
  for (const auto& [v, chain] : t.other) others.push_back(v);
  for (int32_t v : others) strip(static_cast<CustomType>(v), t.other[v]);
}

std::shared_ptr<const EventCenter::ListenerList> EventCenter::chainFor(CustomType id, const busdetail::Signature& sig) {
  Chain* chain = table().find(id);
  if (!chain) {
    Utils::Log(CustomTypeName(id) + "未注册监听时间");
    return nullptr;
  }
  if (!sameSignature(*chain->sig, sig)) mismatch(id, "emission", sig, *chain->sig);
  return chain->listeners;
}

void EventCenter::reportGone(CustomType id, const ListenerBase& /*listener*/) {
  engine::log::error("EventCenter: a listener of " + CustomTypeName(id) +
                     " was skipped because its owner has been destroyed without removing it");
}

void EventCenter::dropGone(CustomType id) {
  Table& t = table();
  Chain* chain = t.find(id);
  if (!chain) return;
  auto next = std::make_shared<ListenerList>();
  for (const auto& l : *chain->listeners) {
    if (l->owner().alive()) next->push_back(l);
  }
  if (next->size() == chain->listeners->size()) return;
  if (next->empty()) {
    t.erase(id);
  } else {
    chain->listeners = std::move(next);
  }
}

void EventCenter::RemoveAllEventListeners(CustomType id) { table().erase(id); }

void EventCenter::Clear() {
  Table& t = table();
  for (auto& c : t.known) c = Chain{};
  t.other.clear();
}

size_t EventCenter::ListenerCount(CustomType id) {
  Chain* chain = table().find(id);
  return chain ? chain->listeners->size() : 0;
}

void EventCenter::SetTraceHook(TraceHook hook) {
  tracing_ = static_cast<bool>(hook);
  traceHook() = std::move(hook);
}

void EventCenter::trace(CustomType id, const std::string& args) {
  // Copy: the hook may replace itself while it runs.
  TraceHook hook = traceHook();
  if (hook) hook(id, args);
}

std::string EventCenter::TraceLine(int64_t frame, CustomType id, const std::string& args) {
  std::string line = "event " + std::to_string(frame) + " " + CustomTypeName(id);
  if (!args.empty()) line += " " + args;
  return line;
}
