#pragma once
// One bag item's detail (template "ItemDetail", layer UITip, argument [int item id]): picture, name,
// description and the item's usage hint, which stays hidden until unlocked under the build's hint
// economy (GameDataManager::adType):
//
//   None  free, at once
//   CD    free while a free use is banked; otherwise the count-down button shows the time until the
//         next use (the heads-up display runs the count-down; this view only shows it)
//   AD    spends a banked use; with none, a rewarded advert whose reward emits UnLockItemTips (72)
//   (item 6007 always unlocks free and shows no advert line)
//
// Bus: listens to 72 UnLockItemTips (added when created, removed when destroyed), which unlocks the
// item shown at that moment. The count-down display refreshes once a second only while the view is
// shown and a count-down is on screen.
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class ItemDetail : public ViewBase {
 public:
  engine::Handle<engine::Image> itemIcon;
  engine::Handle<engine::Text> itemName;
  engine::Handle<engine::GameObject> itemInfo;  // the block holding the hint
  engine::Handle<engine::Text> itemDesc;
  engine::Handle<engine::Text> itemHint;
  engine::Handle<engine::Button> btnClose;
  int itemID = 0;
  engine::Handle<engine::Button> btnUnlock;
  engine::Handle<engine::Button> btnCD;
  engine::Handle<engine::Button> btnAD;
  engine::Handle<engine::Text> btnCDText;
  engine::Handle<engine::GameObject> watchADText;      // with a text label
  engine::Handle<engine::GameObject> networkErrorTxt;  // "bg/NetworkError", stays hidden

  static constexpr int kFreeItem = 6007;
  static constexpr int kFreeUsesTextId = 29940;
  static constexpr int kWatchAdTextId = 29942;
  static constexpr const char* kIconFolder = "PropIcon";

  void InitData(const ViewArgs& data) override;
  void ShowItemInfo();
  void UnlockPrompt();
  void DoUnlockPrompt();
  void OnCloseBtnClick();
  void ShowPaperTimeText();
  void RefreshADUI();

  // Font size of an item name: 60, or 300 / length (UTF-16 units) from 6 units on.
  static int NameFontSize(const std::string& name);
  // Whether the count-down display is refreshing now.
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
