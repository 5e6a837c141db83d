// The mini-program channel's cloud requests against a loopback server: what each request carries
// (the login token only to the publisher cloud over https), and how answers are read.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "publisher/HttpRequest.h"
#include "publisher/WepControl.h"
#include "support/common/loopback_server.h"
#include "support/common/temp_dir.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::LoopbackServer;
using test::PublisherTest;

constexpr const char* kLoginAnswer =
    R"({"status":200,"data":{"token":"tok-123","userId":"u7","nickName":"n","channelUserId":"c9","extension":""}})";
constexpr const char* kAdAnswer =
    R"({"status":200,"data":{"advertSwitch":true,"adSwitch":{"videoSwitch":true,"customSwitch":true},"adBannerControl":{"refreshRate":12}}})";

// Fixture for requests that really cross a socket. `useCloud` points the shared `MiniConfig` at a
// loopback server and must run before `login` or another request; the callbacks then set a flag
// that `waitFor` watches while it runs frames.
class Cloud : public PublisherTest {
 protected:
  // Runs frames until `done` or about five seconds of wall time have passed.
  void waitFor(const bool& done) {
    // `done` is a reference, so the loop sees the callback change it during a frame. The sleep
    // gives the server real time to answer: 500 rounds of 10 ms make the five seconds.
    for (int i = 0; i < 500 && !done; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_TRUE(done) << "no answer in time";
  }
  void useCloud(const LoopbackServer& cloud, const LoopbackServer* track = nullptr) {
    auto& c = OshSDK::MiniConfig::Current();
    c.Baseurl = cloud.base();
    c.trackBaseurl = track ? track->base() : cloud.base();
    // Makes the client accept the loopback server's own certificate over https.
    c.caFile = cloud.caFile();
    c.channelId = 42;
    c.gameVersion = "1.2";
  }
  // `done` must be false on entry, or `waitFor` returns before the answer has arrived.
  void login(bool& done, bool& ok) {
    OshSDK::MiniCloud::Login([&](bool success, const std::string&) {
      ok = success;
      done = true;
    });
    waitFor(done);
  }
};

TEST_F(Cloud, LoginStoresTheTokenAndTheCloudRequestsCarryIt) {
  LoopbackServer cloud(true);
  cloud.onPost(OshSDK::HttpRequest::loginApi, [](const LoopbackServer::Seen&) { return std::make_pair(200, std::string(kLoginAnswer)); });
  cloud.serve(OshSDK::HttpRequest::adConfig, kAdAnswer);
  useCloud(cloud);
  bool done = false, ok = false;
  login(done, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(OshSDK::MiniConfig::Current().token, "tok-123");
  EXPECT_EQ(OshSDK::MiniConfig::Current().userId, "u7");
  auto posts = cloud.requests("POST", OshSDK::HttpRequest::loginApi);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, "channelId=42&extension=&gameVersion=1.2&sdkVersionCode=1.0.4");
  EXPECT_EQ(posts[0].headers.count("Authorization"), 0u) << "no token before login";

  // Both flags are reused, so they are reset; a stale `done` would end the wait at once.
  done = false;
  ok = false;
  OshSDK::MiniCloud::DownAdConfigure([&](bool success, const std::string&) {
    ok = success;
    done = true;
  });
  waitFor(done);
  ASSERT_TRUE(ok);
  auto gets = cloud.requests("GET", OshSDK::HttpRequest::adConfig);
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].headers.at("Authorization"), "tok-123");
  EXPECT_TRUE(OshSDK::WepControl::Instance()->customSwitch);
  EXPECT_EQ(OshSDK::WepControl::Instance()->refreshRate, 12);
}

// Covers two separate refusals: an https request to a host other than the cloud, then a request to
// the cloud's own base address over http. In both, the server must have seen the request,
// otherwise a missing header would prove nothing.
TEST_F(Cloud, TheTokenNeverGoesToTheAttributionHostOrOverPlainHttp) {
  LoopbackServer cloud(true);
  LoopbackServer track(true);
  bool done = false;
  track.onPost(OshSDK::HttpRequest::trackActivateMultiApi, [](const LoopbackServer::Seen&) {
    return std::make_pair(200, std::string("{}"));
  });
  useCloud(cloud, &track);
  // Trust both servers' certificates, so the request to the attribution host really goes out.
  test::TempDir dir;
  {
    // `caFile` names one file, so both certificates are joined in it. The inner block closes the
    // stream, and so flushes it, before the path is used.
    std::ofstream both(dir.file("both.pem"));
    both << std::ifstream(cloud.caFile()).rdbuf() << std::ifstream(track.caFile()).rdbuf();
  }
  OshSDK::MiniConfig::Current().caFile = dir.file("both.pem");
  // Set directly, without a login, so there is a token that could be sent or logged.
  OshSDK::MiniConfig::Current().token = "tok-secret";
  engine::LogCapture log;
  OshSDK::MiniCloud::TrackActivateMulti("g1", "android", "t1", "sig", [&](bool) { done = true; });
  waitFor(done);
  auto seen = track.requests("POST", OshSDK::HttpRequest::trackActivateMultiApi);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].headers.count("Authorization"), 0u);
  EXPECT_EQ(seen[0].body, "gameAppId=g1&osType=android&trackChannelId=t1&sign=sig");

  LoopbackServer plain(false);
  plain.serve(OshSDK::HttpRequest::adConfig, kAdAnswer);
  auto& c = OshSDK::MiniConfig::Current();
  c.Baseurl = plain.base();
  // Lets the http request go out at all; it must not also let the token go with it.
  c.allowPlainHttp = true;
  done = false;
  OshSDK::MiniCloud::DownAdConfigure([&](bool, const std::string&) { done = true; });
  waitFor(done);
  auto gets = plain.requests("GET", OshSDK::HttpRequest::adConfig);
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].headers.count("Authorization"), 0u);
  for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("tok-secret"), std::string::npos) << l.text;
}

