#pragma once
// A process-wide slot for one replaceable platform service (file layer, preferences, executor,
// clock, browser, random streams). The game reads the service through an accessor such as
// engine::fs(); tests put their own implementation in for a scope with ScopedService.
#include <atomic>
#include <memory>
#include <utility>

namespace engine {

// Tag lets one interface type have several independent slots (the two random streams).
template <class T, class Tag = T>
class ServiceSlot {
 public:
  // The installed replacement, or nullptr when the accessor should use its default.
  static T* current() noexcept { return slot().load(std::memory_order_acquire); }
  // Installs `replacement` (nullptr = back to the default) and returns the one it replaced.
  static T* exchange(T* replacement) noexcept {
    return slot().exchange(replacement, std::memory_order_acq_rel);
  }

 private:
  static std::atomic<T*>& slot() noexcept {
    static std::atomic<T*> s{nullptr};
    return s;
  }
};

// Installs a replacement while alive and restores whatever was installed before. Nest them like
// scopes; the replacement must outlive the guard (or be owned by it through the shared_ptr form).
template <class T, class Tag = T>
class ScopedService {
 public:
  explicit ScopedService(T& replacement) : previous_(ServiceSlot<T, Tag>::exchange(&replacement)) {}
  explicit ScopedService(std::shared_ptr<T> replacement)
      : owned_(std::move(replacement)), previous_(ServiceSlot<T, Tag>::exchange(owned_.get())) {}
  ~ScopedService() { ServiceSlot<T, Tag>::exchange(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  std::shared_ptr<T> owned_;
  T* previous_;
};

}  // namespace engine
