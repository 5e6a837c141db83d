/*
 * Turns channel calls into calls on one host activity and keeps their failures away from the
 * caller. Actions go through request(), which returns nothing; questions go through the query()
 * template, shared by queryBool() and the two number queries. Both paths check the activity, catch
 * exceptions and log a returned error the same way.
 */
#include "publisher/OshSDKInterfaceAndroid.h"

#include <exception>

#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace {
constexpr const char* kNoActivity = "no host activity";
}

OshSDKInterfaceAndroid::OshSDKInterfaceAndroid() : jo(HostActivity::Current()) {}

std::string OshSDKInterfaceAndroid::EventText(const std::string& eventId, const std::string& eventData) {
  // EventText("start", "{\"a\":1}") gives {"eventId":"start","data":{"a":1}}; with abc as the data
  // it gives {"eventId":"start","data":"abc"}.
  engine::OrderedJson j = engine::OrderedJson::object();
  j["eventId"] = eventId;
  if (!eventData.empty()) {
    auto parsed = engine::parseOrderedJson(eventData);
    if (parsed) {
      j["data"] = std::move(*parsed);
    } else {
      engine::log::warning("analytics data of " + eventId + " is not JSON; sent as text");
      j["data"] = eventData;
    }
  }
  return engine::dumpJson(j);
}

std::string OshSDKInterfaceAndroid::PositionText(float posx, float posy) {
  engine::OrderedJson j = engine::OrderedJson::object();
  j["PosX"] = posx;
  j["PosY"] = posy;
  return engine::dumpJson(j);
}

void OshSDKInterfaceAndroid::request(int code, const std::string& text) {
  if (!jo) {
    engine::log::error("ReciveMessageFromFennet " + std::to_string(code) + " failed: " + kNoActivity);
    return;
  }
  // Collects the outcome, so a returned error and a thrown exception end in the same log line.
  engine::Status s;
  try {
    s = jo->ReciveMessageFromFennet(code, text);
  } catch (const std::exception& e) {
    s = engine::Error{e.what()};
  } catch (...) {
    s = engine::Error{"unknown exception"};
  }
  if (!s) engine::log::error("ReciveMessageFromFennet " + std::to_string(code) + " failed: " + s.error());
}

namespace {
// One query of the host: its answer, or the fallback after logging why it failed.
template <class T, class Call>
T query(HostActivity* host, const std::string& method, T fallback, Call call) {
  if (!host) {
    engine::log::error(method + " failed: " + kNoActivity);
    return fallback;
  }
  std::string failure;
  try {
    // A value returns at once; an error or an exception fills `failure` and falls through to the
    // shared log line and the fallback.
    engine::Result<T> r = call(*host);
    if (r) return *r;
    failure = r.error();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  engine::log::error(method + " failed: " + failure);
  return fallback;
}
}  // namespace

bool OshSDKInterfaceAndroid::queryBool(const std::string& method) {
  // The lambda runs before query() returns, so it may hold `method` by reference.
  return query<bool>(jo.get(), method, false, [&](HostActivity& h) { return h.CallBool(method); });
}

int OshSDKInterfaceAndroid::requestChannelValue() {
  const std::string method = "requestChannelValue";
  return query<int>(jo.get(), method, 0, [&](HostActivity& h) { return h.CallInt(method); });
}

int64_t OshSDKInterfaceAndroid::getNewTime() {
  const std::string method = "getNewTime";
  return query<int64_t>(jo.get(), method, 0, [&](HostActivity& h) { return h.CallLong(method); });
}
