#pragma once
// The mini-program channel's HTTP helper: one persistent component ("HttpRequest") that runs cloud
// requests as routines over the engine's HTTP client, and a repeating delay timer the ad units use.
//
//   OshSDK::HttpRequest::Instance()->HttpRequestGet(url, [](const engine::HttpRequest& r) { ... });
//
// Every request has the bounded time-out MiniConfig::timeoutSeconds. The login token goes as
// "Authorization" only to the publisher cloud host (Baseurl) and only over https; it is never logged.
// The cloud operations below build the channel's paths on Baseurl / trackBaseurl.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/net/http.h"
#include "engine/platform/json.h"

namespace OshSDK {

class HttpRequest : public engine::Component {
 public:
  using Callback = std::function<void(const engine::HttpRequest&)>;
  using Form = std::vector<std::pair<std::string, std::string>>;

  static constexpr const char* loginApi = "/api/oshvane-oshsdk-server/mobile/login/getMiniToken";
  static constexpr const char* refToeknApi = "/api/oshvane-oshsdk-server/mobile/login/loginOshToken";
  static constexpr const char* reportUser = "/api/oshvane-oshsdk-server/mobile/reportUserAscribeTrack";
  static constexpr const char* adConfig = "/api/oshvane-oshsdk-advert/mobile/advert/downAdConfigure";
  static constexpr const char* trackLinkApi = "/track/link/";
  static constexpr const char* trackActivateMultiApi = "/track/mobile/activateMulti";

  // Made on first use on an object "HttpRequest" kept across scene loads.
  static HttpRequest* Instance();

  // time 0: runs the action once at once. Otherwise waits `time` seconds and runs it, `count`
  // times (a negative count: for as long as the component lives).
  void setDelayTime(float time, int count, std::function<void()> action);

  // Each starts a routine on this component; the callback receives the finished request.
  void HttpRequestGet(const std::string& url, Callback callback);
  void HttpRequestPost(const std::string& url, const Form& form, Callback callback);
  void HttpRequestPostJson(const std::string& url, const std::string& json, Callback callback);

  // Applies the channel's rules to a request before it is sent (time-out, plain http, CA file,
  // and the token header where it may go).
  static void Prepare(engine::HttpRequest& request);
  // The token may be sent to this address: https, and the same scheme, host and port as Baseurl.
  static bool MayCarryToken(const std::string& url);

 private:
  engine::Routine run(std::shared_ptr<engine::HttpRequest> request, Callback callback);
  engine::Routine repeat(float time, int count, std::function<void()> action);
  static inline engine::Handle<HttpRequest> instance_;
};

// The channel's cloud requests. Answers are {"status": 200, "data": {...}}; anything else is a
// failure (reported with a message, never thrown).
namespace MiniCloud {
// Logs in: stores token, userId, nickName and channelUserId in MiniConfig::Current().
void Login(std::function<void(bool ok, const std::string& error)> done);
// Fetches the advert configuration and applies it (WepControl::analysisWepControlData).
void DownAdConfigure(std::function<void(bool ok, const std::string& error)> done);
void ReportUserAscribeTrack(const std::string& trackChannelId, const std::string& trackDeviceId,
                            const std::string& deviceSource, std::function<void(bool ok)> done);
void TrackLink(const std::string& openId, const std::string& trackParams, std::function<void(bool ok)> done);
void TrackActivateMulti(const std::string& gameAppId, const std::string& osType, const std::string& trackChannelId,
                        const std::string& sign, std::function<void(bool ok)> done);
// The "data" object of a cloud answer, or an error.
engine::Result<engine::Json> AnswerData(const engine::HttpRequest& request);
}  // namespace MiniCloud

}  // namespace OshSDK
