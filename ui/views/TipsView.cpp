/*
 * Drives the hint pager from two pieces of state, CurrentIndex and tipsList, with
 * SaveManager::currentData deciding what is finished or unlocked. Showing, paging and unlocking
 * all end in RefreshTips, which rebuilds the controls for one hint and starts the count-down where
 * it is needed. An unlock reaches DoUnlockTip either straight from the button or through the event
 * that the reward advert's callback emits.
 */
#include "ui/views/TipsView.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "ui/views/GameView.h"
#include "ui/views/ViewParts.h"

namespace {
// Scheduling, cancelling and the running check must use the same key, or a timer would go on after
// stopCountDown.
constexpr const char* kCountDown = "TipsView.countDown";
}

void TipsView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btnLeft", btnLeft);
  r.field("btnRight", btnRight);
  r.field("btnClose", btnClose);
  r.field("textTips", textTips);
  r.field("tipsInfo", tipsInfo);
  r.field("imgTips", imgTips);
  r.field("btnUnlock", btnUnlock);
  r.field("btnTimeCountDown", btnTimeCountDown);
  r.field("btnAD", btnAD);
  r.field("timeText", timeText);
  r.field("adTips", adTips);
  r.method("OnBtnUnlockClick", [this] { OnBtnUnlockClick(); });
  r.method("OnBtnLeftClick", [this] { OnBtnLeftClick(); });
  r.method("OnBtnRightClick", [this] { OnBtnRightClick(); });
  r.method("OnBtnCloseClick", [this] { OnBtnCloseClick(); });
}

void TipsView::awake() {
  if (engine::Button* b = btnLeft.get()) b->onClick.addListener([this] { OnBtnLeftClick(); });
  if (engine::Button* b = btnRight.get()) b->onClick.addListener([this] { OnBtnRightClick(); });
  if (engine::Button* b = btnClose.get()) b->onClick.addListener([this] { OnBtnCloseClick(); });
  if (engine::Button* b = btnUnlock.get()) b->onClick.addListener([this] { OnBtnUnlockClick(); });
  if (engine::Button* b = btnAD.get()) b->onClick.addListener([this] { OnBtnUnlockClick(); });
  // The flag pairs one registration with one removal in onDestroy, so an unlock event is not
  // handled twice.
  if (!listening_) {
    EventCenter::AddEventListener(CustomType::Unlock_TipUI, this, &TipsView::DoUnlockTip);
    listening_ = true;
  }
  networkErrorTxt = ObjectHandle(gameObject()->find("bg/NetworkError"));
  SetShown(networkErrorTxt, false);
  CurrentIndex = JsonManager::Instance()->tipTable()->findFirstTipsIndex();
  tipsList = {CurrentIndex};
}

void TipsView::onDestroy() {
  if (listening_) EventCenter::RemoveEventListener(CustomType::Unlock_TipUI, this, &TipsView::DoUnlockTip);
  listening_ = false;
}

void TipsView::onEnable() {
  const GameData& save = SaveManager::currentData;
  // Dropping finished hints keeps the order of the rest. With {4, 5, 6}, current hint 4 and 4
  // finished since, the list becomes {5, 6} and CurrentIndex moves to 5.
  std::erase_if(tipsList, [&save](int tip) { return save.IsTipsFinish(tip); });
  if (tipsList.empty()) {
    CurrentIndex = JsonManager::Instance()->tipTable()->findFirstTipsIndex();
    tipsList = {CurrentIndex};
  } else if (save.IsTipsFinish(CurrentIndex)) {
    CurrentIndex = tipsList.front();
  }
  RefreshTips(CurrentIndex);
}

// Cancels the timer but leaves countDownWanted_ as it is; the RefreshTips call in onEnable settles
// the flag again.
void TipsView::onDisable() { cancelInvoke(kCountDown); }

std::string TipsView::PictureFolder() { return "ui/tips_pic/cp" + std::to_string(SaveManager::currentData.chapterId - 1); }

void TipsView::RefreshTips(int tipsIndex) {
  CurrentIndex = tipsIndex;
  const TipData& row = JsonManager::Instance()->tipTable()->GetData(tipsIndex);
  const GameData& save = SaveManager::currentData;
  // Stopping first gives every branch below a state without a timer; only the CD branch with no
  // free uses starts it again.
  stopCountDown();
  if (save.IsTipsUnlock(tipsIndex)) {
    SetShown(btnTimeCountDown, false);
    SetShown(btnUnlock, false);
    SetShown(btnAD, false);
    SetShown(adTips, false);
    SetShown(tipsInfo, true);
    if (engine::Image* img = imgTips.get()) {
      engine::SpritePtr sprite =
          ResourcesManager::Instance()->GetAsset<engine::Sprite>(std::to_string(row.content), PictureFolder());
      // A missing picture is logged and the null sprite is still assigned, so the previous hint's
      // picture does not stay under the new text.
      if (!sprite) Utils::LogError(std::to_string(row.content) + "未正确配置图片");
      img->sprite = sprite;
    }
    if (engine::Text* t = textTips.get()) t->text = LanguageText(row.msg);
  } else {
    SetShown(tipsInfo, false);
    switch (GameDataManager::Instance()->adType) {
      case AdType::None:
        SetShown(btnUnlock, true);
        SetShown(btnTimeCountDown, false);
        SetShown(btnAD, false);
        SetShown(adTips, false);
        break;
      case AdType::CD:
        SetShown(adTips, false);
        // With no free uses left the timer button takes the place of the unlock button until
        // timeCountDown sees a use return.
        if (save.freeTimes <= 0) {
          SetShown(btnUnlock, false);
          SetShown(btnAD, false);
          SetShown(btnTimeCountDown, true);
          startCountDown();
        } else {
          SetShown(btnUnlock, true);
          SetShown(btnTimeCountDown, false);
          SetShown(btnAD, false);
        }
        break;
      case AdType::AD:
        RefreshADUI();
        break;
    }
  }
  ShowLeftRightButton();
}

