/*
 * Plays the Android side of the SDK bridge from a configuration. Requests and queries are recorded
 * first; then a request goes to react(), which chooses the scripted answers, while a query gets
 * its value at once. Answers are JSON texts that schedule() either delivers immediately or queues
 * in pending_, from which pump() posts them to the callback object when due. The record of calls
 * can be read back afterwards in call order. FromJson builds the configuration and refuses unknown
 * members and wrong types.
 */
#include "publisher/FakeHostActivity.h"

#include <algorithm>

#include "engine/core/message.h"
#include "engine/platform/clock.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "publisher/AdParams.h"
#include "publisher/OshSDKCallback.h"
#include "publisher/OshSDKInterfaceAndroid.h"

namespace {

// Shared by requests and queries, so both fail with the same text when the activity is off.
constexpr const char* kNoActivity = "no activity (the fake host is in its no-activity mode)";

using Code = OshSDKInterfaceAndroid::Code;

// ---- reading the "fakeHost" object

class ConfigReader {
 public:
  // `where` is the path below fakeHost, empty or with a leading dot. With ".login", a bad msg
  // reads "fakeHost.login.msg: expected a text".
  explicit ConfigReader(std::string where) : where_(std::move(where)) {}
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  void fail(const std::string& key, const std::string& what) {
    // The first problem is kept and later ones are dropped, so the readers can run on without
    // checking after each step.
    if (error_.empty()) error_ = "fakeHost" + where_ + "." + key + ": " + what;
  }

  // Checks that every member is one of `known`.
  void only(const engine::Json& o, std::initializer_list<const char*> known) {
    // A misspelt member is an error, not a silently ignored setting.
    for (const auto& item : o.items()) {
      const std::string& key = item.key();
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
        fail(key, "unknown member");
    }
  }
  const engine::Json* member(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    // Null means the member is absent. A member whose value is JSON null is present, so the typed
    // readers refuse it.
    return it == o.end() ? nullptr : &*it;
  }
  void boolean(const engine::Json& o, const char* key, bool& out) {
    if (auto* v = member(o, key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else fail(key, "expected true or false");
    }
  }
  void text(const engine::Json& o, const char* key, std::string& out) {
    if (auto* v = member(o, key)) {
      if (v->is_string()) out = v->get<std::string>();
      else fail(key, "expected a text");
    }
  }
  void statuses(const engine::Json& o, const char* key, std::vector<int>& out) {
    if (auto* v = member(o, key)) {
      if (!v->is_array()) return fail(key, "expected a list of status numbers");
      // The given list replaces the default one, so an empty list means no statuses at all.
      out.clear();
      for (const auto& s : *v) {
        if (!s.is_number_integer()) return fail(key, "expected a list of status numbers");
        out.push_back(s.get<int>());
      }
    }
  }
  // `out` is written only after the whole object has passed, so a bad delay never leaves half a
  // value behind.
  void delay(const engine::Json& o, const char* key, std::optional<FakeHostConfig::Delay>& out) {
    auto* v = member(o, key);
    if (!v) return;
    if (!v->is_object()) return fail(key, R"(expected {"frames": N} or {"seconds": S})");
    FakeHostConfig::Delay d;
    bool any = false;
    for (const auto& [k, value] : v->items()) {
      // Zero frames is allowed, and the largest accepted count is 999999.
      if (k == "frames" && value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < 1000000) {
        d.frames = value.get<int>();
        // Both units may be given together. schedule() then goes by the seconds: {"frames": 2,
        // "seconds": 0.5} waits half a second.
        any = true;
      } else if (k == "seconds" && value.is_number() && value.get<double>() >= 0) {
        d.seconds = value.get<float>();
        any = true;
      } else {
        return fail(key, R"(expected {"frames": N} or {"seconds": S}, not negative)");
      }
    }
    // Reached for an empty object, which names no unit.
    if (!any) return fail(key, R"(expected {"frames": N} or {"seconds": S})");
    out = d;
  }
  template <class E>
  void choice(const engine::Json& o, const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
    auto* v = member(o, key);
    if (!v) return;
    if (v->is_string()) {
      for (const auto& [n, e] : names) {
        if (v->get<std::string>() == n) {
          out = e;
          return;
        }
      }
    }
    // A value that is not text and an unknown name both end here. The message lists the choices,
    // as in: expected one of "ok", "fail", "never".
    std::string list;
    for (const auto& [n, e] : names) list += std::string(list.empty() ? "" : ", ") + "\"" + n + "\"";
    fail(key, "expected one of " + list);
  }
  // Null covers both an absent member and one of the wrong type; the second also leaves an error
  // in this reader, so callers can simply skip the section.
  const engine::Json* object(const engine::Json& o, const char* key) {
    auto* v = member(o, key);
    if (v && !v->is_object()) {
      fail(key, "expected an object");
      return nullptr;
    }
    return v;
  }

 private:
  std::string where_;
  std::string error_;
};

// The name is joined to the persistent data directory, so separators and the dot names are refused
// to keep the file directly inside it.
bool plainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != "..";
}

}  // namespace

