#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// Liveness record shared between an object (or component) and every weak handle to it.
// The owner clears `alive` when its deferred destroy runs; the memory of the record outlives both.
struct LifeToken {
  bool alive = true;
};

// Weak reference that reads empty once its target has been destroyed (at the end of the frame
// the destroy was requested in). Safe to keep across frames, copy and compare.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
  template <class U>
  Handle(const Handle<U>& other) : target_(other.rawUnchecked()), token_(other.token()) {}

  T* get() const { return token_ && token_->alive ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { target_ = nullptr; token_.reset(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.target_ == b.target_ && a.token_ == b.token_; }

  T* rawUnchecked() const { return target_; }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
