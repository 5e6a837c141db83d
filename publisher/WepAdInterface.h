#pragma once
// Ad units of the mini-program channel. The platform supplies the concrete units through a
// WepManageAdInterface; this base does what every unit shares: rotating through its id list,
// reloading every 5 seconds until loaded (giving up after 10 failures in a row until it is shown
// or closed), and turning the platform's callbacks into status records for the facade.
#include <memory>
#include <string>
#include <vector>

#include "publisher/AdParams.h"

namespace OshSDK {

namespace WepAdType {
constexpr int Splash = 0;
constexpr int Banner = 1;
constexpr int Interst = 2;
constexpr int Reward = 3;
constexpr int HiddenVideo = 4;
constexpr int NativeBig = 5;
constexpr int FloatIcon = 6;
constexpr int NativeLucency = 7;
constexpr int NativeBanner = 8;
constexpr int NativeInterst = 9;
constexpr int NativeSplash = 10;
constexpr int InterstVideo = 11;
}  // namespace WepAdType

class WepAdInterface : public std::enable_shared_from_this<WepAdInterface> {
 public:
  virtual ~WepAdInterface() = default;

  std::string TAG = "OSHSDK-Mini-AD:";
  std::vector<std::string> bannerAdvertId, intersAdvertId, incentiveVideoAdvertId, nativeBannerAdvertId,
      nativeIntersAdvertId, nativeBigPictureAdvertId, floatIconAdvertId;
  bool isload = false;
  bool isShow = false;
  std::string adid;
  int nextnum = 0;
  int failnum = 0;
  int adtype = 0;

  // Remembers the kind, copies the control's id lists, loads, and reloads every 5 seconds (only
  // when the unit is owned by a shared_ptr; the timer never outlives it).
  void Init(int type);
  void loadAD(int type);
  void AdCallback(const std::string& id, int adStatus, int adType);
  void RewardCallBack(const std::string& code);

  virtual void OnLoad(bool loads, const std::string& msg);
  virtual void OnShow(bool show, const std::string& msg);
  virtual void OnClose();
  virtual void OnClick() {}
  virtual bool isLoad() { return isload; }
  virtual void load(const std::string& adid) = 0;
  virtual void show() {}
  virtual void show(const std::string& /*msg*/) {}
  virtual void show(float /*posx*/, float /*posy*/) {}
  virtual void hide() = 0;

  // Loads in a row that may fail before the unit stops trying.
  static constexpr int kMaxFailures = 9;
  static constexpr float kReloadSeconds = 5.0f;
};

// The platform's provider of ad units.
class WepManageAdInterface {
 public:
  virtual ~WepManageAdInterface() = default;
  // The unit of a kind (WepAdType), or null when the platform has none.
  virtual std::shared_ptr<WepAdInterface> WepAd(int type) = 0;
};

}  // namespace OshSDK