// The origin is compared by its parts, not as a text prefix: host case is ignored and port 443
// equals no port for https. A longer host, the base address inside a query, a user name before the
// host or a missing scheme all refuse the token.
TEST_F(Cloud, TokenOriginMatchesSchemeHostAndPort) {
  OshSDK::MiniConfig::Current().Baseurl = "https://cloud.example";
  struct Case {
    const char* url;
    bool carries;
  };
  for (const Case& c : {Case{"https://cloud.example/api/x", true}, Case{"https://CLOUD.example:443/api", true},
                        Case{"http://cloud.example/api", false}, Case{"https://cloud.example:8443/api", false},
                        Case{"https://cloud.example.evil/api", false}, Case{"https://evil/?https://cloud.example", false},
                        Case{"https://user@cloud.example/api", false}, Case{"cloud.example/api", false}}) {
    EXPECT_EQ(OshSDK::HttpRequest::MayCarryToken(c.url), c.carries) << c.url;
  }
  OshSDK::MiniConfig::Current().Baseurl = "http://cloud.example";
  EXPECT_FALSE(OshSDK::HttpRequest::MayCarryToken("http://cloud.example/api")) << "never over plain http";
}

// Success needs HTTP 200, a `status` of 200 in the body and a token inside a `data` object. Each
// answer breaks one of these; the last has a perfect body under HTTP 503.
TEST_F(Cloud, AnswersThatAreNotSuccessLeaveNoToken) {
  LoopbackServer cloud(true);
  useCloud(cloud);
  for (const std::pair<int, std::string>& answer :
       {std::pair<int, std::string>{200, R"({"status":500,"data":{"token":"t"}})"},
        {200, R"({"status":200,"data":"t"})"}, {200, "<html>portal</html>"}, {200, R"({"status":200,"data":{}})"},
        {503, R"({"status":200,"data":{"token":"t"}})"}}) {
    SCOPED_TRACE(answer.second);
    OshSDK::MiniConfig::Current().token.clear();
    cloud.onPost(OshSDK::HttpRequest::loginApi, [answer](const LoopbackServer::Seen&) { return answer; });
    // `ok` starts as true, so the false checked below must come from the callback.
    bool done = false, ok = true;
    login(done, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(OshSDK::MiniConfig::Current().token, "");
  }
}

TEST_F(Cloud, AStalledServerEndsTheRequestAtTheConfiguredTimeOut) {
  LoopbackServer cloud(true);
  cloud.serve(OshSDK::HttpRequest::adConfig, kAdAnswer);
  cloud.fault(OshSDK::HttpRequest::adConfig, LoopbackServer::Fault::Stall);
  useCloud(cloud);
  // Far below the five seconds of `waitFor`, so the request's own time-out has to end it.
  OshSDK::MiniConfig::Current().timeoutSeconds = 0.3f;
  bool done = false, ok = true;
  std::string error;
  OshSDK::MiniCloud::DownAdConfigure([&](bool success, const std::string& e) {
    ok = success;
    error = e;
    done = true;
  });
  waitFor(done);
  // Released only after the wait, so the callback cannot have been caused by the server resuming.
  cloud.releaseStalls();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
}

// A time of 0 runs the action inside the call, before any frame, and ignores the count of 5. With
// a delay, frames drive it: 61 frames bring the first run, and 240 more bring just the second, so
// the shared counter goes 1, 2, 3.
TEST_F(Cloud, DelayTimerRunsAtOnceOrRepeats) {
  int runs = 0;
  auto* h = OshSDK::HttpRequest::Instance();
  h->setDelayTime(0, 5, [&] { ++runs; });
  EXPECT_EQ(runs, 1) << "time 0 runs once at once";
  h->setDelayTime(1.0f, 2, [&] { ++runs; });
  frames(61);
  EXPECT_EQ(runs, 2);
  frames(240);
  EXPECT_EQ(runs, 3) << "count 2 stops after the second run";
}

}  // namespace
