/*
 * Fills the panel for one item and decides how its hint may be opened. InitData stores the item id
 * and ShowItemInfo draws from the tables and the save, showing the hint at once if it is already
 * unlocked and otherwise choosing a button by adType. The unlock and advert buttons both lead to
 * UnlockPrompt, which goes on to DoUnlockPrompt directly or leaves that to the advert's reward
 * event. countDownWanted_ remembers that a count-down is on screen, apart from the repeating call
 * that refreshes it.
 */
#include "ui/views/ItemDetail.h"

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/ui/rich_text.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "ui/views/GameView.h"
#include "ui/views/ViewParts.h"

namespace {
constexpr const char* kCountDown = "ItemDetail.countDown";
}

void ItemDetail::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("itemIcon", itemIcon);
  r.field("itemName", itemName);
  r.field("itemInfo", itemInfo);
  r.field("itemDesc", itemDesc);
  r.field("itemHint", itemHint);
  r.field("btnClose", btnClose);
  r.field("btnUnlock", btnUnlock);
  r.field("btnCD", btnCD);
  r.field("btnAD", btnAD);
  r.field("btnCDText", btnCDText);
  r.field("watchADText", watchADText);
  r.method("UnlockPrompt", [this] { UnlockPrompt(); });
  r.method("OnCloseBtnClick", [this] { OnCloseBtnClick(); });
}

void ItemDetail::awake() {
  if (engine::Button* b = btnClose.get()) b->onClick.addListener([this] { OnCloseBtnClick(); });
  if (engine::Button* b = btnUnlock.get()) b->onClick.addListener([this] { UnlockPrompt(); });
  if (engine::Button* b = btnAD.get()) b->onClick.addListener([this] { UnlockPrompt(); });
  if (!listening_) {
    EventCenter::AddEventListener(CustomType::UnLockItemTips, this, &ItemDetail::DoUnlockPrompt);
    listening_ = true;
  }
  networkErrorTxt = ObjectHandle(gameObject()->find("bg/NetworkError"));
  SetShown(networkErrorTxt, false);
}

void ItemDetail::onDestroy() {
  if (listening_) EventCenter::RemoveEventListener(CustomType::UnLockItemTips, this, &ItemDetail::DoUnlockPrompt);
  listening_ = false;
}

void ItemDetail::onEnable() {
  // onDisable cancels the repeating call but leaves countDownWanted_ set, so a count-down that was
  // on screen resumes when the view is shown again.
  if (countDownWanted_) schedule();
}

void ItemDetail::onDisable() { cancelInvoke(kCountDown); }

int ItemDetail::NameFontSize(const std::string& name) {
  const size_t units = engine::utf16Length(name);
  // Five units give 60, six give 50 and seven give 42, since the division drops the fraction;
  // short names, the empty one included, never reach the division.
  return units >= 6 ? static_cast<int>(300 / units) : 60;
}

void ItemDetail::InitData(const ViewArgs& data) {
  itemID = ViewArgInt(data, 0);
  ShowItemInfo();
}

void ItemDetail::ShowItemInfo() {
  AvgManager::Instance()->bCloseItemDetail = false;
  const ItemData& row = JsonManager::Instance()->itemTable()->GetData(itemID);
  GameData& save = SaveManager::currentData;
  // The view may still be counting down for an item shown before; the old refresh could otherwise
  // bring the unlock button back beside an unlocked hint.
  stopCountDown();

  if (engine::Image* icon = itemIcon.get()) {
    engine::SpritePtr sprite = ResourcesManager::Instance()->GetAsset<engine::Sprite>(std::to_string(row.icon), kIconFolder);
    if (!sprite) Utils::LogError(std::to_string(row.icon) + "未正确配置图片");
    icon->sprite = sprite;
  }
  if (engine::Text* name = itemName.get()) {
    name->text = row.name;
    name->fontSize = NameFontSize(row.name);
  }
  if (engine::Text* desc = itemDesc.get()) desc->text = LanguageText(row.idxTips1);

  if (save.IsItemTipsUnlock(itemID)) {
    SetShown(itemInfo, true);
    if (engine::Text* hint = itemHint.get()) hint->text = LanguageText(row.idxTips2);
    SetShown(btnUnlock, false);
    SetShown(btnCD, false);
    SetShown(btnAD, false);
    SetShown(watchADText, false);
    return;
  }
  SetShown(itemInfo, false);
  if (engine::Text* hint = itemHint.get()) hint->text.clear();
  const AdType adType = GameDataManager::Instance()->adType;
  if (adType == AdType::None || (adType == AdType::CD && save.freeTimes > 0)) {
    SetShown(btnUnlock, true);
    SetShown(btnAD, false);
    SetShown(btnCD, false);
    SetShown(watchADText, false);
  } else if (adType == AdType::CD) {
    SetShown(btnUnlock, false);
    SetShown(btnAD, false);
    SetShown(watchADText, false);
    SetShown(btnCD, true);
    startCountDown();
  } else if (adType == AdType::AD) {
    RefreshADUI();
    SetShown(watchADText, itemID != kFreeItem);
  }
}

