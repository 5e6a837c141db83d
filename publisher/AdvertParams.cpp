/*
 * Turns the advert configuration document into an AdvertParams value. Parse handles the text and
 * passes the document to FromJson, which walks it with a small Reader: one Reader for the top
 * level and one more for each nested record. A Reader call names a key and a destination field,
 * and the field's C++ type decides which JSON type is accepted. Only text that is not JSON, or a
 * top level that is not an object, gives an error; problems further down leave the defaults from
 * the header in place.
 */
#include "publisher/AdvertParams.h"

#include <cstdint>

namespace OshSDK {

namespace {

// Reads members of one object, keeping defaults for members that are missing or of another type.
class Reader {
 public:
  // Keeps a reference, not a copy, so the document must outlive the Reader and those made by
  // sub().
  explicit Reader(const engine::Json& o) : o_(o) {}
  // The three overloads are chosen by the type of `out`. As it is a non-const reference no
  // conversion can happen, and changing a field's type in the header also changes which JSON
  // values it accepts.
  void operator()(const char* key, int& out) const {
    const engine::Json* v = find(key);
    // Integers only: 3.0 and "3" are both left out and the field keeps its default.
    if (v && v->is_number_integer()) {
      const auto n = v->get<int64_t>();
      // Read as 64 bits first so that the range can be checked before narrowing: 2147483648 is one
      // above INT32_MAX, so it is ignored and not wrapped to a negative number.
      if (n >= INT32_MIN && n <= INT32_MAX) out = static_cast<int>(n);
    }
  }
  void operator()(const char* key, bool& out) const {
    const engine::Json* v = find(key);
    // Numbers do not count as switches: 1 or 0 leaves the default.
    if (v && v->is_boolean()) out = v->get<bool>();
  }
  void operator()(const char* key, std::string& out) const {
    const engine::Json* v = find(key);
    if (v && v->is_string()) out = v->get<std::string>();
  }
  // The nested object, or an empty one.
  Reader sub(const char* key) const {
    const engine::Json* v = find(key);
    // Static because the returned Reader refers to it after this function has ended; a local
    // object would leave that reference dangling. Every lookup in it misses, so a missing record
    // needs no special case in FromJson.
    static const engine::Json empty = engine::Json::object();
    return Reader(v && v->is_object() ? *v : empty);
  }

