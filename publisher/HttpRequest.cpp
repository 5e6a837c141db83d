/*
 * Sends the mini-program's web requests and turns their answers into stored login data, advert
 * configuration or a plain success flag. Each MiniCloud call builds its URL and fields from the
 * shared MiniConfig and hands them to the HttpRequest component, whose run routine applies the
 * settings, sends, waits and then calls back. Login writes the token and user data into
 * MiniConfig, and later requests pick the token up from there when they are prepared. Calls that
 * need the user's identity therefore belong after a successful login.
 */
#include "publisher/HttpRequest.h"

#include <cctype>
#include <chrono>

#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "publisher/MiniConfig.h"
#include "publisher/WepControl.h"

namespace OshSDK {

MiniConfig& MiniConfig::Current() {
  static MiniConfig config;
  return config;
}

namespace {

// "scheme://host[:port]" in lower case, with the scheme's default port written out; "" when the
// text has no scheme or host.
std::string originOf(const std::string& url) {
  // An '@' in the authority gives "", so a URL with user information never matches an origin. Case
  // is folded and the default port added so that equal origins compare equal as text: an https
  // host without a port ends in ":443", just like one that spells it out.
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return {};
  std::string scheme = url.substr(0, schemeEnd);
  const size_t hostStart = schemeEnd + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  std::string authority = url.substr(hostStart, hostEnd - hostStart);
  if (authority.empty() || authority.find('@') != std::string::npos) return {};
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // In a bracketed IPv6 host the colons are part of the address. The last colon counts as a port
  // separator only if no ']' follows it.
  const size_t colon = authority.rfind(':');
  const bool hasPort = colon != std::string::npos && authority.find(']', colon) == std::string::npos;
  if (!hasPort) authority += scheme == "https" ? ":443" : scheme == "http" ? ":80" : "";
  return scheme + "://" + authority;
}

// Accepts the integer 200 or the exact string "200"; a floating-point 200.0 or a missing value is
// refused.
bool answerOk(const engine::Json& status) {
  if (status.is_number_integer()) return status.get<int64_t>() == 200;
  if (status.is_string()) return status.get<std::string>() == "200";
  return false;
}

// Drops one slash when both sides have one. It doesn't add one when neither does, so the base or
// the path must supply it.
std::string joinUrl(const std::string& base, const std::string& path) {
  if (!base.empty() && base.back() == '/' && !path.empty() && path.front() == '/') return base + path.substr(1);
  return base + path;
}

}  // namespace

// Creates the component on first use, and again whenever the handle no longer yields one. The host
// object is kept across scene loads so that routines waiting for an answer aren't lost with the
// scene.
HttpRequest* HttpRequest::Instance() {
  if (HttpRequest* h = instance_.get()) return h;
  engine::GameObject* host = engine::World::current().createObject("HttpRequest");
  HttpRequest* created = host->addComponent<HttpRequest>();
  instance_ = created->handleAs<HttpRequest>();
  host->setDontDestroyOnLoad(true);
  return created;
}

// The token goes only to https URLs whose scheme, host and port all equal those of Baseurl. The
// empty check matters because originOf gives "" for anything it can't parse, and two such results
// would compare equal.
bool HttpRequest::MayCarryToken(const std::string& url) {
  const std::string base = MiniConfig::Current().Baseurl;
  const std::string origin = originOf(url);
  return !origin.empty() && origin.rfind("https://", 0) == 0 && origin == originOf(base);
}

// Must run before send. Settings are read anew for each request, so a token stored by Login takes
// effect from the next one. A zero or negative timeout falls back to 5 seconds; 2.5 becomes 2500
// ms.
void HttpRequest::Prepare(engine::HttpRequest& request) {
  const MiniConfig& c = MiniConfig::Current();
  const float seconds = c.timeoutSeconds > 0 ? c.timeoutSeconds : 5.0f;
  request.timeout(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
  if (c.allowPlainHttp) request.allowPlainHttp(true);
  if (!c.caFile.empty()) request.caFile(c.caFile);
  if (!c.token.empty() && MayCarryToken(request.url())) request.header("Authorization", c.token);
}

// A time of exactly 0 runs the action once, before returning, whatever the count. Otherwise a
// routine waits before each run: time 2 with count 3 acts after about 2, 4 and 6 seconds. A count
// of 0 does nothing and a negative one repeats without end.
void HttpRequest::setDelayTime(float time, int count, std::function<void()> action) {
  if (!action) return;
  if (time == 0) {
    action();
    return;
  }
  startRoutine(repeat(time, count, std::move(action)));
}

// The action is taken by value so that the coroutine owns it across the waits, after the caller
// has returned.
engine::Routine HttpRequest::repeat(float time, int count, std::function<void()> action) {
  for (int i = 0; count < 0 || i < count; ++i) {
    co_await engine::wait::seconds(time);
    action();
  }
}

void HttpRequest::HttpRequestGet(const std::string& url, Callback callback) {
  startRoutine(run(engine::HttpRequest::get(url), std::move(callback)));
}

void HttpRequest::HttpRequestPost(const std::string& url, const Form& form, Callback callback) {
  startRoutine(run(engine::HttpRequest::postForm(url, form), std::move(callback)));
}

void HttpRequest::HttpRequestPostJson(const std::string& url, const std::string& json, Callback callback) {
  auto request = engine::HttpRequest::postJson(url, json);
  request->header("Content-Type", "application/json;charset=utf-8");
  startRoutine(run(std::move(request), std::move(callback)));
}

// Request and callback are held by value, which keeps both alive while the routine is suspended.
// The callback runs after failures too, so it has to check the request itself before using the
// body.
engine::Routine HttpRequest::run(std::shared_ptr<engine::HttpRequest> request, Callback callback) {
  Prepare(*request);
  request->send();
  co_await *request;
  if (!request->ok()) engine::log::warning("cloud request failed: " + request->error(), request->url());
  if (callback) callback(*request);
}

// ---------------------------------------------------------------- cloud requests

engine::Result<engine::Json> MiniCloud::AnswerData(const engine::HttpRequest& request) {
  // The checks go from transport to content, and the first failure becomes the error text. Only an
  // object whose status is 200 and whose "data" is itself an object passes. The result is a copy,
  // since the parsed document ends with this function.
  if (!request.ok()) return engine::Error{request.error()};
  auto parsed = engine::parseJson(request.body());
  if (!parsed || !parsed->is_object()) return engine::Error{"the answer is not a JSON object"};
  auto status = parsed->find("status");
  if (status == parsed->end() || !answerOk(*status)) return engine::Error{"the answer's status is not 200"};
  auto data = parsed->find("data");
  if (data == parsed->end() || !data->is_object()) return engine::Error{"the answer has no data object"};
  return *data;
}

void MiniCloud::Login(std::function<void(bool, const std::string&)> done) {
  const MiniConfig& c = MiniConfig::Current();
  HttpRequest::Form form{{"channelId", std::to_string(c.channelId)},
                         {"extension", c.extension},
                         {"gameVersion", c.gameVersion},
                         {"sdkVersionCode", c.sdkVersionCode}};
  HttpRequest::Instance()->HttpRequestPost(joinUrl(c.Baseurl, HttpRequest::loginApi), form,
                                           [done](const engine::HttpRequest& r) {
                                             auto data = AnswerData(r);
                                             // An empty error string stands for success from here
                                             // to the final callback. A failed answer leaves the
                                             // stored login data as it was.
                                             std::string error = data ? std::string() : data.error();
                                             if (data) {
                                               // A missing or non-string field reads as "" instead
                                               // of failing.
                                               auto text = [&](const char* key) {
                                                 auto it = data->find(key);
                                                 return it != data->end() && it->is_string() ? it->get<std::string>()
                                                                                             : std::string();
                                               };
                                               MiniConfig& m = MiniConfig::Current();
                                               m.token = text("token");
                                               m.userId = text("userId");
                                               m.nickName = text("nickName");
                                               m.channelUserId = text("channelUserId");
                                               // Only the token is required. Without one the login
                                               // is reported as failed, although the other fields
                                               // have been stored by then.
                                               if (m.token.empty()) error = "the login answer has no token";
                                             }
                                             if (!error.empty()) engine::log::warning("mini-program login failed: " + error);
                                             if (done) done(error.empty(), error);
                                           });
}

void MiniCloud::DownAdConfigure(std::function<void(bool, const std::string&)> done) {
  const MiniConfig& c = MiniConfig::Current();
  const std::string url = joinUrl(c.Baseurl, HttpRequest::adConfig) + "?channelId=" +
                          engine::urlEscape(std::to_string(c.channelId)) + "&gameVersion=" + engine::urlEscape(c.gameVersion);
  HttpRequest::Instance()->HttpRequestGet(url, [done](const engine::HttpRequest& r) {
    auto data = AnswerData(r);
    if (!data) {
      engine::log::warning("advert configuration not received: " + data.error());
      if (done) done(false, data.error());
      return;
    }
    // The data goes back to text because the advert control takes a string. It is handed over
    // before done(true), so the caller can rely on that having happened; done reports the
    // download, not what the control made of it.
    WepControl::Instance()->analysisWepControlData(engine::dumpJson(*data));
    if (done) done(true, {});
  });
}

void MiniCloud::ReportUserAscribeTrack(const std::string& trackChannelId, const std::string& trackDeviceId,
                                       const std::string& deviceSource, std::function<void(bool)> done) {
  const MiniConfig& c = MiniConfig::Current();
  // The user id is the one Login stored.
  HttpRequest::Form form{{"userId", c.userId},
                         {"channelId", std::to_string(c.channelId)},
                         {"trackChannelId", trackChannelId},
                         {"trackDeviceId", trackDeviceId},
                         {"deviceSource", deviceSource}};
  HttpRequest::Instance()->HttpRequestPost(joinUrl(c.Baseurl, HttpRequest::reportUser), form,
                                           [done](const engine::HttpRequest& r) {
                                             // Needs the full answer shape, including a data
                                             // object, to count as success.
                                             if (done) done(AnswerData(r).ok());
                                           });
}

// Goes to the tracking base URL, and success means only that the request itself succeeded: the
// body isn't examined, unlike in the calls that use AnswerData.
void MiniCloud::TrackLink(const std::string& openId, const std::string& trackParams, std::function<void(bool)> done) {
  const MiniConfig& c = MiniConfig::Current();
  HttpRequest::Form form{{"openId", openId}, {"trackParams", trackParams}};
  HttpRequest::Instance()->HttpRequestPost(joinUrl(c.trackBaseurl, HttpRequest::trackLinkApi), form,
                                           [done](const engine::HttpRequest& r) {
                                             if (done) done(r.ok());
                                           });
}

// The signature is passed through as given, so the caller must compute it over the same values it
// passes here.
void MiniCloud::TrackActivateMulti(const std::string& gameAppId, const std::string& osType,
                                   const std::string& trackChannelId, const std::string& sign,
                                   std::function<void(bool)> done) {
  const MiniConfig& c = MiniConfig::Current();
  HttpRequest::Form form{{"gameAppId", gameAppId}, {"osType", osType}, {"trackChannelId", trackChannelId}, {"sign", sign}};
  HttpRequest::Instance()->HttpRequestPost(joinUrl(c.trackBaseurl, HttpRequest::trackActivateMultiApi), form,
                                           [done](const engine::HttpRequest& r) {
                                             if (done) done(r.ok());
                                           });
}

}  // namespace OshSDK