engine::Result<FakeHostConfig> FakeHostConfig::FromJson(const engine::Json& object) {
  FakeHostConfig c;
  // Set before the null check, so a missing fakeHost object still gets an analytics log. An empty
  // text in the configuration turns the log off.
  c.analyticsLog = "fake_analytics.jsonl";
  if (object.is_null()) return c;
  if (!object.is_object()) return engine::Error{"fakeHost: expected an object"};
  ConfigReader r("");
  r.only(object, {"activity", "synchronous", "delay", "startup", "login", "advert", "splash", "queries", "blockedWords",
                  "resourceAnswer", "exit", "analyticsLog", "pretendAndroid"});
  r.boolean(object, "activity", c.activity);
  r.boolean(object, "synchronous", c.synchronous);
  // Goes through an optional because c.delay is a plain Delay that must keep its default when the
  // member is absent.
  std::optional<Delay> d;
  r.delay(object, "delay", d);
  if (d) c.delay = *d;
  if (auto* s = r.object(object, "startup")) {
    // Each section has its own reader, whose error is returned at once. Errors held in `r` wait
    // until the end, so a bad section is reported before an unknown top-level member.
    ConfigReader sr(".startup");
    sr.only(*s, {"init", "earlyLogin"});
    sr.choice<Init>(*s, "init", c.init, {{"ok", Init::Ok}, {"fail", Init::Fail}, {"none", Init::None}});
    sr.boolean(*s, "earlyLogin", c.earlyLogin);
    if (sr.failed()) return engine::Error{sr.error()};
  }
  if (auto* s = r.object(object, "login")) {
    ConfigReader sr(".login");
    sr.only(*s, {"outcome", "msg", "delay"});
    sr.choice<Login>(*s, "outcome", c.login, {{"ok", Login::Ok}, {"fail", Login::Fail}, {"never", Login::Never}});
    sr.text(*s, "msg", c.loginMsg);
    sr.delay(*s, "delay", c.loginDelay);
    if (sr.failed()) return engine::Error{sr.error()};
  }
  if (auto* s = r.object(object, "advert")) {
    ConfigReader sr(".advert");
    sr.only(*s, {"ready", "readySequence", "outcome", "code", "statuses", "delay", "duplicate", "late"});
    sr.boolean(*s, "ready", c.videoReady);
    if (auto* seq = sr.member(*s, "readySequence")) {
      if (!seq->is_array() || std::any_of(seq->begin(), seq->end(), [](const engine::Json& v) { return !v.is_boolean(); })) {
        sr.fail("readySequence", "expected a list of true/false");
      } else {
        // Answers are used up one by one by getVideoFlag; see queryValue().
        for (const auto& v : *seq) c.videoReadySequence.push_back(v.get<bool>());
      }
    }
    sr.choice<Reward>(*s, "outcome", c.reward,
                      {{"earned", Reward::Earned}, {"declined", Reward::Declined}, {"other", Reward::Other}, {"never", Reward::Never}});
    sr.text(*s, "code", c.otherCode);
    sr.statuses(*s, "statuses", c.rewardStatuses);
    sr.delay(*s, "delay", c.rewardDelay);
    sr.boolean(*s, "duplicate", c.duplicateReward);
    sr.delay(*s, "late", c.lateReward);
    if (sr.failed()) return engine::Error{sr.error()};
  }
  if (auto* s = r.object(object, "splash")) {
    ConfigReader sr(".splash");
    sr.only(*s, {"statuses"});
    sr.statuses(*s, "statuses", c.splashStatuses);
    if (sr.failed()) return engine::Error{sr.error()};
  }
  if (auto* q = r.object(object, "queries")) {
    for (const auto& [name, value] : q->items()) {
      // Kept as JSON because the type wanted is known only when CallBool, CallInt or CallLong asks
      // for it.
      if (!value.is_boolean() && !value.is_number_integer()) {
        r.fail("queries." + name, "expected true, false or a whole number");
        break;
      }
      c.queries[name] = value;
    }
  }
  r.text(object, "blockedWords", c.blockedWords);
  // Absence has to stay visible: without this member the request text is echoed, while an empty
  // text is itself an answer.
  if (r.member(object, "resourceAnswer")) {
    std::string text;
    r.text(object, "resourceAnswer", text);
    c.resourceAnswer = text;
  }
  std::string exit = "ignore";
  r.text(object, "exit", exit);
  if (exit == "quit") c.exitQuits = true;
  else if (exit != "ignore") r.fail("exit", R"(expected "quit" or "ignore")");
  r.text(object, "analyticsLog", c.analyticsLog);
  if (!c.analyticsLog.empty() && !plainFileName(c.analyticsLog)) r.fail("analyticsLog", "expected a plain file name");
  r.boolean(object, "pretendAndroid", c.pretendAndroid);
  if (r.failed()) return engine::Error{r.error()};
  return c;
}

