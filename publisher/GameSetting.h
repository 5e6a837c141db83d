#pragma once
// The build's publisher channel and analytics backend, which choose the SDK's platform interface.
// Set once at start (from game.json's "appChannelType" and "analyticsType") and never changed.
//
//   if (GameSetting::Instance()->IsNoAd()) ...
//
// Without a GameSetting in the scene, Instance() logs an error and makes one with the defaults
// (Android, NoAnalytics).
#include <string>

#include "core/SceneSingleton.h"
#include "engine/ui/reflect.h"

class GameConfig;

class GameSetting : public SceneSingleton<GameSetting> {
 public:
  enum class ChannelType : int { Android = 0, Ios = 1, WeiXin = 2, TiKTok = 3, NoAd = 4 };
  enum class AnalyticsType : int { NoAnalytics = 0, GravityEngine = 1 };

  ChannelType appChannelType = ChannelType::Android;
  AnalyticsType analyticsType = AnalyticsType::NoAnalytics;

  bool IsAndroid() const { return appChannelType == ChannelType::Android; }
  bool IsIos() const { return appChannelType == ChannelType::Ios; }
  bool IsWeiXin() const { return appChannelType == ChannelType::WeiXin; }
  bool IsTiKTok() const { return appChannelType == ChannelType::TiKTok; }
  bool IsNoAd() const { return appChannelType == ChannelType::NoAd; }
  bool isGravityEngine() const { return analyticsType == AnalyticsType::GravityEngine; }

  // Copies the values the configuration sets (names already checked by GameConfig).
  void ApplyConfig(const GameConfig& config);

  static bool ParseChannel(const std::string& name, ChannelType& out);
  static bool ParseAnalytics(const std::string& name, AnalyticsType& out);
  static std::string ChannelName(ChannelType type);

  void reflect(engine::Reflector& r);
};
