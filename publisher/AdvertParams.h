/*
 * Plain value types for the advert settings, with AdvertParams holding one of each record by
 * value. Parse takes text and hands the document to FromJson, and the result is a self-contained
 * copy that does not refer back to the JSON. The member initialisers are the fallback for whatever
 * the document leaves out: switches off, numbers zero, texts empty. A new field therefore needs an
 * initialiser here if it is a number or a switch, and a matching line in FromJson.
 */
#pragma once
// The mini-program advert server's configuration document. Every key is the field name; nested
// records are objects. Reading is lenient: a missing member, or one of the wrong JSON type, keeps
// its default, so a partial document still configures what it names.
#include <string>

#include "engine/platform/json.h"
#include "engine/platform/result.h"

namespace OshSDK {

// The id, channelId, configType and configTypeValue group recurs in several records. Each copy is
// read from its own nested object, so the values may differ between records.
struct AdIntersControl {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  int startNum = 0, intervalNum = 0, intervalTime = 0;
};

// Unlike most records here it has no id and no configType pair, only the channel.
struct AdInoutControlEntity {
  int channelId = 0;
  bool enableSwitch = false;
  std::string popupType;
  int intervalNum = 0, intervalTime = 0, intersRatio = 0, nativeIntersRatio = 0, nativeSplashRatio = 0,
      splashAdvertRatio = 0;
};

// Four families of settings share this record, told apart by prefix: nativePaster, nativeInters,
// nativeLucency and nativeSplash. The names are not uniform: the paster limit is MostNumber where
// the others use MaxNumber, and the spelling has to match the JSON key.
struct AdDynamicNativeInters {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  bool nativePasterSwitch = false;
  int nativePasterMostNumber = 0;
  std::string nativePasterBigPicStyle;
  bool nativeIntersSwitch = false;
  int nativeIntersStartNumber = 0, nativeIntersIntervalTime = 0, nativeIntersMaxNumber = 0;
  bool nativePasterMaskSwitch = false;
  int nativePasterHeightRatio = 0, nativePasterStartNumber = 0, nativePasterIntervalTime = 0;
  bool nativeIntersRandomStyleSwitch = false;
  int nativeIntersIntervalNumber = 0, nativePasterIntervalNumber = 0;
  bool nativeLucencySwitch = false, nativeLucencyMaskSwitch = false;
  int nativeLucencyStartNumber = 0, nativeLucencyMaxNumber = 0, nativeLucencyIntervalTime = 0,
      nativeLucencyIntervalNumber = 0, nativeLucencyHeightRatio = 0;
  bool nativeSplashSwitch = false;
  int nativeSplashStartNumber = 0, nativeSplashMaxNumber = 0, nativeSplashIntervalTime = 0,
      nativeSplashIntervalNumber = 0;
};

// The ratios are independent integers; reading neither limits them nor checks their sum.
struct AdCombineControl {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  bool enableSwitch = false;
  int intersRatio = 0, nativeIntersRatio = 0, intersVideoRatio = 0, splashAdvertRatio = 0, incentiveVideoRatio = 0;
};

struct AdCombineDelayed {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  bool delayedSwitch = false;
  int ejectionTime = 0, ejectionInterval = 0, ejectionEndTime = 0;
};

struct AdVirtualKeyControl {
  bool virtualKeySwitch = false;
  bool virtualProbability = false;
};

// Every switch starts off, so a document without an adSwitch object leaves all of them false.
struct AdSwitch {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  bool bannerSwitch = false, intersSwitch = false, splashSwitch = false, videoSwitch = false,
       nativeBannerSwitch = false, nativeIntersSwitch = false, nativeBigSwitch = false, intersVideoSwitch = false,
       floatSwitch = false, disableRealnameSwitch = false, jumpRealnameSwitch = false,
       rebootSkipLoginSwitch = false, nativeLucencyAdvertSwitch = false, nativeSplashSwitch = false,
       customSwitch = false;
};

struct AdBannerControl {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  int refreshRate = 0, loadIntervalTime = 0;
  std::string priority;
  int maxCloseNum = 0;
};

struct AdIncentiveVideoControl {
  std::string id;
  int channelId = 0, configType = 0;
  std::string configTypeValue;
  bool enableSwitch = false;
  int startNum = 0, intervalTime = 0, limitNum = 0;
};

// popupType is text here as in AdInoutControlEntity; a numeric value in the document leaves it
// empty.
struct AdReturnKeyControl {
  bool returnKeySwitch = false;
  int returnProbability = 0;
  std::string popupType;
};

struct AdvertIdMini {
  int channelId = 0;
  bool enableSwitch = false;
  // Each a list of advert unit ids separated by ";".
  std::string bannerAdvertId, intersAdvertId, incentiveVideoAdvertId, nativeBannerAdvertId, nativeIntersAdvertId,
      nativeBigPictureAdvertId, floatIconAdvertId;
};

// A default-constructed value equals the result of reading an empty object.
struct AdvertParams {
  AdIntersControl adIntersControl;
  AdInoutControlEntity adInoutControlEntity;
  bool advertSwitch = false;
  AdDynamicNativeInters adDynamicNativeInters;
  AdCombineControl adCombineControl;
  AdCombineDelayed adCombineDelayed;
  AdVirtualKeyControl adVirtualKeyControl;
  AdSwitch adSwitch;
  std::string ip;
  AdBannerControl adBannerControl;
  AdIncentiveVideoControl adIncentiveVideoControl;
  AdReturnKeyControl adReturnKeyControl;
  AdvertIdMini advertIdMini;

  // From a JSON object; an error when the text is not JSON or not an object.
  static engine::Result<AdvertParams> FromJson(const engine::Json& document);
  // For raw text; use FromJson when the document is already parsed.
  static engine::Result<AdvertParams> Parse(const std::string& text);
};

}  // namespace OshSDK