// ---------------------------------------------------------------- the host

FakeHostActivity::FakeHostActivity(FakeHostConfig config) : config_(std::move(config)) {}

// The envelope of every scripted answer. `msg` is always text, so a structured payload such as
// StatusText() is JSON inside a JSON string and is parsed a second time by the receiver.
std::string FakeHostActivity::AnswerText(int type, const std::string& msg) {
  engine::OrderedJson j = engine::OrderedJson::object();
  j["type"] = type;
  j["msg"] = msg;
  return engine::dumpJson(j);
}

std::string FakeHostActivity::StatusText(int adType, int adStatus) {
  engine::OrderedJson j = engine::OrderedJson::object();
  // Every kind other than a splash is labelled as a video.
  j["adCode"] = adType == OshSDK::AdParams::AD_TYPE_SPLASH ? "fake-splash" : "fake-video";
  j["adSource"] = "fakehost";
  j["adType"] = adType;
  j["adStatus"] = adStatus;
  j["error"] = adStatus == OshSDK::AdParams::AD_SHOW_FAILED || adStatus == OshSDK::AdParams::AD_LOAD_FAILED
                   ? "no fill"
                   : "";
  return engine::dumpJson(j);
}

// Checks first because the host can be called when no world is current; callers have to handle
// null.
engine::World* FakeHostActivity::world() { return engine::World::hasCurrent() ? &engine::World::current() : nullptr; }

// Without a world the call is still recorded, but frame and time keep their defaults.
void FakeHostActivity::record(Call call) {
  if (engine::World* w = world()) {
    call.frame = w->time().frameCount();
    call.realTime = w->time().realTime();
  }
  calls_.push_back(std::move(call));
}

