#pragma once
// The receiver of the SDK's answers: the persistent object "OshReceive", whose message
// "recieveMessageFromAndroid" carries one JSON object {"type": number or digit string, "msg": text}.
// Each answer is dispatched to the delegates of the facade's platform interface (those installed).
//
//   OshSDKCallback::InitCallback();                       // done by OshSDKManager::Instance()
//   world.messages().post("OshReceive", "recieveMessageFromAndroid", R"({"type":7,"msg":"1"})");
//
// A malformed answer (not JSON, no "type" or "msg", a type that is not a whole number, a bad
// type-13 or type-14 text) is logged and changes nothing. Answers that may carry account or
// archive data (login, cloud archive, third party, ...) are logged by length only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "publisher/AdParams.h"

class OshSDKCallback : public engine::Component {
 public:
  static constexpr const char* kObjectName = "OshReceive";
  static constexpr const char* kMethod = "recieveMessageFromAndroid";

  // The receiver; made with its object "OshReceive" (kept across scene loads) on the first call.
  static OshSDKCallback* InitCallback();
  // Forgets the receiver (the next InitCallback makes a new one).
  static void Forget();

  void recieveMessageFromAndroid(const std::string& data);
  void Dowork(int Type, const std::string& msg);
  void OnAdStatusResult(const OshSDK::AdParams& adParams);

  // Answer types.
  enum Type : int {
    kInitOk = 0,
    kInitFail = 1,
    kLoginOk = 2,
    kLoginFail = 3,
    kReward = 7,
    kResource = 8,
    kLoggedOut = 9,
    kSwitched = 10,
    kArchive = 12,
    kBlockedWords = 13,
    kAdStatus = 14,
    kThirdParty = 15,
  };

 protected:
  void awake() override;

 private:
  static inline engine::Handle<OshSDKCallback> instance_;
};