 private:
  const engine::Json* find(const char* key) const {
    // The constructor takes any JSON value, so a non-object is treated as having no members.
    if (!o_.is_object()) return nullptr;
    auto it = o_.find(key);
    // Points into the document; nothing is copied until an overload has accepted the type.
    return it == o_.end() ? nullptr : &*it;
  }
  const engine::Json& o_;
};

}  // namespace

// Fills a default AdvertParams record by record. Each record has its own block so that `s` and `c`
// can be reused without a line reading from one record and writing to another. A field added to
// the header stays at its default until it also gets a line here.
engine::Result<AdvertParams> AdvertParams::FromJson(const engine::Json& document) {
  // The only check that refuses the document. An empty object passes and yields all defaults.
  if (!document.is_object()) return engine::Error{"advert configuration is not a JSON object"};
  AdvertParams p;
  Reader r(document);
  {
    Reader s = r.sub("adIntersControl");
    auto& c = p.adIntersControl;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    s("startNum", c.startNum); s("intervalNum", c.intervalNum); s("intervalTime", c.intervalTime);
  }
  {
    Reader s = r.sub("adInoutControlEntity");
    auto& c = p.adInoutControlEntity;
    s("channelId", c.channelId); s("enableSwitch", c.enableSwitch); s("popupType", c.popupType);
    s("intervalNum", c.intervalNum); s("intervalTime", c.intervalTime); s("intersRatio", c.intersRatio);
    s("nativeIntersRatio", c.nativeIntersRatio); s("nativeSplashRatio", c.nativeSplashRatio);
    s("splashAdvertRatio", c.splashAdvertRatio);
  }
  // Read with `r`, as this switch sits at the top level of the document and not in a record.
  r("advertSwitch", p.advertSwitch);
  {
    // Some keys here, such as nativeIntersSwitch and nativeSplashSwitch, occur again under
    // adSwitch. They are separate fields, and neither value is copied to the other.
    Reader s = r.sub("adDynamicNativeInters");
    auto& c = p.adDynamicNativeInters;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    s("nativePasterSwitch", c.nativePasterSwitch); s("nativePasterMostNumber", c.nativePasterMostNumber);
    s("nativePasterBigPicStyle", c.nativePasterBigPicStyle); s("nativeIntersSwitch", c.nativeIntersSwitch);
    s("nativeIntersStartNumber", c.nativeIntersStartNumber); s("nativeIntersIntervalTime", c.nativeIntersIntervalTime);
    s("nativeIntersMaxNumber", c.nativeIntersMaxNumber); s("nativePasterMaskSwitch", c.nativePasterMaskSwitch);
    s("nativePasterHeightRatio", c.nativePasterHeightRatio); s("nativePasterStartNumber", c.nativePasterStartNumber);
    s("nativePasterIntervalTime", c.nativePasterIntervalTime);
    s("nativeIntersRandomStyleSwitch", c.nativeIntersRandomStyleSwitch);
    s("nativeIntersIntervalNumber", c.nativeIntersIntervalNumber);
    s("nativePasterIntervalNumber", c.nativePasterIntervalNumber); s("nativeLucencySwitch", c.nativeLucencySwitch);
    s("nativeLucencyMaskSwitch", c.nativeLucencyMaskSwitch); s("nativeLucencyStartNumber", c.nativeLucencyStartNumber);
    s("nativeLucencyMaxNumber", c.nativeLucencyMaxNumber); s("nativeLucencyIntervalTime", c.nativeLucencyIntervalTime);
    s("nativeLucencyIntervalNumber", c.nativeLucencyIntervalNumber);
    s("nativeLucencyHeightRatio", c.nativeLucencyHeightRatio); s("nativeSplashSwitch", c.nativeSplashSwitch);
    s("nativeSplashStartNumber", c.nativeSplashStartNumber); s("nativeSplashMaxNumber", c.nativeSplashMaxNumber);
    s("nativeSplashIntervalTime", c.nativeSplashIntervalTime);
    s("nativeSplashIntervalNumber", c.nativeSplashIntervalNumber);
  }
  {
    Reader s = r.sub("adCombineControl");
    auto& c = p.adCombineControl;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    s("enableSwitch", c.enableSwitch); s("intersRatio", c.intersRatio); s("nativeIntersRatio", c.nativeIntersRatio);
    s("intersVideoRatio", c.intersVideoRatio); s("splashAdvertRatio", c.splashAdvertRatio);
    s("incentiveVideoRatio", c.incentiveVideoRatio);
  }
  {
    Reader s = r.sub("adCombineDelayed");
    auto& c = p.adCombineDelayed;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    s("delayedSwitch", c.delayedSwitch); s("ejectionTime", c.ejectionTime); s("ejectionInterval", c.ejectionInterval);
    s("ejectionEndTime", c.ejectionEndTime);
  }
  {
    Reader s = r.sub("adVirtualKeyControl");
    s("virtualKeySwitch", p.adVirtualKeyControl.virtualKeySwitch);
    s("virtualProbability", p.adVirtualKeyControl.virtualProbability);
  }
  {
    Reader s = r.sub("adSwitch");
    auto& c = p.adSwitch;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    s("bannerSwitch", c.bannerSwitch); s("intersSwitch", c.intersSwitch); s("splashSwitch", c.splashSwitch);
    s("videoSwitch", c.videoSwitch); s("nativeBannerSwitch", c.nativeBannerSwitch);
    s("nativeIntersSwitch", c.nativeIntersSwitch); s("nativeBigSwitch", c.nativeBigSwitch);
    s("intersVideoSwitch", c.intersVideoSwitch); s("floatSwitch", c.floatSwitch);
    s("disableRealnameSwitch", c.disableRealnameSwitch); s("jumpRealnameSwitch", c.jumpRealnameSwitch);
    s("rebootSkipLoginSwitch", c.rebootSkipLoginSwitch); s("nativeLucencyAdvertSwitch", c.nativeLucencyAdvertSwitch);
    s("nativeSplashSwitch", c.nativeSplashSwitch); s("customSwitch", c.customSwitch);
  }
  r("ip", p.ip);
  {
    Reader s = r.sub("adBannerControl");
    auto& c = p.adBannerControl;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    // `priority` is a string field between integer ones, so a bare number sent for it is ignored.
    s("refreshRate", c.refreshRate); s("loadIntervalTime", c.loadIntervalTime); s("priority", c.priority);
    s("maxCloseNum", c.maxCloseNum);
  }
  {
    Reader s = r.sub("adIncentiveVideoControl");
    auto& c = p.adIncentiveVideoControl;
    s("id", c.id); s("channelId", c.channelId); s("configType", c.configType); s("configTypeValue", c.configTypeValue);
    s("enableSwitch", c.enableSwitch); s("startNum", c.startNum); s("intervalTime", c.intervalTime);
    s("limitNum", c.limitNum);
  }
  {
    Reader s = r.sub("adReturnKeyControl");
    s("returnKeySwitch", p.adReturnKeyControl.returnKeySwitch);
    s("returnProbability", p.adReturnKeyControl.returnProbability);
    s("popupType", p.adReturnKeyControl.popupType);
  }
  {
    Reader s = r.sub("advertIdMini");
    auto& c = p.advertIdMini;
    // The id lists are stored as received; nothing here splits them or checks the single ids.
    s("channelId", c.channelId); s("enableSwitch", c.enableSwitch); s("bannerAdvertId", c.bannerAdvertId);
    s("intersAdvertId", c.intersAdvertId); s("incentiveVideoAdvertId", c.incentiveVideoAdvertId);
    s("nativeBannerAdvertId", c.nativeBannerAdvertId); s("nativeIntersAdvertId", c.nativeIntersAdvertId);
    s("nativeBigPictureAdvertId", c.nativeBigPictureAdvertId); s("floatIconAdvertId", c.floatIconAdvertId);
  }
  return p;
}

engine::Result<AdvertParams> AdvertParams::Parse(const std::string& text) {
  auto parsed = engine::parseJson(text);
  // Syntax errors get their own prefix and the parser's message, which tells them apart from valid
  // JSON of the wrong shape, such as "[]", refused by FromJson.
  if (!parsed) return engine::Error{"advert configuration is not JSON: " + parsed.error()};
  return FromJson(*parsed);
}

}  // namespace OshSDK