void FakeHostActivity::schedule(std::string text, const FakeHostConfig::Delay& delay) {
  // Synchronous mode ignores every delay, the late reward's included. The receiver runs inside the
  // request, before ReciveMessageFromFennet returns, and may issue further requests from there.
  if (config_.synchronous) {
    if (engine::World::hasCurrent()) OshSDKCallback::InitCallback()->recieveMessageFromAndroid(text);
    return;
  }
  engine::World* w = world();
  if (!w) {
    engine::log::warning("fake host: no world to answer in; answer dropped");
    return;
  }
  // The pump gets a weak reference, so it does not keep the host alive. weak_from_this() is empty
  // unless a shared_ptr owns the host, so create it with make_shared.
  w->system<FakeHostPump>().setHost(weak_from_this());
  Pending p;
  p.text = std::move(text);
  // Seconds take precedence over frames. At real time 10.0 a delay of 0.5 is due at 10.5; at frame
  // 40 a delay of 2 frames is due at frame 42.
  if (delay.seconds) {
    p.dueRealTime = w->time().realTime() + *delay.seconds;
  } else {
    p.dueFrame = w->time().frameCount() + delay.frames;
  }
  pending_.push_back(std::move(p));
}

void FakeHostActivity::answer(int type, const std::string& msg, const std::optional<FakeHostConfig::Delay>& delay) {
  // Without a delay of its own an answer uses the general one from the configuration.
  schedule(AnswerText(type, msg), delay ? *delay : config_.delay);
}

void FakeHostActivity::pump(engine::World& w) {
  // Posted in the order they were scheduled, so answers of one request keep their order.
  std::vector<Pending> keep;
  for (Pending& p : pending_) {
    // A non-negative dueRealTime marks an answer timed in seconds; otherwise the frame count
    // decides. The small tolerance keeps floating-point rounding from holding an answer back for
    // another frame.
    const bool due = p.dueRealTime >= 0 ? w.time().realTime() + 1e-9 >= p.dueRealTime : w.time().frameCount() >= p.dueFrame;
    if (due) {
      w.messages().post(OshSDKCallback::kObjectName, OshSDKCallback::kMethod, std::move(p.text));
    } else {
      keep.push_back(std::move(p));
    }
  }
  pending_ = std::move(keep);
}

// Sends the unrequested startup answers. Init::None sends no initialisation answer, but an early
// login can still follow. Both use the general delay, so initialisation comes first.
void FakeHostActivity::Launch() {
  if (!config_.activity) return;
  if (config_.init == FakeHostConfig::Init::Ok) answer(OshSDKCallback::kInitOk, "", std::nullopt);
  if (config_.init == FakeHostConfig::Init::Fail) answer(OshSDKCallback::kInitFail, "", std::nullopt);
  if (config_.earlyLogin) answer(OshSDKCallback::kLoginOk, config_.loginMsg, std::nullopt);
}

// Posts the text as it stands, without envelope, delay or record. It also works with the activity
// switched off, and it goes through the message queue even in synchronous mode.
void FakeHostActivity::inject(const std::string& text) {
  engine::World* w = world();
  if (!w) return;
  w->messages().post(OshSDKCallback::kObjectName, OshSDKCallback::kMethod, text);
}

engine::Status FakeHostActivity::ReciveMessageFromFennet(int code, const std::string& text) {
  Call c;
  c.kind = Call::Kind::Request;
  c.code = code;
  c.text = text;
  c.failed = !config_.activity;
  // Recorded before reacting, and also when the call fails. In synchronous mode an answer can
  // trigger another request, which then stands after this one in the list.
  record(std::move(c));
  if (!config_.activity) return engine::Error{kNoActivity};
  react(code, text);
  return {};
}

