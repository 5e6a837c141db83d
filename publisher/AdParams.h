#pragma once
// An advert status record: who reported it, which unit, what kind of advert and what happened.
// The bridge fills it from a type-14 answer ("android"); the mini-program ad units fill it too.
#include <string>

namespace OshSDK {

struct AdParams {
  // Kinds of advert.
  static constexpr int AD_TYPE_UNKNOW = 0;
  static constexpr int AD_TYPE_SPLASH = 1;
  static constexpr int AD_TYPE_BANNER = 2;
  static constexpr int AD_TYPE_INTERSTITIAL = 3;
  static constexpr int AD_TYPE_VIDEO = 4;
  static constexpr int AD_TYPE_NATIVEBIG = 5;
  static constexpr int AD_TYPE_FLOAT_ICON = 6;
  static constexpr int AD_TYPE_NATIVE_LUCENCY = 7;
  // What happened (there is no 503).
  static constexpr int AD_LOAD_SUCCESS = 501;
  static constexpr int AD_LOAD_FAILED = 502;
  static constexpr int AD_SHOW_SUCCESS = 504;
  static constexpr int AD_SHOW_FAILED = 505;
  static constexpr int AD_CLICK = 506;
  static constexpr int AD_CLOSE = 507;

  std::string platform;
  std::string adCode;
  std::string adSource;
  int adType = AD_TYPE_UNKNOW;
  int adStatus = 0;
  std::string error;
};

}  // namespace OshSDK
