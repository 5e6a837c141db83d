// The item detail view: drawing an item, the name size rule, unlocking its hint under each advert
// type, and the count-down display.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "story/AvgManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/ItemDetail.h"

namespace {

using test::ViewsTest;

// Each test sets the advert type and the save before open(), because the view picks its controls
// from them as it is drawn. Changes made afterwards need a refresh or another open() to be seen.
class Detail : public ViewsTest {
 protected:
  // The three items differ in what the tests need: 1001 has a short name and a picture, 1002 has a
  // ten-character name and no picture, and 6007 has its own hint text. idxTips1 gives the
  // description line and idxTips2 the text revealed by unlocking.
  Detail() {
    table("item", R"([
      {"index":1001,"name":"铜钥匙","icon":11,"idxName":0,"idxTips1":4001,"idxTips2":4002},
      {"index":1002,"name":"一二三四五六七八九十","icon":12,"idxName":0,"idxTips1":4001,"idxTips2":4002},
      {"index":6007,"name":"信","icon":13,"idxName":0,"idxTips1":4001,"idxTips2":4003}])");
    table("language", languageRows(R"({"index":4001,"cn":"一把旧钥匙","en":""},{"index":4002,"cn":"门在东边","en":""},)"
                                   R"({"index":4003,"cn":"读信","en":""})"));
    loadTables();
    // Picture 12 is left out on purpose, so that item 1002 takes the missing-picture path.
    addPictures("sprites/propicon", {"11"});
  }
  engine::GameObject* open(int item) { return UIManager::OpenNormalPanel("ItemDetail", UILayer::UITip, {item}); }
  engine::GameObject* detail() { return view("ItemDetail"); }
  // Usable only after open(), since the result of detail() is used without a null check.
  ItemDetail* component() { return detail()->getComponent<ItemDetail>(); }
  // Which of unlock, count-down, advert and the advert line are shown, as "U", "C", "A", "W".
  std::string controls() {
    // Letters are added in this fixed order, so an expected value must keep it: "UW", never "WU".
    // An empty string means that no control is offered, as after an unlock.
    std::string s;
    if (shown(detail(), "bg/btnUnlock")) s += "U";
    if (shown(detail(), "bg/btnCD")) s += "C";
    if (shown(detail(), "bg/btnAD")) s += "A";
    if (shown(detail(), "bg/watchADText")) s += "W";
    return s;
  }
  bool hintShown() { return shown(detail(), "bg/itemInfo"); }
  GameData& save() { return SaveManager::currentData; }
  // Counts frames, where runFor counts seconds. Five frames are enough for the fake host's advert
  // answer to arrive.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
};

TEST_F(Detail, DrawsTheItem) {
  open(1001);
  EXPECT_EQ(component()->itemID, 1001);
  EXPECT_EQ(textAt(detail(), "bg/itemName"), "铜钥匙");
  EXPECT_EQ(detail()->find("bg/itemName")->getComponent<engine::Text>()->fontSize, 60);
  EXPECT_EQ(textAt(detail(), "bg/itemDesc"), "一把旧钥匙");
  EXPECT_NE(detail()->find("bg/itemIcon")->getComponent<engine::Image>()->sprite, nullptr);
  EXPECT_FALSE(hintShown());
  EXPECT_FALSE(shown(detail(), "bg/NetworkError"));
  // Opening leaves this flag false and closing by the button sets it; the hiding test below checks
  // both directions.
  EXPECT_FALSE(AvgManager::Instance()->bCloseItemDetail);
}

TEST_F(Detail, AMissingPictureLeavesTheImageEmptyAndDrawsTheRest) {
  // The capture has to exist before open(), because the message is logged while the item is being
  // drawn.
  engine::LogCapture log;
  open(1002);
  EXPECT_EQ(detail()->find("bg/itemIcon")->getComponent<engine::Image>()->sprite, nullptr);
  EXPECT_TRUE(log.contains("12未正确配置图片"));
  // Ten characters give 300 / 10 = 30, which also shows that drawing went on after the picture
  // failed.
  EXPECT_EQ(detail()->find("bg/itemName")->getComponent<engine::Text>()->fontSize, 30);
  EXPECT_EQ(textAt(detail(), "bg/itemDesc"), "一把旧钥匙");
}

TEST_F(Detail, NameSizeFollowsItsLength) {
  // The expected sizes fit 300 divided by the number of characters, with 60 as the ceiling: 5 give
  // 60, 6 give 50, 10 give 30, 12 give 25. Characters are counted, not bytes: five Chinese
  // characters take 15 bytes in UTF-8, and counting those would give 20.
  EXPECT_EQ(ItemDetail::NameFontSize("一二三四五"), 60);
  EXPECT_EQ(ItemDetail::NameFontSize("一二三四五六"), 50);
  EXPECT_EQ(ItemDetail::NameFontSize("一二三四五六七八九十"), 30);
  EXPECT_EQ(ItemDetail::NameFontSize("一二三四五六七八九十一二"), 25);
  // Six Latin letters get the same size as six Chinese characters, so the width of the script
  // plays no part.
  EXPECT_EQ(ItemDetail::NameFontSize("abcdef"), 50);
}

