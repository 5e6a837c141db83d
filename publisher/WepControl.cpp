/*
 * Turns JSON advert settings into switches, weights and id lists, then creates and drives the ad
 * units. analysisWepControlData fills the fields and calls Init, which asks wepManageAd for a unit
 * of each enabled kind and starts it. Units read the id lists back through Instance() while
 * starting, so the lists must be complete by then, and the provider must be set. Afterwards the
 * flag, show and hide methods look units up in units_: flags report the loaded state, shows test
 * the switch, and hides test neither.
 */
#include "publisher/WepControl.h"

#include <array>
#include <utility>

#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"

namespace OshSDK {

namespace {
// Splits at ';' and drops empty pieces: "a;;b;" gives "a" and "b", and an empty text gives an
// empty list. Spaces are kept as part of an id.
std::vector<std::string> splitIds(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    // After the last piece this becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return out;
}

const char* truth(bool b) { return b ? "True" : "False"; }
}  // namespace

// Made on first use. Reset destroys the object, so a pointer obtained here must not be kept across
// it; the next call starts again from default values.
WepControl* WepControl::Instance() {
  if (!instance_) instance_ = std::make_unique<WepControl>();
  return instance_.get();
}

void WepControl::Reset() { instance_.reset(); }

void WepControl::analysisWepControlData(const std::string& jsonstr) {
  engine::log::info(TAG + "WepControl");
  // An empty or unparsable text leaves all settings as they were and makes no unit.
  if (jsonstr.empty()) return;
  auto parsed = AdvertParams::Parse(jsonstr);
  if (!parsed) {
    engine::log::error(TAG + parsed.error());
    return;
  }
  // The parsed record is replaced even when its advertSwitch is off; the separate fields below
  // then keep their previous values and Init is not called.
  advertParams = std::move(*parsed);
  const AdvertParams& p = advertParams;
  if (!p.advertSwitch) {
    engine::log::info("Adall--------No");
    return;
  }
  isAdSwitch = p.advertSwitch;
  splashSwitch = p.adSwitch.splashSwitch;
  nativeSplashSwitch = p.adSwitch.nativeSplashSwitch;
  bannerSwitch = p.adSwitch.bannerSwitch;
  nativeBannerSwitch = p.adSwitch.nativeBannerSwitch;
  intersSwitch = p.adSwitch.intersSwitch;
  intersVideoSwitch = p.adSwitch.intersVideoSwitch;
  nativeIntersSwitch = p.adSwitch.nativeIntersSwitch;
  nativeBigSwitch = p.adSwitch.nativeBigSwitch;
  videoSwitch = p.adSwitch.videoSwitch;
  floatSwitch = p.adSwitch.floatSwitch;
  nativeLucencySwitch = p.adSwitch.nativeLucencyAdvertSwitch;
  customSwitch = p.adSwitch.customSwitch;
  refreshRate = p.adBannerControl.refreshRate;
  loadIntervalTime = p.adBannerControl.loadIntervalTime;
  priority = p.adBannerControl.priority;
  bannermaxCloseNum = p.adBannerControl.maxCloseNum;
  interstStartNum = p.adIntersControl.startNum;
  interstIntervalNum = p.adIntersControl.intervalNum;
  interstIntervalTime = p.adIntersControl.intervalTime;
  interstEnableSwitch = p.adCombineControl.enableSwitch;
  intersRatio = p.adCombineControl.intersRatio;
  nativeIntersRatio = p.adCombineControl.nativeIntersRatio;
  intersVideoRatio = p.adCombineControl.intersVideoRatio;
  incentiveVideoRatio = p.adCombineControl.incentiveVideoRatio;
  splashAdvertRatio = p.adCombineControl.splashAdvertRatio;
  delayedSwitch = p.adCombineDelayed.delayedSwitch;
  ejectionTime = p.adCombineDelayed.ejectionTime;
  ejectionEndTime = p.adCombineDelayed.ejectionEndTime;
  ejectionInterval = p.adCombineDelayed.ejectionInterval;
  videoEnableSwitch = p.adIncentiveVideoControl.enableSwitch;
  videoStartNum = p.adIncentiveVideoControl.startNum;
  videolimitNum = p.adIncentiveVideoControl.limitNum;
  videoIntervalTime = p.adIncentiveVideoControl.intervalTime;
  const AdvertIdMini& ids = p.advertIdMini;
  // Pairs each id text with the list it fills. The size must equal the number of rows: a surplus
  // entry would hold null pointers, which the loop dereferences.
  std::array<std::pair<const std::string*, std::vector<std::string>*>, 7> lists{{
      {&ids.bannerAdvertId, &bannerAdvertId},
      {&ids.intersAdvertId, &intersAdvertId},
      {&ids.incentiveVideoAdvertId, &incentiveVideoAdvertId},
      {&ids.nativeBannerAdvertId, &nativeBannerAdvertId},
      {&ids.nativeIntersAdvertId, &nativeIntersAdvertId},
      {&ids.nativeBigPictureAdvertId, &nativeBigPictureAdvertId},
      {&ids.floatIconAdvertId, &floatIconAdvertId},
  }};
  for (auto& [text, list] : lists) {
    *list = splitIds(*text);
    // Shuffled before Init because each unit copies the list in its final order and rotates
    // through it from there.
    shuffleIds(*list);
  }
  Init();
}

void WepControl::Init() {
  engine::log::info(std::string("InitAD--------->") + truth(isAdSwitch));
  if (!isAdSwitch) return;
  if (!wepManageAd) {
    engine::log::error(TAG + "no ad unit provider; no unit is made");
    return;
  }
  // Collected in a fixed order, which is also the order in which units are created and make their
  // first load.
  std::vector<int> kinds;
  if (splashSwitch) kinds.push_back(WepAdType::Splash);
  if (nativeSplashSwitch) kinds.push_back(WepAdType::NativeSplash);
  if (bannerSwitch) kinds.push_back(WepAdType::Banner);
  if (nativeBannerSwitch) kinds.push_back(WepAdType::NativeBanner);
  if (intersSwitch) kinds.push_back(WepAdType::Interst);
  if (intersVideoSwitch) kinds.push_back(WepAdType::InterstVideo);
  if (nativeIntersSwitch) kinds.push_back(WepAdType::NativeInterst);
  if (videoSwitch) {
    kinds.push_back(WepAdType::Reward);
    // The hidden video needs both switches, the same pair that showHiddenVideo tests.
    if (videoEnableSwitch) kinds.push_back(WepAdType::HiddenVideo);
  }
  if (nativeBigSwitch) kinds.push_back(WepAdType::NativeBig);
  if (floatSwitch) kinds.push_back(WepAdType::FloatIcon);
  if (nativeLucencySwitch) kinds.push_back(WepAdType::NativeLucency);
  for (int kind : kinds) {
    std::shared_ptr<WepAdInterface> u = wepManageAd->WepAd(kind);
    // A kind the platform lacks is skipped without stopping the others; its flag then reads false
    // and its show and hide calls do nothing.
    if (!u) {
      engine::log::warning(TAG + "the platform has no unit of kind " + std::to_string(kind));
      continue;
    }
    // Stored before Init, so a callback raised during the first load already finds the unit
    // through unit(). An earlier unit of the same kind is replaced.
    units_[kind] = u;
    u->Init(kind);
  }
}

// Null when the kind was never made, so callers test the result. The returned shared_ptr keeps the
// unit alive through the call even if the map entry changes meanwhile.
std::shared_ptr<WepAdInterface> WepControl::unit(int type) const {
  auto it = units_.find(type);
  return it == units_.end() ? nullptr : it->second;
}

// A missing unit counts as not ready. The switches are not consulted, so a true answer speaks only
// for the loaded state.
bool WepControl::flag(int type, const char* name) {
  auto u = unit(type);
  const bool ready = u && u->isLoad();
  engine::log::info(std::string(name) + "--------->" + truth(ready));
  return ready;
}

bool WepControl::getIntersFlag() { return flag(WepAdType::Interst, "getIntersFlag"); }
// Does nothing, without a log line, when the unit is missing or its switch is off. The loaded
// state is not tested here; getIntersFlag answers that.
void WepControl::showInterst() {
  if (auto u = unit(WepAdType::Interst); u && intersSwitch) u->show();
}
bool WepControl::getNativeIntersFlag() { return flag(WepAdType::NativeInterst, "getNativeIntersFlag"); }
void WepControl::showNativeInters() {
  if (auto u = unit(WepAdType::NativeInterst); u && nativeIntersSwitch) u->show();
}
bool WepControl::getIntersVideoFlag() { return flag(WepAdType::InterstVideo, "getIntersVideoFlag"); }
void WepControl::showIntersVideo() {
  if (auto u = unit(WepAdType::InterstVideo); u && intersVideoSwitch) u->show();
}
bool WepControl::getVideoFlag() { return flag(WepAdType::Reward, "getVideoFlag"); }
void WepControl::showReward() {
  if (auto u = unit(WepAdType::Reward); u && videoSwitch) u->show();
}
bool WepControl::getHiddenVideoFlag() { return flag(WepAdType::HiddenVideo, "getHiddenVideoFlag"); }
void WepControl::showHiddenVideo() {
  if (auto u = unit(WepAdType::HiddenVideo); u && videoSwitch && videoEnableSwitch) u->show();
}
bool WepControl::getBigNativeFlag() { return flag(WepAdType::NativeBig, "getBigNativeFlag"); }
void WepControl::showBigNative() {
  if (auto u = unit(WepAdType::NativeBig); u && nativeBigSwitch) u->show();
}
// Hiding ignores the switch, so an advert already on screen can still be taken down.
void WepControl::hideBigNative() {
  if (auto u = unit(WepAdType::NativeBig)) u->hide();
}
// Asks for a load without waiting for the unit's timer. loadAD still applies its failure limit, so
// a unit that has given up stays idle.
void WepControl::checkBigNative() {
  if (auto u = unit(WepAdType::NativeBig); u && !u->isLoad()) u->loadAD(WepAdType::NativeBig);
}
bool WepControl::getFloatIconFlag() { return flag(WepAdType::FloatIcon, "getFloatIconFlag"); }
// Uses the overload with a position; the base version of it does nothing, so a unit shown this way
// must override it.
void WepControl::showFloatIcon(float posx, float posy) {
  if (auto u = unit(WepAdType::FloatIcon); u && floatSwitch) u->show(posx, posy);
}
void WepControl::hideFloatIcon() {
  if (auto u = unit(WepAdType::FloatIcon)) u->hide();
}
bool WepControl::getNativeLucencyFlag() { return flag(WepAdType::NativeLucency, "getNativeLucencyFlag"); }
void WepControl::showNativeLucency(float posx, float posy) {
  if (auto u = unit(WepAdType::NativeLucency); u && nativeLucencySwitch) u->show(posx, posy);
}
void WepControl::hideNativeLucency() {
  if (auto u = unit(WepAdType::NativeLucency)) u->hide();
}
void WepControl::showSplash() {
  if (auto u = unit(WepAdType::Splash); u && splashSwitch) u->show();
}
void WepControl::showBnner() {
  if (auto u = unit(WepAdType::Banner); u && bannerSwitch) u->show();
}
void WepControl::hideBnner() {
  if (auto u = unit(WepAdType::Banner)) u->hide();
}

// Weighted draw over five kinds. With weights 30, 0, 70, 0, 0 the total is 100; a draw of 45 is
// not below 30 and becomes 15, the zero weight is skipped, and 15 is below 70, so "intersVideo" is
// returned.
std::string WepControl::getInterstControl() {
  const std::array<std::pair<const char*, int>, 5> candidates{{
      {"inters", intersRatio},
      {"nativeInters", nativeIntersRatio},
      {"intersVideo", intersVideoRatio},
      {"incentiveVideo", incentiveVideoRatio},
      {"splashAdvert", splashAdvertRatio},
  }};
  // Summed in 64 bits because five int weights can exceed the int range. Zero and negative weights
  // are left out here and in the second loop alike, which must agree for the draw to land
  // correctly.
  int64_t total = 0;
  for (const auto& [name, weight] : candidates)
    if (weight > 0) total += weight;
  // With no positive weight there is nothing to draw from, so the plain interstitial is the
  // answer.
  if (total <= 0) return "inters";
  // range takes ints, so a larger total is cut to INT32_MAX; the candidates at the end of the list
  // then lose some of their share.
  const int clamped = total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
  int draw = engine::randomLogic().range(0, clamped);
  for (const auto& [name, weight] : candidates) {
    if (weight <= 0) continue;
    if (draw < weight) return name;
    draw -= weight;
  }
  return "inters";
}

// Swaps each position with one drawn from the whole list, so ids are reordered but none is lost or
// repeated. An empty list never reaches range. The draws come from the same generator as
// getInterstControl, so changing their number shifts later results.
void WepControl::shuffleIds(std::vector<std::string>& ids) {
  const int n = static_cast<int>(ids.size());
  for (int i = 0; i < n; ++i) std::swap(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(engine::randomLogic().range(0, n))]);
}

// Wall-clock milliseconds, so a change of the system clock can move the value backwards.
int64_t WepControl::getTimeLong() { return engine::wallClock().millisSinceEpoch(); }

}  // namespace OshSDK