// Offers the advert button at zero free uses and the plain unlock button otherwise; with 2 uses
// left the line of text gets "2" in its placeholder.
void TipsView::RefreshADUI() {
  const int freeTimes = SaveManager::currentData.freeTimes;
  engine::Text* line = LabelOf(adTips.get());
  if (freeTimes <= 0) {
    if (line) line->text = LanguageText(kWatchAdTextId);
    SetShown(btnAD, true);
    SetShown(btnUnlock, false);
  } else {
    if (line) line->text = FormatPlaceholder(LanguageText(kFreeUsesTextId), freeTimes);
    SetShown(btnUnlock, true);
    SetShown(btnAD, false);
  }
  SetShown(adTips, true);
  SetShown(btnTimeCountDown, false);
}

void TipsView::ShowLeftRightButton() {
  SetShown(btnLeft, !tipsList.empty() && CurrentIndex != tipsList.front());
  const bool unlocked = SaveManager::currentData.IsTipsUnlock(CurrentIndex);
  // Tests only whether the row names a successor. That successor may already be finished, which is
  // why OnBtnRightClick searches again and can still find nothing.
  SetShown(btnRight, unlocked && JsonManager::Instance()->tipTable()->GetData(CurrentIndex).next != -1);
}

// ---------------------------------------------------------------- count-down display

void TipsView::startCountDown() {
  // The flag must be set before the first tick. That tick may find a free use, call stopCountDown
  // and refresh the view; the check below then sees the cleared flag and schedules nothing.
  countDownWanted_ = true;
  timeCountDown();
  if (countDownWanted_ && gameObject()->activeInHierarchy()) schedule();
}

void TipsView::schedule() {
  // Cancelling first leaves one repeating timer however often this runs. The first repeat comes
  // after a second because startCountDown has already drawn the current time.
  cancelInvoke(kCountDown);
  invokeRepeating(kCountDown, 1.0f, 1.0f, [this] { timeCountDown(); });
}

void TipsView::stopCountDown() {
  countDownWanted_ = false;
  cancelInvoke(kCountDown);
}

// Both parts are needed: the flag can stay true without a timer, for instance after onDisable.
bool TipsView::CountDownRunning() const { return countDownWanted_ && isInvoking(kCountDown); }

void TipsView::timeCountDown() {
  const GameData& save = SaveManager::currentData;
  if (engine::Text* t = timeText.get()) t->text = GameView::FormatPaperTime(save.freeTimesCD);
  // A returned free use ends the count-down, and RefreshTips swaps the timer button for the unlock
  // button. With freeTimes above 0 its CD branch does not call startCountDown, so the two methods
  // do not recurse.
  if (save.freeTimes > 0) {
    stopCountDown();
    RefreshTips(CurrentIndex);
  }
}

// ---------------------------------------------------------------- unlocking and paging

void TipsView::OnBtnUnlockClick() {
  GameDataManager* config = GameDataManager::Instance();
  if (config->adType == AdType::AD) {
    // Without the publisher login only the analytics event is left out; the unlock works the same.
    if (config->loginType == LoginType::OshSDK)
      OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_hint_ad,
                                                  {{"act_type", "0"}, {"act_id", std::to_string(CurrentIndex)}});
    if (SaveManager::currentData.freeTimes <= 0) {
      // The callback captures nothing and only emits the event, so it holds no pointer to a view
      // that may be gone when the advert ends. The return leaves the unlock to that event.
      OshsdkUtil::Instance()->ShowRewardAD([] { EventCenter::Emit(CustomType::Unlock_TipUI); });
      return;
    }
    // Reached only for the AD type with a use left; the other types go to DoUnlockTip without a
    // deduction here.
    SaveManager::currentData.ReduceFreeTime(1);
  }
  DoUnlockTip();
}

void TipsView::DoUnlockTip() {
  // Listeners must have recorded the unlock in the save when Emit returns, since RefreshTips reads
  // IsTipsUnlock right after it.
  EventCenter::Emit(CustomType::Unlock_Tips, CurrentIndex);
  RefreshTips(CurrentIndex);
}

void TipsView::OnBtnLeftClick() {
  auto at = std::find(tipsList.begin(), tipsList.end(), CurrentIndex);
  if (at == tipsList.end() || at == tipsList.begin()) return;
  RefreshTips(*(at - 1));
}

void TipsView::OnBtnRightClick() {
  if (!SaveManager::currentData.IsTipsUnlock(CurrentIndex)) return;
  const int next = JsonManager::Instance()->tipTable()->FindNextTipsIndex(CurrentIndex);
  // Every later hint of the chain is finished: there is nothing to page to.
  if (next < 0) return;
  // Paging left keeps the later hints in the list, so paging right again meets them here. Adding
  // each hint once keeps the position search in OnBtnLeftClick unambiguous.
  if (std::find(tipsList.begin(), tipsList.end(), next) == tipsList.end()) tipsList.push_back(next);
  RefreshTips(next);
}

void TipsView::OnBtnCloseClick() { Hide(); }
