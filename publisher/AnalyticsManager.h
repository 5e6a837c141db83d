#pragma once
// The SDK analytics manager of the mini-program channel: a facade over an optional backend class,
// made by name ("OshGravityEngine") on first use when the build's analytics type is GravityEngine.
// Without a backend every operation does nothing. Backends register a factory under their name.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "publisher/AdParams.h"

namespace OshSDK {

class AnalyticsInterface {
 public:
  virtual ~AnalyticsInterface() = default;
  virtual void Init() = 0;
  virtual void setRegister(const std::string& msg) = 0;
  virtual void Login(const std::string& msg) = 0;
  virtual void setCustom(const std::string& eventId, const std::string& eventData) = 0;
  virtual void TrackAdEvent(const AdParams& adParams) = 0;
  virtual void setUserProperty(const std::string& user) = 0;
};

class AnalyticsManager {
 public:
  using Factory = std::function<std::unique_ptr<AnalyticsInterface>()>;
  static constexpr const char* kBackendName = "OshGravityEngine";

  static AnalyticsManager* Instance();
  // Forgets the manager and its backend.
  static void Reset();
  static void RegisterBackend(const std::string& className, Factory factory);
  static void UnregisterBackend(const std::string& className);

  void Init();
  void setRegister(const std::string& msg);
  void Login(const std::string& msg);
  void setCustom(const std::string& eventId, const std::string& eventData);
  void TrackAdEvent(const AdParams& adParams);
  void setUserProperty(const std::string& user);

  // The backend, made on first use (null when there is none).
  AnalyticsInterface* analyticsInterface();

 private:
  std::unique_ptr<AnalyticsInterface> backend_;
  bool tried_ = false;
  static std::map<std::string, Factory>& factories();
  static inline std::unique_ptr<AnalyticsManager> _instance;
};

}  // namespace OshSDK
