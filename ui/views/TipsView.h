#pragma once
// The chapter's hint chain (template "TipsView", layer UITip, no arguments). The view walks the
// "Tip" rows of the current chapter along `next`; a hint's picture and text stay hidden until it is
// unlocked under the hint economy (see ItemDetail for the three advert types; here every type spends
// the same way, and only the analytics event needs the publisher login).
//
// `tipsList` holds the hints visited in this view, in chain order. Each time the view is shown the
// hints finished meanwhile are dropped; an empty list starts again at the chapter's first open hint.
//
// Bus: listens to 71 Unlock_TipUI (added when created, removed when destroyed), which unlocks the
// hint shown at that moment; unlocking emits 26 Unlock_Tips with the hint id. The count-down display
// refreshes once a second only while the view is shown and a count-down is on screen.
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class TipsView : public ViewBase {
 public:
  engine::Handle<engine::Button> btnLeft;
  engine::Handle<engine::Button> btnRight;
  engine::Handle<engine::Button> btnClose;
  engine::Handle<engine::Text> textTips;
  engine::Handle<engine::GameObject> tipsInfo;  // the block holding the picture and the text
  engine::Handle<engine::Image> imgTips;
  int CurrentIndex = 0;
  engine::Handle<engine::Button> btnUnlock;
  engine::Handle<engine::Button> btnTimeCountDown;
  engine::Handle<engine::Button> btnAD;
  engine::Handle<engine::Text> timeText;
  engine::Handle<engine::GameObject> adTips;  // with a text label
  std::vector<int> tipsList;
  engine::Handle<engine::GameObject> networkErrorTxt;  // "bg/NetworkError", stays hidden

  static constexpr int kFreeUsesTextId = 29940;
  static constexpr int kWatchAdTextId = 29942;

  void RefreshTips(int tipsIndex);
  void RefreshADUI();
  void ShowLeftRightButton();
  void timeCountDown();
  void OnBtnUnlockClick();
  void DoUnlockTip();
  void OnBtnLeftClick();
  void OnBtnRightClick();
  void OnBtnCloseClick();

  // The picture folder of the saved chapter's hints ("ui/tips_pic/cp2" in chapter 3).
  static std::string PictureFolder();
  bool CountDownRunning() const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void startCountDown();
  void stopCountDown();
  void schedule();
  bool countDownWanted_ = false;
  bool listening_ = false;
};
