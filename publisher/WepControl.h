#pragma once
// The mini-program channel's ad control: applies the cloud's advert configuration, creates one ad
// unit per switched-on kind through the platform's unit provider, and answers readiness and show
// requests per kind.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "publisher/AdvertParams.h"
#include "publisher/WepAdInterface.h"

namespace OshSDK {

class WepControl {
 public:
  static WepControl* Instance();
  // Forgets the control (its units and configuration).
  static void Reset();

  std::string TAG = "OSHSDK-Mini-Wep:";
  std::shared_ptr<WepManageAdInterface> wepManageAd;
  AdvertParams advertParams;

  bool isAdSwitch = false, splashSwitch = false, nativeSplashSwitch = false, bannerSwitch = false,
       nativeBannerSwitch = false;
  int refreshRate = 30, loadIntervalTime = 0;
  std::string priority;
  int bannermaxCloseNum = 0;
  bool intersSwitch = false, intersVideoSwitch = false, nativeIntersSwitch = false, nativeBigSwitch = false;
  int interstStartNum = 0, interstIntervalNum = 0, interstIntervalTime = 0;
  bool interstEnableSwitch = false;
  int intersRatio = 0, nativeIntersRatio = 0, intersVideoRatio = 0, incentiveVideoRatio = 0, splashAdvertRatio = 0;
  bool delayedSwitch = false;
  int ejectionTime = 0, ejectionEndTime = 0, ejectionInterval = 0;
  bool videoSwitch = false, videoEnableSwitch = false;
  int videoStartNum = 0, videolimitNum = 0, videoIntervalTime = 0;
  bool floatSwitch = false, nativeLucencySwitch = false, customSwitch = false;

  std::vector<std::string> bannerAdvertId, intersAdvertId, incentiveVideoAdvertId, nativeBannerAdvertId,
      nativeIntersAdvertId, nativeBigPictureAdvertId, floatIconAdvertId;

  int bannerCloseNum = 0, InStartNum = 0;
  int64_t delayedtime = 0, Inlasttime = 0;
  std::string interstFalg = "inters";
  int VdStartNum = 0, VdCount = 0;
  int64_t Vdlasttime = 0;

  void setWepManageAdInterface(std::shared_ptr<WepManageAdInterface> wepManage) { wepManageAd = std::move(wepManage); }
  void analysisWepControlData(const std::string& jsonstr);
  void Init();

  // The unit of a kind, or null.
  std::shared_ptr<WepAdInterface> unit(int type) const;

  bool getIntersFlag();
  void showInterst();
  bool getNativeIntersFlag();
  void showNativeInters();
  bool getIntersVideoFlag();
  void showIntersVideo();
  bool getVideoFlag();
  void showReward();
  bool getHiddenVideoFlag();
  void showHiddenVideo();
  bool getBigNativeFlag();
  void showBigNative();
  void hideBigNative();
  // Loads the large native unit again when it is not loaded.
  void checkBigNative();
  bool getFloatIconFlag();
  void showFloatIcon(float posx, float posy);
  void hideFloatIcon();
  bool getNativeLucencyFlag();
  void showNativeLucency(float posx, float posy);
  void hideNativeLucency();
  void showSplash();
  void showBnner();
  void hideBnner();

  // "inters", "nativeInters", "intersVideo", "incentiveVideo" or "splashAdvert", drawn by the
  // configured ratios (the logic random stream); "inters" when no ratio is above 0.
  std::string getInterstControl();
  // For each position in order, swaps its element with one at a random position.
  static void shuffleIds(std::vector<std::string>& ids);
  static int64_t getTimeLong();

 private:
  bool flag(int type, const char* name);
  std::map<int, std::shared_ptr<WepAdInterface>> units_;
  static inline std::unique_ptr<WepControl> instance_;
};

}  // namespace OshSDK
