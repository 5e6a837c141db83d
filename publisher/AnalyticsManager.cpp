/*
 * Forwards analytics calls to a backend looked up by name in a registry of factories. Every
 * operation goes through analyticsInterface(), which makes the backend on first use and remembers
 * the outcome, good or bad. A factory must therefore be registered before the first operation. The
 * registry is separate from the manager instance, so Reset() drops the backend but keeps the
 * registrations, and the next use tries again.
 */
#include "publisher/AnalyticsManager.h"

#include <exception>

#include "engine/platform/log.h"
#include "publisher/GameSetting.h"

namespace OshSDK {

// Built on the first call, so a static initialiser in another source file can register a backend
// whatever the initialisation order.
std::map<std::string, AnalyticsManager::Factory>& AnalyticsManager::factories() {
  static std::map<std::string, Factory> f;
  return f;
}

AnalyticsManager* AnalyticsManager::Instance() {
  if (!_instance) _instance = std::make_unique<AnalyticsManager>();
  return _instance.get();
}

// Pointers obtained from Instance() or analyticsInterface() dangle after this.
void AnalyticsManager::Reset() { _instance.reset(); }

void AnalyticsManager::RegisterBackend(const std::string& className, Factory factory) {
  // A second registration under the same name replaces the first, but a backend already made stays
  // in use.
  factories()[className] = std::move(factory);
}

void AnalyticsManager::UnregisterBackend(const std::string& className) { factories().erase(className); }

AnalyticsInterface* AnalyticsManager::analyticsInterface() {
  if (tried_) return backend_.get();
  // Set before anything can fail, so a wrong analytics type, a missing class or a throwing factory
  // is not tried again and the error is logged once per manager.
  tried_ = true;
  if (!GameSetting::Instance()->isGravityEngine()) return nullptr;
  std::string failure;
  try {
    auto it = factories().find(kBackendName);
    if (it == factories().end()) {
      failure = std::string("no class named ") + kBackendName;
    } else {
      // An empty std::function throws std::bad_function_call here, which is handled below like any
      // other failure of the factory.
      backend_ = it->second();
      if (!backend_) failure = std::string("the class ") + kBackendName + " made nothing";
    }
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  if (!failure.empty()) {
    backend_.reset();
    engine::log::error("OSHSDK AnalyticsManager _analyticsInterface Exception:" + failure);
  }
  return backend_.get();
}

void AnalyticsManager::Init() {
  if (auto* b = analyticsInterface()) b->Init();
}
void AnalyticsManager::setRegister(const std::string& msg) {
  if (auto* b = analyticsInterface()) b->setRegister(msg);
}
void AnalyticsManager::Login(const std::string& msg) {
  if (auto* b = analyticsInterface()) b->Login(msg);
}
void AnalyticsManager::setCustom(const std::string& eventId, const std::string& eventData) {
  if (auto* b = analyticsInterface()) b->setCustom(eventId, eventData);
}
void AnalyticsManager::TrackAdEvent(const AdParams& adParams) {
  if (auto* b = analyticsInterface()) b->TrackAdEvent(adParams);
}
void AnalyticsManager::setUserProperty(const std::string& user) {
  if (auto* b = analyticsInterface()) b->setUserProperty(user);
}

}  // namespace OshSDK
