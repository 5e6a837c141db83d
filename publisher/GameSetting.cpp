/*
 * Translates configured channel and analytics names into enum values and back for logging or
 * display. ApplyConfig is the way in: it runs the parsers straight on the public fields, relying
 * on them to write only on a match.
 */
#include "publisher/GameSetting.h"

#include <array>
#include <utility>

#include "core/GameConfig.h"
#include "engine/platform/log.h"

namespace {
// Read in both directions. The size must equal the number of rows: a spare slot would hold a null
// name, which ParseChannel would compare.
constexpr std::array<std::pair<const char*, GameSetting::ChannelType>, 5> kChannels{{
    {"Android", GameSetting::ChannelType::Android},
    {"Ios", GameSetting::ChannelType::Ios},
    {"WeiXin", GameSetting::ChannelType::WeiXin},
    {"TiKTok", GameSetting::ChannelType::TiKTok},
    {"NoAd", GameSetting::ChannelType::NoAd},
}};
}  // namespace

// Matching is exact, including case, and out keeps its old value on failure.
bool GameSetting::ParseChannel(const std::string& name, ChannelType& out) {
  for (const auto& [n, v] : kChannels) {
    if (name == n) {
      out = v;
      return true;
    }
  }
  return false;
}

bool GameSetting::ParseAnalytics(const std::string& name, AnalyticsType& out) {
  if (name == "NoAnalytics") {
    out = AnalyticsType::NoAnalytics;
    return true;
  }
  if (name == "GravityEngine") {
    out = AnalyticsType::GravityEngine;
    return true;
  }
  return false;
}

// A value outside the table comes back as its number, so 7 gives "7".
std::string GameSetting::ChannelName(ChannelType type) {
  for (const auto& [n, v] : kChannels)
    if (v == type) return n;
  return std::to_string(static_cast<int>(type));
}

void GameSetting::ApplyConfig(const GameConfig& config) {
  if (config.appChannelType && !ParseChannel(*config.appChannelType, appChannelType))
    engine::log::error("GameSetting: unknown channel " + *config.appChannelType);
  if (config.analyticsType && !ParseAnalytics(*config.analyticsType, analyticsType))
    engine::log::error("GameSetting: unknown analytics type " + *config.analyticsType);
}

void GameSetting::reflect(engine::Reflector& r) {
  r.field("appChannelType", appChannelType);
  r.field("analyticsType", analyticsType);
}