TEST_F(Detail, AnUnlockedHintIsShownAtOnce) {
  // The unlock is written to the save before the view exists, so the hint can come only from what
  // is stored there.
  save().UnlockItemTips(1001);
  open(1001);
  EXPECT_TRUE(hintShown());
  EXPECT_EQ(textAt(detail(), "bg/itemInfo/itemHint"), "门在东边");
  EXPECT_EQ(controls(), "");
}

TEST_F(Detail, CountDownWithThreeBankedUsesUnlocksFreely) {
  config()->adType = AdType::CD;
  save().freeTimes = 3;
  open(1001);
  EXPECT_EQ(controls(), "U");
  tapPart(detail(), "bg/btnUnlock");
  EXPECT_TRUE(hintShown());
  EXPECT_EQ(textAt(detail(), "bg/itemInfo/itemHint"), "门在东边");
  // At three banked uses the count-down type does not take one for the unlock, unlike the advert
  // type below, which goes from 2 to 1.
  EXPECT_EQ(save().freeTimes, 3);
  EXPECT_TRUE(save().IsItemTipsUnlock(1001));
  // The controls disappear with the tap itself; the view is not opened again.
  EXPECT_EQ(controls(), "");
}

TEST_F(Detail, TypeNoneUnlocksFreely) {
  config()->adType = AdType::None;
  // Zero rules out a banked use as the reason for the unlock, and the check at the end shows the
  // count does not drop below zero.
  save().freeTimes = 0;
  open(1001);
  EXPECT_EQ(controls(), "U");
  tapPart(detail(), "bg/btnUnlock");
  EXPECT_TRUE(save().IsItemTipsUnlock(1001));
  EXPECT_EQ(save().freeTimes, 0);
}

TEST_F(Detail, AdvertTypeSpendsABankedUse) {
  useSdk();
  config()->adType = AdType::AD;
  save().freeTimes = 2;
  open(1001);
  EXPECT_EQ(controls(), "UW");
  // The line beside the button carries the number left in the save, here 2.
  EXPECT_EQ(textAt(detail(), "bg/watchADText"), "剩余2次");
  tapPart(detail(), "bg/btnUnlock");
  EXPECT_EQ(save().freeTimes, 1);
  EXPECT_TRUE(hintShown());
  // A banked use replaces the advert, so the host is not asked to show one, yet the hint event is
  // still sent with the item's number as act_id.
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  EXPECT_EQ(analytics("ndo_hint_ad"), (std::vector<std::string>{R"({"act_type":"1","act_id":"1001"})"}));
}

TEST_F(Detail, AdvertTypeWithoutUsesUnlocksOnlyOnTheReward) {
  useSdk();
  config()->adType = AdType::AD;
  save().freeTimes = 0;
  open(1001);
  EXPECT_EQ(controls(), "AW");
  EXPECT_EQ(textAt(detail(), "bg/watchADText"), "T29942");
  tapPart(detail(), "bg/btnAD");
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  // Asking for the advert is not enough. The unlock waits for the host's reward, which comes some
  // frames later.
  EXPECT_FALSE(save().IsItemTipsUnlock(1001));
  ticks(5);
  EXPECT_TRUE(save().IsItemTipsUnlock(1001));
  EXPECT_TRUE(hintShown());
  // The reward unlocks this item directly and is not passed through the banked count, which stays
  // at 0.
  EXPECT_EQ(save().freeTimes, 0);
}

TEST_F(Detail, ADeclinedAdvertUnlocksNothing) {
  FakeHostConfig hostConfig;
  // The answer is chosen before useSdk, which receives the configuration.
  hostConfig.reward = FakeHostConfig::Reward::Declined;
  useSdk(hostConfig);
  config()->adType = AdType::AD;
  save().freeTimes = 0;
  open(1001);
  tapPart(detail(), "bg/btnAD");
  ticks(5);
  // One request proves that the advert was asked for, so the locked hint below is due to the
  // refusal and not to a tap that did nothing.
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  EXPECT_FALSE(save().IsItemTipsUnlock(1001));
  EXPECT_FALSE(hintShown());
}

