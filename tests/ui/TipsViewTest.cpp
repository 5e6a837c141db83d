// The hint view: the chain of the chapter's hints, paging, pruning finished hints when shown again,
// and unlocking under each advert type.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "story/tasks/TaskManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/TipsView.h"

namespace {

using test::ViewsTest;

// Gives chapter 3, where the base fixture puts the save, a chain of three hints: 501, 502, 503,
// then -1 for the end. Tests set their starting point by marking hints unlocked or finished in
// save().
class Hints : public ViewsTest {
 protected:
  Hints() {
    std::string chapters = chapterRows();
    // chapter 3's chain starts at 501
    const std::string from = R"("firstScene":301,"firstTip":0)";
    // The pattern includes firstScene because "firstTip":0 stands in every row. It must match the
    // text of chapterRows exactly, since replace throws when find returns npos.
    chapters.replace(chapters.find(from), from.size(), R"("firstScene":301,"firstTip":501)");
    table("chapter", chapters);
    table("Tip", R"([
      {"index":501,"chapters":3,"content":77,"msg":5001,"next":502,"m_state":0,"isfinish":false},
      {"index":502,"chapters":3,"content":78,"msg":5002,"next":503,"m_state":0,"isfinish":false},
      {"index":503,"chapters":3,"content":79,"msg":5003,"next":-1,"m_state":0,"isfinish":false}])");
    table("language", languageRows(R"({"index":5001,"cn":"看看书架","en":""},{"index":5002,"cn":"打开抽屉","en":""},)"
                                   R"({"index":5003,"cn":"点亮灯","en":""})"));
    // The base constructor has already loaded the tables once; the rows changed here count only
    // after this second load.
    loadTables();
    TipsManager::Instance();  // records Unlock_Tips in the save
    // The names match the content values of the three hints. The folder is cp2 although the save
    // is in chapter 3, in line with what PictureFolder returns for it.
    addPictures("sprites/ui/tips_pic/cp2", {"77", "78", "79"});
    config()->adType = AdType::None;
  }
  engine::GameObject* open() { return UIManager::OpenNormalPanel("TipsView", UILayer::UITip); }
  engine::GameObject* hints() { return view("TipsView"); }
  TipsView* component() { return hints()->getComponent<TipsView>(); }
  // Spells the visible controls as letters in a fixed order, so one comparison also proves the
  // others hidden. "U<" means the unlock and left buttons and nothing else; C is the countdown, A
  // the advert button and W the line about uses.
  std::string controls() {
    std::string s;
    if (shown(hints(), "bg/btnUnlock")) s += "U";
    if (shown(hints(), "bg/btnTimeCountDown")) s += "C";
    if (shown(hints(), "bg/btnAD")) s += "A";
    if (shown(hints(), "bg/adTips")) s += "W";
    if (shown(hints(), "bg/btnLeft")) s += "<";
    if (shown(hints(), "bg/btnRight")) s += ">";
    return s;
  }
  bool unlockedShown() { return shown(hints(), "bg/tipsInfo"); }
  GameData& save() { return SaveManager::currentData; }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
};

TEST_F(Hints, UnlockingShowsTheHintWithItsChaptersPicture) {
  open();
  EXPECT_EQ(component()->CurrentIndex, 501);
  EXPECT_EQ(controls(), "U");
  EXPECT_FALSE(unlockedShown());
  trace.clear();
  tapPart(hints(), "bg/btnUnlock");
  EXPECT_EQ(trace.lines({CustomType::Unlock_Tips}), (std::vector<std::string>{"Unlock_Tips 501"}));
  EXPECT_TRUE(save().IsTipsUnlock(501));
  EXPECT_TRUE(unlockedShown());
  EXPECT_EQ(textAt(hints(), "bg/tipsInfo/textTips"), "看看书架");
  EXPECT_EQ(TipsView::PictureFolder(), "ui/tips_pic/cp2");
  EXPECT_NE(hints()->find("bg/tipsInfo/imgTips")->getComponent<engine::Image>()->sprite, nullptr);
  EXPECT_EQ(controls(), ">");
}

// The view opens on 501 although 502 is unlocked too: it starts at the first unfinished hint, not
// at the last unlocked one. Paging right adds the hint it reaches to tipsList, while paging left
// only moves CurrentIndex.
TEST_F(Hints, PagingWalksTheVisitedChain) {
  save().UnlockTips(501);
  save().UnlockTips(502);
  open();
  tapPart(hints(), "bg/btnRight");
  EXPECT_EQ(component()->CurrentIndex, 502);
  EXPECT_EQ(component()->tipsList, (std::vector<int>{501, 502}));
  EXPECT_EQ(controls(), "<>");
  tapPart(hints(), "bg/btnRight");
  EXPECT_EQ(component()->CurrentIndex, 503);
  EXPECT_EQ(controls(), "U<");  // locked: no way forward yet
  tapPart(hints(), "bg/btnLeft");
  EXPECT_EQ(component()->CurrentIndex, 502);
  tapPart(hints(), "bg/btnLeft");
  EXPECT_EQ(component()->CurrentIndex, 501);
  EXPECT_EQ(controls(), ">");
  tapPart(hints(), "bg/btnRight");  // a hint already in the list is not added again
  EXPECT_EQ(component()->tipsList, (std::vector<int>{501, 502, 503}));
}

// With 501 and 502 finished the chain opens at 503. Its next is -1, so there is no right button
// even though it is unlocked, and the skipped hints are not in the list, so there is no left
// button either.
TEST_F(Hints, TheLastHintNeverOffersTheRightButton) {
  save().FinishTips(501);
  save().FinishTips(502);
  save().UnlockTips(503);
  open();
  EXPECT_EQ(component()->CurrentIndex, 503);
  EXPECT_TRUE(unlockedShown());
  EXPECT_EQ(controls(), "");
}

