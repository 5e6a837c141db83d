/*
 * Answers whether the network can be reached: networkReachability() prefers an installed provider
 * and otherwise uses one shared SystemReachability, which reads the interface list anew on each
 * call.
 */
#include "engine/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

Reachability SystemReachability::current() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  Reachability answer = Reachability::NotReachable;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface without an address has a null ifa_addr, so that is tested before the family is
    // read.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
      continue;
    int family = i->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) {
      answer = Reachability::LocalArea;
      break;
    }
  }
  freeifaddrs(list);
  return answer;
}

Reachability networkReachability() {
  if (auto* installed = ServiceSlot<ReachabilityProvider>::current()) return installed->current();
  static SystemReachability system;
  return system.current();
}

}  // namespace engine