TEST_F(Detail, TheLetterIsAlwaysFree) {
  useSdk();
  config()->adType = AdType::AD;
  save().freeTimes = 0;
  open(6007);
  // Item 6007 is exempt even with no banked use under the advert type: its tap goes through the
  // advert button, but with no advert line, no request to the host and no event.
  EXPECT_FALSE(shown(detail(), "bg/watchADText"));
  tapPart(detail(), "bg/btnAD");
  EXPECT_TRUE(save().IsItemTipsUnlock(6007));
  EXPECT_EQ(textAt(detail(), "bg/itemInfo/itemHint"), "读信");
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  EXPECT_TRUE(analytics("ndo_hint_ad").empty());
}

TEST_F(Detail, TheGuideUnlocksTheItemShown) {
  open(1001);
  // The event carries no item number, so the open view has to apply it to the item it is showing.
  EventCenter::Emit(CustomType::UnLockItemTips);
  EXPECT_TRUE(save().IsItemTipsUnlock(1001));
  EXPECT_TRUE(hintShown());
}

TEST_F(Detail, CountDownText) {
  config()->adType = AdType::CD;
  save().freeTimes = 0;
  // Minutes and seconds are both padded to two digits: 185 is 3 * 60 + 5, giving "03:05". Zero
  // seconds still shows the count-down, because no use has been banked yet.
  const std::pair<int, const char*> cases[] = {{59, "00:59"}, {65, "01:05"}, {185, "03:05"}, {600, "10:00"}, {725, "12:05"},
                                               {0, "00:00"}};
  for (const auto& [seconds, text] : cases) {
    save().freeTimesCD = seconds;
    // The view is not closed between cases, so each open() must redraw the text from the save.
    open(1001);
    EXPECT_EQ(controls(), "C");
    EXPECT_EQ(textAt(detail(), "bg/btnCD/Text"), text) << seconds;
  }
}

TEST_F(Detail, TheCountDownDisplayFollowsTheSaveAndEndsWithAFreeUse) {
  config()->adType = AdType::CD;
  save().freeTimes = 0;
  save().freeTimesCD = 3;
  open(1001);
  EXPECT_TRUE(component()->CountDownRunning());
  // the heads-up display counts down; the view only shows it, once a second
  save().freeTimesCD = 2;
  // The refresh comes once a second: at 0.5 s the old text stands although the save already says
  // 2, and by 1.1 s it has caught up.
  runFor(0.5);
  EXPECT_EQ(textAt(detail(), "bg/btnCD/Text"), "00:03");
  runFor(0.6);
  EXPECT_EQ(textAt(detail(), "bg/btnCD/Text"), "00:02");
  EXPECT_EQ(save().freeTimesCD, 2);  // not counted down here
  // No GameView is open here, so the test banks the use by hand. The next refresh sees it, swaps
  // the count-down for the unlock button and stops itself.
  save().freeTimes = 1;
  runFor(1.0);
  EXPECT_EQ(controls(), "U");
  EXPECT_FALSE(component()->CountDownRunning());
}

TEST_F(Detail, TheHudsCountDownBanksAUseThatTheViewThenOffers) {
  config()->adType = AdType::CD;
  save().freeTimes = 0;
  save().freeTimesCD = 2;
  // GameView must be open for the seconds to move at all, since the detail view only reads them.
  UIManager::OpenNormalPanel("GameView", UILayer::UIView);
  open(1001);
  EXPECT_EQ(controls(), "C");
  // The extra 0.05 s puts the check just past the one-second step instead of on its edge.
  runFor(1.05);
  EXPECT_EQ(save().freeTimesCD, 1);  // stepped once a second by its one owner
  EXPECT_EQ(textAt(detail(), "bg/btnCD/Text"), "00:01");
  runFor(2.0);  // 2 -> 1 -> 0 -> below 0: a use is banked and the count starts again
  EXPECT_EQ(save().freeTimes, 1);
  // Banking a use resets the count to 180 seconds, so the next one starts to build up at once.
  EXPECT_EQ(save().freeTimesCD, 180);
  EXPECT_EQ(controls(), "U");
  tapPart(detail(), "bg/btnUnlock");
  EXPECT_TRUE(save().IsItemTipsUnlock(1001));
}

TEST_F(Detail, HidingStopsTheRefreshAndReopeningStartsItAgain) {
  config()->adType = AdType::CD;
  save().freeTimes = 0;
  save().freeTimesCD = 100;
  open(1001);
  // Opening an already open view must not leave a refresh behind that the single close below would
  // fail to stop.
  open(1001);
  EXPECT_TRUE(component()->CountDownRunning());
  tapPart(detail(), "bg/btnClose");
  // Closing hides the panel but keeps the object, which is why detail() can still be used here.
  EXPECT_FALSE(detail()->activeSelf());
  EXPECT_TRUE(AvgManager::Instance()->bCloseItemDetail);
  EXPECT_FALSE(component()->CountDownRunning());
  open(1001);
  EXPECT_TRUE(component()->CountDownRunning());
  EXPECT_FALSE(AvgManager::Instance()->bCloseItemDetail);
}

}  // namespace