void FakeHostActivity::react(int code, const std::string& text) {
  using AP = OshSDK::AdParams;
  switch (code) {
    case Code::kLogin:
      if (config_.login == FakeHostConfig::Login::Ok) answer(OshSDKCallback::kLoginOk, config_.loginMsg, config_.loginDelay);
      else if (config_.login == FakeHostConfig::Login::Fail) answer(OshSDKCallback::kLoginFail, "", config_.loginDelay);
      break;
    case Code::kShowReward: {
      // Statuses are scheduled before the reward with the same delay, so they arrive first.
      for (int s : config_.rewardStatuses) answer(OshSDKCallback::kAdStatus, StatusText(AP::AD_TYPE_VIDEO, s), config_.rewardDelay);
      std::string rewardCode;
      switch (config_.reward) {
        case FakeHostConfig::Reward::Earned: rewardCode = "1"; break;
        case FakeHostConfig::Reward::Declined: rewardCode = "0"; break;
        case FakeHostConfig::Reward::Other: rewardCode = config_.otherCode; break;
        case FakeHostConfig::Reward::Never: break;
      }
      // Reward::Other with an empty code behaves like Never here.
      if (!rewardCode.empty()) {
        answer(OshSDKCallback::kReward, rewardCode, config_.rewardDelay);
        if (config_.duplicateReward) answer(OshSDKCallback::kReward, rewardCode, config_.rewardDelay);
      }
      // Independent of the main outcome: with Never and a late delay, a single "1" arrives late;
      // with Declined, the "0" is sent a second time.
      if (config_.lateReward) answer(OshSDKCallback::kReward, rewardCode.empty() ? "1" : rewardCode, config_.lateReward);
      break;
    }
    case Code::kShowSplash:
      for (int s : config_.splashStatuses) answer(OshSDKCallback::kAdStatus, StatusText(AP::AD_TYPE_SPLASH, s), std::nullopt);
      break;
    case Code::kLogout:
      answer(OshSDKCallback::kLoggedOut, "", std::nullopt);
      break;
    case Code::kSwitchAccount:
      answer(OshSDKCallback::kSwitched, "", std::nullopt);
      break;
    case Code::kExit:
      // The hook runs before the quit is requested, and also when exitQuits is off.
      if (onExit_) onExit_();
      if (config_.exitQuits && world()) world()->requestQuit();
      break;
    case Code::kSetGameArchive: {
      // Only the first underscore separates: "1_a_b" stores "a_b" under version "1". Without an
      // underscore the whole text is the version and the data is empty.
      const size_t cut = text.find('_');
      const std::string version = text.substr(0, cut);
      const std::string data = cut == std::string::npos ? std::string() : text.substr(cut + 1);
      archives_[version] = data;
      // Saving answers with the stored data, the same answer type that reading and clearing use.
      answer(OshSDKCallback::kArchive, data, std::nullopt);
      break;
    }
    case Code::kGetGameArchive: {
      auto it = archives_.find(text);
      // An unknown version answers empty text, just like an archive saved empty.
      answer(OshSDKCallback::kArchive, it == archives_.end() ? std::string() : it->second, std::nullopt);
      break;
    }
    case Code::kClearGameArchive:
      archives_.erase(text);
      answer(OshSDKCallback::kArchive, "", std::nullopt);
      break;
    case Code::kGetGameObbRes:
      answer(OshSDKCallback::kResource, config_.resourceAnswer ? *config_.resourceAnswer : text, std::nullopt);
      break;
    case Code::kGetBlockedWords:
      answer(OshSDKCallback::kBlockedWords, config_.blockedWords, std::nullopt);
      break;
    case Code::kUmCustomEvent:
      appendAnalytics(text);
      break;
    default:
      break;  // recorded only
  }
}

void FakeHostActivity::appendAnalytics(const std::string& text) {
  // The name is checked again because a configuration can be built directly in code, without
  // passing through FromJson.
  if (config_.analyticsLog.empty() || !plainFileName(config_.analyticsLog)) return;
  const engine::Paths where = engine::paths();
  if (where.persistentData.empty()) return;
  const std::string path = where.inPersistentData(config_.analyticsLog);
  // Opened and closed for each event, so every line is handed over before the next request.
  auto writer = engine::fs().openWrite(path, engine::WriteMode::Append);
  engine::Status s = writer ? (*writer)->write(text + "\n") : writer.status();
  // Closing can fail too, so its status replaces that of a successful write. A failure is only
  // logged, and the request itself still succeeds.
  if (s && writer) s = (*writer)->close();
  if (!s) engine::log::warning("fake host: analytics line not written: " + s.error(), path);
}

