#pragma once
// The desktop stand-in for the phone's host activity and the publisher SDK behind it. The real
// bridge code (OshSDKInterfaceAndroid, OshSDKCallback) runs unchanged against it; only the host is
// pretend. It records every request and query, answers queries from a table, and answers requests
// the way a host would: later (a number of frames or seconds of the frame clock after the request,
// posted to "OshReceive"."recieveMessageFromAndroid"), never inside the call, unless the
// synchronous mode is on. What it answers is set by FakeHostConfig (game.json's "fakeHost" object,
// documented in docs/config.md).
//
//   auto host = std::make_shared<FakeHostActivity>(FakeHostConfig::FromJson(json).value());
//   HostActivity::SetCurrent(host);
//   host->Launch();                            // start-up answers (init, early login)
//   ... host->requestCodes(), host->analyticsEvents(), host->inject("{bad json") ...
//
// Timing: an answer with a delay of N frames is posted at the end of the N-th frame after the
// request's frame (N = 0: the end of the request's own frame) and handled at the start of the next
// one; a delay in seconds is measured on the unscaled clock, so it runs while the game is paused.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/result.h"
#include "publisher/HostActivity.h"

struct FakeHostConfig {
  struct Delay {
    int frames = 1;
    std::optional<float> seconds;  // when set, used instead of frames
  };
  enum class Init { None, Ok, Fail };
  enum class Login { Ok, Fail, Never };
  enum class Reward { Earned, Declined, Other, Never };

  bool activity = true;      // false: every call fails, as with no activity at all
  bool synchronous = false;  // answers inside the request call
  Delay delay;               // default delay of every answer

  Init init = Init::None;  // answer at launch: type 0, type 1, or nothing
  bool earlyLogin = false;  // a login success (type 2) right after launch, before any login request

  Login login = Login::Ok;
  std::string loginMsg = R"({"userId":"desktop-player"})";
  std::optional<Delay> loginDelay;

  bool videoReady = true;                // "getVideoFlag" when neither the table nor the sequence says
  std::vector<bool> videoReadySequence;  // answers of "getVideoFlag" used first, one per query
  Reward reward = Reward::Earned;
  std::string otherCode = "2";      // the reward code of Reward::Other
  std::vector<int> rewardStatuses;  // video statuses (type 14, adType 4) sent before the reward
  std::optional<Delay> rewardDelay;
  bool duplicateReward = false;      // the reward answer twice
  std::optional<Delay> lateReward;   // one more reward answer this long after the request
  std::vector<int> splashStatuses;   // splash statuses (type 14, adType 1) after request 11

  std::map<std::string, engine::Json> queries;  // other query answers by method name
  std::string blockedWords = "true_false";      // type-13 answer of request 30
  std::optional<std::string> resourceAnswer;    // type-8 answer of request 12 (default: the version)
  bool exitQuits = false;                       // request 8 ends the program
  std::string analyticsLog;                     // file in the data folder getting each request 20; "" none
  bool pretendAndroid = false;                  // the back and home keys reach the SDK's exit

  // The "fakeHost" object. Unknown members and values of the wrong type are errors naming the member;
  // "analyticsLog" defaults to "fake_analytics.jsonl" and must be a plain file name.
  static engine::Result<FakeHostConfig> FromJson(const engine::Json& object);
};

class FakeHostActivity final : public HostActivity, public std::enable_shared_from_this<FakeHostActivity> {
 public:
  struct Call {
    enum class Kind { Request, Query };
    Kind kind = Kind::Request;
    int code = 0;          // requests
    std::string name;      // queries
    std::string text;      // requests
    int64_t frame = 0;
    double realTime = 0;
    bool failed = false;   // made while there was no activity
  };
  struct Event {
    std::string eventId;
    engine::OrderedJson data;  // null when the request had no "data"
    bool hasData = false;
  };

  explicit FakeHostActivity(FakeHostConfig config = {});

  FakeHostConfig& config() { return config_; }
  void setQuery(const std::string& method, engine::Json value) { config_.queries[method] = std::move(value); }
  // Runs for request 8 (after recording it), besides exitQuits.
  void setOnExit(std::function<void()> onExit) { onExit_ = std::move(onExit); }

  // Start-up answers (init, early login), scheduled like any answer.
  void Launch();
  // Posts any text to the receiver at the next frame (malformed answers, odd types).
  void inject(const std::string& text);

  // ---- HostActivity
  engine::Status ReciveMessageFromFennet(int code, const std::string& text) override;
  engine::Result<bool> CallBool(const std::string& method) override;
  engine::Result<int> CallInt(const std::string& method) override;
  engine::Result<int64_t> CallLong(const std::string& method) override;

  // ---- what was asked
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<int> requestCodes() const;
  std::vector<Call> requests(int code) const;
  std::vector<std::string> queryNames() const;
  // Request 20 texts, parsed (the member order of "data" kept).
  std::vector<Event> analyticsEvents() const;
  // Request 39 texts, parsed with their member order.
  std::vector<engine::OrderedJson> roleRecords() const;
  size_t pendingAnswers() const { return pending_.size(); }
  void clearCalls() { calls_.clear(); }

  // Posts the answers that are due (called at the end of every frame by the pump system).
  void pump(engine::World& world);

  static std::string AnswerText(int type, const std::string& msg);
  static std::string StatusText(int adType, int adStatus);

 private:
  struct Pending {
    std::string text;
    int64_t dueFrame = -1;
    double dueRealTime = -1;
  };
  void answer(int type, const std::string& msg, const std::optional<FakeHostConfig::Delay>& delay);
  void schedule(std::string text, const FakeHostConfig::Delay& delay);
  void record(Call call);
  void react(int code, const std::string& text);
  void appendAnalytics(const std::string& text);
  engine::Result<engine::Json> queryValue(const std::string& method);
  engine::World* world();

  FakeHostConfig config_;
  std::vector<Call> calls_;
  std::vector<Pending> pending_;
  std::map<std::string, std::string> archives_;
  std::function<void()> onExit_;
  size_t videoSequenceAt_ = 0;
};

// Ends each frame by letting the installed fake host post its due answers.
class FakeHostPump final : public engine::WorldSystem {
 public:
  explicit FakeHostPump(engine::World& world) : world_(world) {}
  void setHost(std::weak_ptr<FakeHostActivity> host) { host_ = std::move(host); }
  void endOfFrame() override {
    if (auto h = host_.lock()) h->pump(world_);
  }

 private:
  engine::World& world_;
  std::weak_ptr<FakeHostActivity> host_;
};
