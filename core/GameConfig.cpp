/*
 * Validates JSON text key by key into a set of optional settings and holds the one set the running
 * program uses. Load starts from an empty set and passes each layer's text to Overlay, which hands
 * every key to the matching Reader check. Overlay works on a copy and assigns it back after the
 * last key has passed, so a failure at any key leaves the earlier values whole. Load returns its
 * result without touching the shared instance, which changes when SetCurrent is called. ToJson
 * goes the other way and writes out the fields that hold a value.
 */
#include "core/GameConfig.h"

#include <functional>
#include <map>

#include "engine/platform/file_system.h"

namespace {

using engine::Json;

// Shortens a value for an error message: text over 60 bytes is cut to 57 and "..." is added, so
// the result is again 60 bytes at most.
std::string describe(const Json& v) {
  std::string s = v.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Checks one value at a time for Overlay. Each check writes its output as the last step before
// returning true, so a refused value leaves the field as it was and the reason in `error`.
struct Reader {
  std::string origin;
  std::string error;

  // Returns false in every case, which lets a check record the reason and give its verdict in one
  // return statement.
  bool fail(const std::string& key, const std::string& why) {
    error = origin + ": " + key + ": " + why;
    return false;
  }

  template <class E>
  bool enumeration(const std::string& key, const Json& v, std::optional<E>& out,
                   bool (*parse)(std::string_view, E&), std::initializer_list<std::string_view> names) {
    // The names serve only the error text, joined as "None, CD, AD"; `parse` decides what is
    // accepted. A new enumerator therefore has to be added to both the parser and the caller's
    // list.
    std::string list;
    for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    // The type test comes first because get_ref to a string below needs a value that really holds
    // one.
    if (!v.is_string()) return fail(key, describe(v) + " is not a name (one of " + list + ")");
    E value{};
    if (!parse(v.get_ref<const std::string&>(), value)) {
      return fail(key, describe(v) + " is not one of " + list);
    }
    out = value;
    return true;
  }

  // For settings kept as text instead of an enumeration: the value must equal one of the allowed
  // names exactly, case included. Here, unlike in enumeration, the list itself is the test.
  bool names(const std::string& key, const Json& v, std::optional<std::string>& out,
             std::initializer_list<std::string_view> allowed) {
    std::string list;
    for (auto n : allowed) list += (list.empty() ? "" : ", ") + std::string(n);
    if (v.is_string()) {
      for (auto n : allowed) {
        if (v.get_ref<const std::string&>() == n) {
          out = std::string(n);
          return true;
        }
      }
    }
    return fail(key, describe(v) + " is not one of " + list);
  }

  bool integer(const std::string& key, const Json& v, std::optional<int>& out) {
    if (!v.is_number_integer()) return fail(key, describe(v) + " is not an integer");
    // Read at 64 bits so that the range can be tested before narrowing: 3000000000 is above
    // INT32_MAX and is refused, where a direct cast would have changed its value.
    const auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return fail(key, describe(v) + " is out of range");
    out = static_cast<int>(n);
    return true;
  }

  static bool isWeb(const std::string& a) { return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0; }

  // "" or an http(s) address ending in "/" (a base that paths are appended to).
  bool address(const std::string& key, const Json& v, std::optional<std::string>& out) {
    if (!v.is_string()) return fail(key, describe(v) + " is not a text");
    const std::string& a = v.get_ref<const std::string&>();
    if (!a.empty() && (!isWeb(a) || a.back() != '/'))
      return fail(key, describe(v) + " is neither \"\" nor an http(s) address ending in \"/\"");
    out = a;
    return true;
  }

  // "" or an http(s) address (a page).
  bool page(const std::string& key, const Json& v, std::optional<std::string>& out) {
    if (!v.is_string()) return fail(key, describe(v) + " is not a text");
    const std::string& a = v.get_ref<const std::string&>();
    if (!a.empty() && !isWeb(a)) return fail(key, describe(v) + " is neither \"\" nor an http(s) address");
    out = a;
    return true;
  }

  bool texts(const std::string& key, const Json& v, std::optional<std::vector<std::string>>& out) {
    if (!v.is_array()) return fail(key, describe(v) + " is not a list of texts");
    // Collected aside and moved out after the last element, so one bad element does not leave half
    // a list behind. An empty array passes and gives a list that is set but empty, which is not
    // the same as an absent key.
    std::vector<std::string> list;
    for (const Json& e : v) {
      if (!e.is_string()) return fail(key, describe(e) + " in the list is not a text");
      list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return true;
  }
};

// Member-wise merge: objects merge recursively, everything else replaces.
void merge(Json& into, const Json& from) {
  // Both arguments must be objects. With {"a":{"x":1}} below and {"a":{"y":2}} above, the result
  // is {"a":{"x":1,"y":2}}; an array is replaced whole, and a null is stored as a null and does
  // not remove the key.
  for (auto it = from.begin(); it != from.end(); ++it) {
    // contains is asked before the index operator because indexing a missing key would insert it.
    if (it.value().is_object() && into.contains(it.key()) && into[it.key()].is_object()) {
      merge(into[it.key()], it.value());
    } else {
      into[it.key()] = it.value();
    }
  }
}

// Built at first use. SetCurrent assigns into this same object, so a reference obtained earlier
// from Current stays valid but shows the new values afterwards.
GameConfig& current() {
  static GameConfig c;
  return c;
}

}  // namespace

engine::Status GameConfig::Overlay(std::string_view text, std::string_view origin) {
  auto parsed = engine::parseJson(text);
  if (!parsed) return engine::Error{std::string(origin) + ": " + parsed.error()};
  const Json& doc = *parsed;
  if (!doc.is_object()) return engine::Error{std::string(origin) + ": the configuration must be one JSON object"};

  // All changes, the fakeHost merge included, go to this copy. Returning early on an error simply
  // drops it.
  GameConfig next = *this;
  Reader r{std::string(origin), {}};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    bool ok;
    if (key == "logType") {
      ok = r.enumeration<LogType>(key, v, next.logType, &ParseLogType,
                                  {"None", "All", "Log", "Warning", "Error", "LogAndError", "LogAndWarning",
                                   "WarningAndError"});
    } else if (key == "loadType") {
      // ParseEnum is overloaded, and the explicit template argument fixes the function pointer
      // type that selects the right overload.
      ok = r.enumeration<ResourcesLoadType>(key, v, next.loadType, &ParseEnum, {"Fennet", "AB_Local", "AB_NetWork"});
    } else if (key == "adType") {
      ok = r.enumeration<AdType>(key, v, next.adType, &ParseEnum, {"None", "CD", "AD"});
    } else if (key == "loginType") {
      ok = r.enumeration<LoginType>(key, v, next.loginType, &ParseEnum, {"None", "OshSDK"});
    } else if (key == "language_Type") {
      ok = r.enumeration<Language_Type>(key, v, next.language_Type, &ParseEnum,
                                        {"Simplified", "Traditional", "English", "Korean"});
    } else if (key == "_appDomain") {
      ok = r.enumeration<App_Domain_Type>(key, v, next._appDomain, &ParseEnum, {"Lan", "OshSDK"});
    } else if (key == "_defaultABPackage") {
      ok = r.texts(key, v, next._defaultABPackage);
    } else if (key == "_appVer") {
      ok = r.integer(key, v, next._appVer);
    } else if (key == "_ADCoolTime") {
      ok = r.integer(key, v, next._ADCoolTime);
    } else if (key == "_spritedirs") {
      ok = r.texts(key, v, next._spritedirs);
    } else if (key == "lanAppDomain") {
      ok = r.address(key, v, next.lanAppDomain);
    } else if (key == "oshSDKAppDomain") {
      ok = r.address(key, v, next.oshSDKAppDomain);
    } else if (key == "appChannelType") {
      ok = r.names(key, v, next.appChannelType, {"Android", "Ios", "WeiXin", "TiKTok", "NoAd"});
    } else if (key == "analyticsType") {
      ok = r.names(key, v, next.analyticsType, {"NoAnalytics", "GravityEngine"});
    } else if (key == "pageStorageUrl") {
      ok = r.address(key, v, next.pageStorageUrl);
    } else if (key == "videoSiteUrl") {
      ok = r.page(key, v, next.videoSiteUrl);
    } else if (key == "chatGroupUrl") {
      ok = r.page(key, v, next.chatGroupUrl);
    } else if (key == "shortVideoUrl") {
      ok = r.page(key, v, next.shortVideoUrl);
    } else if (key == "microBlogUrl") {
      ok = r.page(key, v, next.microBlogUrl);
    } else if (key == "fakeHost") {
      // fail returns false, so this one expression both records the error and clears `ok`.
      ok = v.is_object() || r.fail(key, describe(v) + " is not an object");
      if (ok) merge(next.fakeHost, v);
    } else {
      ok = r.fail(key, "unknown key");
    }
    // Stops at the first bad key, so a text with several mistakes reports one of them per attempt.
    if (!ok) return engine::Error{r.error};
  }
  *this = std::move(next);
  return {};
}

engine::Result<GameConfig> GameConfig::Load(const std::string& contentDir, const std::string& overlayFile) {
  GameConfig config;
  engine::FileSystem& files = engine::fs();
  if (!contentDir.empty()) {
    const std::string base = contentDir + "/game.json";
    // A missing base file is skipped silently, while one that exists but cannot be read or parsed
    // ends the load.
    if (files.isFile(base)) {
      auto text = files.readAll(base);
      if (!text) return engine::Error{base + ": " + text.error()};
      if (auto s = config.Overlay(*text, base); !s) return engine::Error{s.error()};
    }
  }
  // There is no isFile test here, so a path that cannot be read becomes an error instead of being
  // passed over.
  if (!overlayFile.empty()) {
    auto text = files.readAll(overlayFile);
    if (!text) return engine::Error{overlayFile + ": " + text.error()};
    if (auto s = config.Overlay(*text, overlayFile); !s) return engine::Error{s.error()};
  }
  return config;
}

const GameConfig& GameConfig::Current() { return current(); }

void GameConfig::SetCurrent(GameConfig config) { current() = std::move(config); }

Json GameConfig::ToJson() const {
  Json out = Json::object();
  // Each test asks whether the optional holds a value, not whether that value is empty or zero: an
  // `_appVer` of 0 and a `lanAppDomain` of "" are both written.
  if (logType) out["logType"] = LogTypeName(*logType);
  if (loadType) out["loadType"] = EnumName(*loadType);
  if (adType) out["adType"] = EnumName(*adType);
  if (loginType) out["loginType"] = EnumName(*loginType);
  if (language_Type) out["language_Type"] = EnumName(*language_Type);
  if (_appDomain) out["_appDomain"] = EnumName(*_appDomain);
  if (_defaultABPackage) out["_defaultABPackage"] = *_defaultABPackage;
  if (_appVer) out["_appVer"] = *_appVer;
  if (_ADCoolTime) out["_ADCoolTime"] = *_ADCoolTime;
  if (_spritedirs) out["_spritedirs"] = *_spritedirs;
  if (lanAppDomain) out["lanAppDomain"] = *lanAppDomain;
  if (oshSDKAppDomain) out["oshSDKAppDomain"] = *oshSDKAppDomain;
  if (appChannelType) out["appChannelType"] = *appChannelType;
  if (analyticsType) out["analyticsType"] = *analyticsType;
  if (pageStorageUrl) out["pageStorageUrl"] = *pageStorageUrl;
  if (videoSiteUrl) out["videoSiteUrl"] = *videoSiteUrl;
  if (chatGroupUrl) out["chatGroupUrl"] = *chatGroupUrl;
  if (shortVideoUrl) out["shortVideoUrl"] = *shortVideoUrl;
  if (microBlogUrl) out["microBlogUrl"] = *microBlogUrl;
  // fakeHost is not optional, so emptiness stands for unset here and an empty object in the input
  // does not reappear in the output.
  if (!fakeHost.empty()) out["fakeHost"] = fakeHost;
  return out;
}