// Precedence is the ready sequence, then the configured queries, then built-in answers. Methods
// without any entry answer false, which CallInt and CallLong turn into an error.
engine::Result<engine::Json> FakeHostActivity::queryValue(const std::string& method) {
  Call c;
  c.kind = Call::Kind::Query;
  c.name = method;
  c.failed = !config_.activity;
  record(std::move(c));
  if (!config_.activity) return engine::Error{kNoActivity};
  // Each call uses up one entry. With [false, true] the first two calls get those values and the
  // third falls through to the queries or videoReady.
  if (method == "getVideoFlag" && videoSequenceAt_ < config_.videoReadySequence.size())
    return engine::Json(static_cast<bool>(config_.videoReadySequence[videoSequenceAt_++]));
  if (auto it = config_.queries.find(method); it != config_.queries.end()) return it->second;
  if (method == "getVideoFlag") return engine::Json(config_.videoReady);
  if (method == "getNewTime") return engine::Json(engine::wallClock().millisSinceEpoch());
  if (method == "requestChannelValue") return engine::Json(0);
  return engine::Json(false);
}

engine::Result<bool> FakeHostActivity::CallBool(const std::string& method) {
  auto v = queryValue(method);
  if (!v) return v.asError();
  // Types are not converted: a configured 1 is an error here, not true.
  if (!v->is_boolean()) return engine::Error{method + " answers a number, not true or false"};
  return v->get<bool>();
}

engine::Result<int> FakeHostActivity::CallInt(const std::string& method) {
  auto v = queryValue(method);
  if (!v) return v.asError();
  if (!v->is_number_integer()) return engine::Error{method + " does not answer a whole number"};
  return v->get<int>();
}

// Needed for getNewTime, whose milliseconds since the epoch do not fit in 32 bits.
engine::Result<int64_t> FakeHostActivity::CallLong(const std::string& method) {
  auto v = queryValue(method);
  if (!v) return v.asError();
  if (!v->is_number_integer()) return engine::Error{method + " does not answer a whole number"};
  return v->get<int64_t>();
}

// ---------------------------------------------------------------- what was asked

std::vector<int> FakeHostActivity::requestCodes() const {
  // In call order, including requests that failed for want of an activity.
  std::vector<int> out;
  for (const Call& c : calls_)
    if (c.kind == Call::Kind::Request) out.push_back(c.code);
  return out;
}

std::vector<FakeHostActivity::Call> FakeHostActivity::requests(int code) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == Call::Kind::Request && c.code == code) out.push_back(c);
  return out;
}

std::vector<std::string> FakeHostActivity::queryNames() const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.kind == Call::Kind::Query) out.push_back(c.name);
  return out;
}

std::vector<FakeHostActivity::Event> FakeHostActivity::analyticsEvents() const {
  std::vector<Event> out;
  // One event per request even when the text does not parse; such an event has no id and no data,
  // so positions still match requests().
  for (const Call& c : requests(Code::kUmCustomEvent)) {
    Event e;
    auto parsed = engine::parseOrderedJson(c.text);
    if (parsed && parsed->is_object()) {
      if (auto it = parsed->find("eventId"); it != parsed->end() && it->is_string()) e.eventId = it->get<std::string>();
      if (auto it = parsed->find("data"); it != parsed->end()) {
        e.data = *it;
        // Set for any value, JSON null included, so absent data can be told from null data.
        e.hasData = true;
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<engine::OrderedJson> FakeHostActivity::roleRecords() const {
  std::vector<engine::OrderedJson> out;
  for (const Call& c : requests(Code::kSubmitExtraData)) {
    auto parsed = engine::parseOrderedJson(c.text);
    // Text that does not parse gives a null entry, keeping one record for each request.
    out.push_back(parsed ? *parsed : engine::OrderedJson());
  }
  return out;
}