TEST_F(Hints, PagingPastFinishedHintsSkipsThemAndStopsAtTheEnd) {
  save().UnlockTips(501);
  open();
  // Finished only after opening, so the view has to consult the save when paging. The search
  // passes 502 and 503, meets -1 and must leave both the index and the list as they were.
  save().FinishTips(502);
  save().FinishTips(503);
  tapPart(hints(), "bg/btnRight");  // nothing left after 501: it stays
  EXPECT_EQ(component()->CurrentIndex, 501);
  EXPECT_EQ(component()->tipsList, (std::vector<int>{501}));
}

// The first reopening prunes 502 from {501, 502} and falls back to 501. The second finds 501
// finished as well, which empties the list, so the view walks the chain afresh and lands on 503.
TEST_F(Hints, ReopeningDropsFinishedHints) {
  save().UnlockTips(501);
  open();
  tapPart(hints(), "bg/btnRight");
  ASSERT_EQ(component()->CurrentIndex, 502);
  tapPart(hints(), "bg/btnClose");
  EXPECT_FALSE(hints()->activeSelf());

  save().FinishTips(502);
  open();
  EXPECT_EQ(component()->tipsList, (std::vector<int>{501}));
  EXPECT_EQ(component()->CurrentIndex, 501);

  UIManager::HideNormalPanel("TipsView");
  save().FinishTips(501);
  open();
  EXPECT_EQ(component()->tipsList, (std::vector<int>{503}));
  EXPECT_EQ(component()->CurrentIndex, 503);
}

// 185 seconds read as 03:05.
TEST_F(Hints, CountDownTypeWithoutUsesShowsTheTimeUntilAUseIsBanked) {
  config()->adType = AdType::CD;
  save().freeTimes = 0;
  save().freeTimesCD = 185;
  open();
  EXPECT_EQ(controls(), "C");
  EXPECT_EQ(textAt(hints(), "bg/btnTimeCountDown/Text"), "03:05");
  EXPECT_TRUE(component()->CountDownRunning());
  // The use is banked directly in the save without an event, so only the view's own refresh can
  // notice it and swap the countdown for the unlock button.
  save().freeTimes = 1;
  runFor(1.1);
  EXPECT_EQ(controls(), "U");
  EXPECT_FALSE(component()->CountDownRunning());
  tapPart(hints(), "bg/btnUnlock");
  EXPECT_TRUE(save().IsTipsUnlock(501));
  // Under this type the tap leaves the count alone, unlike the advert type, where it takes one
  // use.
  EXPECT_EQ(save().freeTimes, 1);
}

TEST_F(Hints, HidingStopsTheCountDownRefresh) {
  config()->adType = AdType::CD;
  save().freeTimes = 0;
  open();
  EXPECT_TRUE(component()->CountDownRunning());
  UIManager::HideNormalPanel("TipsView");
  EXPECT_FALSE(component()->CountDownRunning());
}

TEST_F(Hints, AdvertTypeUnderThePublisherLogin) {
  useSdk();
  config()->adType = AdType::AD;
  save().freeTimes = 2;
  open();
  // Uses are left, so the unlock button appears together with the number of uses, and the advert
  // button stays hidden.
  EXPECT_EQ(controls(), "UW");
  EXPECT_EQ(textAt(hints(), "bg/adTips"), "剩余2次");
  tapPart(hints(), "bg/btnUnlock");
  EXPECT_EQ(save().freeTimes, 1);
  EXPECT_TRUE(save().IsTipsUnlock(501));
  EXPECT_EQ(analytics("ndo_hint_ad"), (std::vector<std::string>{R"({"act_type":"0","act_id":"501"})"}));
}

TEST_F(Hints, AdvertTypeWithoutThePublisherLoginStillUnlocks) {
  useSdk();
  // Has to follow useSdk, which sets the login type to OshSDK itself.
  config()->loginType = LoginType::None;
  config()->adType = AdType::AD;
  save().freeTimes = 1;
  open();
  tapPart(hints(), "bg/btnUnlock");
  EXPECT_EQ(save().freeTimes, 0);
  EXPECT_TRUE(save().IsTipsUnlock(501));

  tapPart(hints(), "bg/btnRight");
  ASSERT_EQ(component()->CurrentIndex, 502);
  // The last use went on 501, so the advert button takes the place of the unlock button and the
  // line changes to language row 29942.
  EXPECT_EQ(controls(), "AW<");
  EXPECT_EQ(textAt(hints(), "bg/adTips"), "T29942");
  tapPart(hints(), "bg/btnAD");
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  // Asking for the advert must not unlock the hint by itself; that waits for the host's answer,
  // which the ticks below let through.
  EXPECT_FALSE(save().IsTipsUnlock(502));
  ticks(5);
  EXPECT_TRUE(save().IsTipsUnlock(502));
  EXPECT_TRUE(unlockedShown());
  // Two hints were unlocked, one by a free use and one by an advert, and neither is reported
  // without the publisher login.
  EXPECT_TRUE(analytics("ndo_hint_ad").empty());
}

// The event carries no index, so the view has to apply it to the hint on screen.
TEST_F(Hints, TheGuideUnlocksTheHintShown) {
  open();
  EventCenter::Emit(CustomType::Unlock_TipUI);
  EXPECT_TRUE(save().IsTipsUnlock(501));
  EXPECT_TRUE(unlockedShown());
}

}  // namespace
