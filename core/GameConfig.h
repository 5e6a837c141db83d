#pragma once
// The build configuration: the values a build places on GameDataManager, GameSetting and the iOS
// settings form, read from one flat JSON object "game.json" in the content folder, with the
// driver's --config FILE laid over it. The schema is in docs/config.md.
//
//   auto config = GameConfig::Load(contentDir, overlayPath);   // overlayPath "" = none
//   if (!config) { log::error(config.error()); exit(2); }
//   GameConfig::SetCurrent(*config);                          // before the scene wakes
//   if (auto t = GameConfig::Current().logType) ...           // unset = keep the component default
//
// Every key is optional; a key that is absent leaves the value of the layer below (in the end the
// component's own default). Enumerations are written by enumerator name. An unknown key, a value of
// the wrong type or an unknown name is an error naming the file and the key, and the configuration
// is then left as it was. `fakeHost` is an object whose members the publisher layer defines; layers
// are merged member by member (objects inside it merge the same way, other values are replaced).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuildConfigTypes.h"
#include "core/LogType.h"
#include "engine/platform/json.h"
#include "engine/platform/result.h"

class GameConfig {
 public:
  // ---- GameDataManager
  std::optional<LogType> logType;
  std::optional<ResourcesLoadType> loadType;
  std::optional<AdType> adType;
  std::optional<LoginType> loginType;
  std::optional<Language_Type> language_Type;
  std::optional<App_Domain_Type> _appDomain;
  std::optional<std::vector<std::string>> _defaultABPackage;
  std::optional<int> _appVer;
  std::optional<int> _ADCoolTime;
  std::optional<std::vector<std::string>> _spritedirs;
  // Game-server base addresses behind the two `_appDomain` choices: "" (no game server: every request
  // to it fails at once) or an http(s) address ending in "/".
  std::optional<std::string> lanAppDomain;
  std::optional<std::string> oshSDKAppDomain;
  // ---- GameSetting (enumerator names of its ChannelType and AnalyticsType)
  std::optional<std::string> appChannelType;  // "Android", "Ios", "WeiXin", "TiKTok", "NoAd"
  std::optional<std::string> analyticsType;   // "NoAnalytics", "GravityEngine"
  // ---- SettingIOSView, the iOS form of the settings: its web pages, "" for a link that is hidden.
  // The page storage base is "" or an http(s) address ending in "/" (the two agreement pages lie
  // under it); the four maker's pages are "" or http(s) addresses.
  std::optional<std::string> pageStorageUrl;
  std::optional<std::string> videoSiteUrl;
  std::optional<std::string> chatGroupUrl;
  std::optional<std::string> shortVideoUrl;
  std::optional<std::string> microBlogUrl;
  // ---- stand-in publisher host (members defined by the publisher layer)
  engine::Json fakeHost = engine::Json::object();

  // Lays the keys of one JSON object over these values. `origin` names the text in errors.
  engine::Status Overlay(std::string_view text, std::string_view origin);
  // Reads "<contentDir>/game.json" when it exists, then `overlayFile` when not empty (it must exist).
  static engine::Result<GameConfig> Load(const std::string& contentDir, const std::string& overlayFile);

  // The configuration of this run (defaults until SetCurrent).
  static const GameConfig& Current();
  static void SetCurrent(GameConfig config);

  // The object form of the values that are set (the same schema; for dumps and tests).
  engine::Json ToJson() const;
};
