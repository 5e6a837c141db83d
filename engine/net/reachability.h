#pragma once
// Whether the network can be reached, and how: the answer the game checks before a request, a
// download or an advert. The machine's answer looks at its interfaces; tests install their own.
#include <functional>

#include "engine/platform/service.h"

namespace engine {

enum class Reachability : int { NotReachable = -1, Carrier = 0, LocalArea = 1 };

class ReachabilityProvider {
 public:
  virtual ~ReachabilityProvider() = default;
  virtual Reachability current() = 0;
};

// Reachable through a local area network when an interface other than loopback is up and has an
// address; not reachable otherwise. A desktop has no carrier network to report.
class SystemReachability final : public ReachabilityProvider {
 public:
  Reachability current() override;
};

// Answers whatever it is set to (tests, the headless driver).
class FixedReachability final : public ReachabilityProvider {
 public:
  explicit FixedReachability(Reachability value = Reachability::LocalArea) : value_(value) {}
  void set(Reachability value) { value_ = value; }
  Reachability current() override { return value_; }

 private:
  Reachability value_;
};

// The installed provider, else the machine's.
Reachability networkReachability();
using ScopedReachability = ScopedService<ReachabilityProvider>;

}  // namespace engine
