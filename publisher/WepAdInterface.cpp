/*
 * Loads one ad unit from a rotating id list, tracks its state and reports its events. Init copies
 * the lists from WepControl, makes the first load and arms a timer; loadAD picks an id and calls
 * the virtual load. OnLoad, OnShow and OnClose then change isload and failnum, which decide
 * whether the next tick loads again. AdCallback and RewardCallBack pass results to the platform
 * interface's delegates.
 */
#include "publisher/WepAdInterface.h"

#include "engine/platform/log.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/HttpRequest.h"
#include "publisher/OshSDKManager.h"
#include "publisher/WepControl.h"

namespace OshSDK {

void WepAdInterface::Init(int type) {
  adtype = type;
  // The lists are copied, so the control must have filled them before this call; later changes
  // there do not reach this unit.
  WepControl* control = WepControl::Instance();
  bannerAdvertId = control->bannerAdvertId;
  intersAdvertId = control->intersAdvertId;
  incentiveVideoAdvertId = control->incentiveVideoAdvertId;
  nativeBannerAdvertId = control->nativeBannerAdvertId;
  nativeIntersAdvertId = control->nativeIntersAdvertId;
  nativeBigPictureAdvertId = control->nativeBigPictureAdvertId;
  floatIconAdvertId = control->floatIconAdvertId;
  loadAD(type);
  std::weak_ptr<WepAdInterface> self = weak_from_this();
  if (self.expired()) {
    engine::log::warning(TAG + " unit of kind " + std::to_string(type) + " is not shared; it will not reload");
    return;
  }
  // The weak pointer keeps the timer from owning the unit; once the unit is gone, lock() fails and
  // the tick does nothing.
  HttpRequest::Instance()->setDelayTime(kReloadSeconds, -1, [self, type] {
    if (auto unit = self.lock()) unit->loadAD(type);
  });
}

void WepAdInterface::loadAD(int type) {
  // A loaded advert is never replaced. A failnum of 9 still allows a try; the tenth failure makes
  // it 10 and stops them. A load not yet answered does not block the next tick, which requests the
  // following id.
  if (isload || failnum > kMaxFailures) return;
  const std::vector<std::string>* ids = nullptr;
  switch (type) {
    case WepAdType::Banner: ids = &bannerAdvertId; break;
    case WepAdType::Interst: ids = &intersAdvertId; break;
    case WepAdType::Reward:
    case WepAdType::HiddenVideo: ids = &incentiveVideoAdvertId; break;
    case WepAdType::NativeBig: ids = &nativeBigPictureAdvertId; break;
    case WepAdType::FloatIcon: ids = &floatIconAdvertId; break;
    case WepAdType::NativeBanner: ids = &nativeBannerAdvertId; break;
    case WepAdType::NativeInterst: ids = &nativeIntersAdvertId; break;
    default: break;
  }
  if (ids && !ids->empty()) {
    // With three ids, successive calls pick 0, 1, 2, 0, while the hidden video picks 1, 2, 0, 1.
    // The two kinds share one list, and the offset starts them on different ids when there is more
    // than one.
    const size_t at = static_cast<size_t>(type == WepAdType::HiddenVideo ? nextnum + 1 : nextnum) % ids->size();
    adid = (*ids)[at];
    load(adid);
  }
  ++nextnum;
}

void WepAdInterface::OnLoad(bool loads, const std::string&) {
  isload = loads;
  if (loads) failnum = 0;
  else ++failnum;
}

void WepAdInterface::OnShow(bool show, const std::string&) {
  isShow = show;
  failnum = 0;
}

void WepAdInterface::OnClose() {
  failnum = 0;
  // isload must be cleared before loadAD, whose guard would otherwise return without loading. The
  // replacement is thus requested at once, not on the next tick.
  isload = false;
  isShow = false;
  loadAD(adtype);
}

void WepAdInterface::AdCallback(const std::string& id, int adStatus, int adType) {
  AdParams p;
  p.platform = "weixin";
  p.adCode = id;
  // adtype is this unit's own kind, while the adType argument is the record's type and selects the
  // delegate below.
  p.adSource = std::to_string(adtype);
  p.adType = adType;
  p.adStatus = adStatus;
  OshSDKInterface* sdk = OshSDKManager::_oshSDKInterface();
  switch (adType) {
    case AdParams::AD_TYPE_SPLASH: FireDelegate(sdk->OnSplashResult, p); break;
    case AdParams::AD_TYPE_BANNER:
      FireDelegate(sdk->OnBannerResult, p);
      if (adStatus == AdParams::AD_CLOSE) ++WepControl::Instance()->bannerCloseNum;
      break;
    case AdParams::AD_TYPE_INTERSTITIAL: FireDelegate(sdk->OnIntersResult, p); break;
    case AdParams::AD_TYPE_VIDEO: FireDelegate(sdk->OnVideoResult, p); break;
    case AdParams::AD_TYPE_NATIVEBIG: FireDelegate(sdk->OnNativeResult, p); break;
    case AdParams::AD_TYPE_FLOAT_ICON: FireDelegate(sdk->OnFloatIconResult, p); break;
    case AdParams::AD_TYPE_NATIVE_LUCENCY: FireDelegate(sdk->OnNativeLucencyResult, p); break;
    default: break;
  }
  // Runs for every record, including a type that matched no delegate.
  AnalyticsManager::Instance()->TrackAdEvent(p);
}

void WepAdInterface::RewardCallBack(const std::string& code) {
  FireDelegate(OshSDKManager::_oshSDKInterface()->OnRewardVideo, code);
}

}  // namespace OshSDK