void ItemDetail::RefreshADUI() {
  const int freeTimes = SaveManager::currentData.freeTimes;
  engine::Text* line = LabelOf(watchADText.get());
  if (freeTimes <= 0) {
    if (line) line->text = LanguageText(kWatchAdTextId);
    SetShown(btnAD, true);
    SetShown(btnUnlock, false);
    SetShown(btnCD, false);
  } else {
    if (line) line->text = FormatPlaceholder(LanguageText(kFreeUsesTextId), freeTimes);
    SetShown(btnUnlock, true);
    SetShown(btnAD, false);
  }
}

// ---------------------------------------------------------------- count-down display

void ItemDetail::startCountDown() {
  countDownWanted_ = true;
  ShowPaperTimeText();
  // ShowPaperTimeText calls stopCountDown when a use is already banked, so the flag is tested
  // again before the repeating call is set up. An inactive view is left to onEnable.
  if (countDownWanted_ && gameObject()->activeInHierarchy()) schedule();
}

void ItemDetail::schedule() {
  // One refresh per view: a new one replaces the running one.
  cancelInvoke(kCountDown);
  invokeRepeating(kCountDown, 1.0f, 1.0f, [this] { ShowPaperTimeText(); });
}

void ItemDetail::stopCountDown() {
  countDownWanted_ = false;
  cancelInvoke(kCountDown);
}

bool ItemDetail::CountDownRunning() const { return countDownWanted_ && isInvoking(kCountDown); }

void ItemDetail::ShowPaperTimeText() {
  const GameData& save = SaveManager::currentData;
  if (engine::Text* t = btnCDText.get()) t->text = GameView::FormatPaperTime(save.freeTimesCD);
  // The time is only read here. Once a use has been banked elsewhere, the refresh ends itself and
  // trades the count-down for the unlock button.
  if (save.freeTimes > 0) {
    stopCountDown();
    SetShown(btnCD, false);
    SetShown(btnUnlock, true);
  }
}

// ---------------------------------------------------------------- unlocking

void ItemDetail::UnlockPrompt() {
  GameDataManager* config = GameDataManager::Instance();
  if (config->adType == AdType::AD && itemID != kFreeItem) {
    if (config->loginType == LoginType::OshSDK)
      OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_hint_ad,
                                                  {{"act_type", "1"}, {"act_id", std::to_string(itemID)}});
    if (SaveManager::currentData.freeTimes <= 0) {
      // The callback emits an event and captures nothing of this view, so a view destroyed during
      // the advert is not touched: onDestroy has removed its listener. This path unlocks nothing
      // until the reward arrives.
      OshsdkUtil::Instance()->ShowRewardAD([] { EventCenter::Emit(CustomType::UnLockItemTips); });
      return;
    }
    // kFreeItem skips this whole block, so it spends no banked use.
    SaveManager::currentData.ReduceFreeTime(1);
  }
  DoUnlockPrompt();
}

// Common end of the direct and the rewarded unlock. The count-down is stopped first because its
// next refresh could show btnUnlock again. The unlock is recorded in the save data even if the
// hint's text object is absent.
void ItemDetail::DoUnlockPrompt() {
  stopCountDown();
  SetShown(btnUnlock, false);
  SetShown(btnAD, false);
  SetShown(btnCD, false);
  SetShown(itemInfo, true);
  if (engine::Text* hint = itemHint.get())
    hint->text = LanguageText(JsonManager::Instance()->itemTable()->GetData(itemID).idxTips2);
  SaveManager::currentData.UnlockItemTips(itemID);
  SetShown(watchADText, false);
}

void ItemDetail::OnCloseBtnClick() {
  // Pairs with the false set in ShowItemInfo: within this view, the flag turns true again only
  // through the close button.
  AvgManager::Instance()->bCloseItemDetail = true;
  Hide();
}
