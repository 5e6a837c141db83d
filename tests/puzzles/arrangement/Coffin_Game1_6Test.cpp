// The coffin offerings: the layouts as a table, then the coffin from its sample template, opened as
// the story opens it with the offerings in the bag, each held by a tap on its bag slot and laid by a
// tap on a spot: laying and taking back, the clue gate at the eighth, the procession's judgement
// both ways and the ending's steps and times, what is refused, what leaving, the reset and the skip
// give back or lay, the saved bag while items lie out, the coffin's two heights and a broken
// template.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/anim/animator.h"
#include "puzzles/arrangement/Coffin_Game1_6.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/views/GameView.h"

namespace {

using Lines = std::vector<std::string>;
using Layout = std::array<int, CoffinRules::kSpots>;

// Each row is laid from spot 0 upwards into fresh rules, where a zero stands for a spot left
// empty. The second half works on one more object and checks single calls, so its steps depend on
// each other.
TEST(CoffinRules, OnlyEachOfferingOnItsOwnSpotIsRight) {
  struct Case {
    Layout laid;
    bool correct;
  };
  const Case cases[] = {
      {{2037, 2054, 2038, 2041, 2033, 2042, 2039, 2053}, true},
      {{2054, 2037, 2038, 2041, 2033, 2042, 2039, 2053}, false},  // the first two swapped
      {{2037, 2054, 2038, 2041, 2033, 2042, 2053, 2039}, false},  // the last two swapped
      {{2053, 2039, 2042, 2033, 2041, 2038, 2054, 2037}, false},
      {{2037, 2054, 2038, 2041, 2033, 2042, 2039, 0}, false},     // seven laid
  };
  for (const Case& c : cases) {
    CoffinRules rules;
    // Zero entries are passed over, so the last row makes seven Lay calls and both Correct and
    // AllLaid must come out false.
    for (size_t k = 0; k < c.laid.size(); ++k)
      if (c.laid[k]) EXPECT_TRUE(rules.Lay(k, c.laid[k]));
    EXPECT_EQ(rules.Correct(), c.correct);
    // Within this table only the last entry is ever zero, so looking at it alone tells whether all
    // eight lie. A new row with a gap elsewhere would need another check here.
    EXPECT_EQ(rules.AllLaid(), c.laid.back() != 0);
  }
  CoffinRules rules;
  EXPECT_FALSE(rules.Lay(0, 7001)) << "not an offering";
  EXPECT_TRUE(rules.Lay(3, 2041));
  EXPECT_FALSE(rules.Lay(3, 2033)) << "the spot is filled";
  // The refusal on spot 3 must leave 2033 unrecorded, otherwise it could not be laid on spot 1
  // now.
  EXPECT_TRUE(rules.Lay(1, 2033));
  EXPECT_EQ(rules.TakeBack(3), 2041);
  // Zero is the answer for a spot that holds nothing, here because the call before emptied it.
  EXPECT_EQ(rules.TakeBack(3), 0);
  // propIndex lists the laid items without holes for empty spots: after 2041 is taken back, the
  // list is just 2033.
  EXPECT_EQ(rules.propIndex, (std::vector<int>{2033}));
}

constexpr int kCoffin = 30705;
// The tests meet needTask by calling FinishTask(3675), and finishTask comes back in the recorder
// as Finish_Tasks [3676]. Change one of these numbers and the expectations must follow.
const char* const kRow =
    R"([{"index":30705,"skip":1,"reset":1,"autoReset":0,"needTask":"3675","finishTask":"3676","finishTip":"","take":"","give":""}])";
// Entry k is the right item for spot k, as in the row of the rules table marked true. The bag is
// filled in this same order.
constexpr Layout kLayingOrder{2037, 2054, 2038, 2041, 2033, 2042, 2039, 2053};

// Each test opens the coffin, lays items through the helpers and then reads the recorder, whose
// lines pile up until recorder.clear(). Clue 3675 is not finished by open, so a test that wants
// the procession must finish it before the eighth item is laid.
class CoffinOfferings : public test::PuzzleTestEnv {
 protected:
  // The item table, chapter and bag are filled before the room opens, so the game view starts with
  // all nine items. 7001 has a row in the table and a place in the bag but is no offering, which
  // gives the refusal test something to hold.
  Coffin_Game1_6* open(const std::string& templateName = "Coffin_Game1_6") {
    std::string items = "[";
    // The string begins as a lone bracket, so a length above 1 means an entry is already there and
    // a comma is due.
    for (int id : {2033, 2037, 2038, 2039, 2041, 2042, 2053, 2054, 7001})
      items += (items.size() > 1 ? "," : "") + std::string(R"({"index":)") + std::to_string(id) + R"(,"name":"供品","icon":)" +
               std::to_string(id) + "}";
    table("item", items + "]");
    SaveManager::currentData.chapterId = 3;
    // The order matters: as each offering leaves the bag, the next right one moves into the first
    // slot. 7001 stays last so that it never gets in the way.
    SaveManager::currentData.bagList = {2037, 2054, 2038, 2041, 2033, 2042, 2039, 2053, 7001};
    openRoom({{kCoffin, templateName}}, kRow);
    loadSamplePictures(Coffin_Game1_6::kIconFolder);
    return enter<Coffin_Game1_6>(kCoffin);
  }
  // Holds a bag item as its slot's toggle does (a slot beyond the bag's first five would need the
  // bag scrolled first; the first test taps the slots themselves).
  void hold(int itemId) {
    // A failed ASSERT returns from this helper only, so lay would still go on to tap the spot. The
    // first reported failure is therefore the one to read.
    const std::vector<int>& bag = gameView->getComponent<GameView>()->tempBagList;
    ASSERT_NE(std::find(bag.begin(), bag.end(), itemId), bag.end()) << itemId << " is not in the bag";
    gameView->getComponent<GameView>()->onToggleValueChanged(true, itemId);
    ASSERT_EQ(GameDataManager::Instance()->selectItemId, itemId);
  }
  // A tap on the bag's first slot.
  void tapFirstSlot() {
    // The slot is looked up afresh at each call, because laying an item changes what the bag
    // shows.
    tapOn(*gameView->find("bagItemList/Viewport/Content")->child(0));
    tick();
  }
  void lay(Coffin_Game1_6* coffin, int itemId, size_t spot) {
    hold(itemId);
    tapOn(*coffin->spot(spot));
    tick();
  }
  // Entry k goes on spot k, right or wrong, since nothing is judged until the procession button is
  // tapped.
  void layAll(Coffin_Game1_6* coffin, const Layout& layout) {
    for (size_t k = 0; k < layout.size(); ++k) lay(coffin, layout[k], k);
  }
  // This reads the object's own flag and so says nothing about whether its parents show.
  static bool shown(Coffin_Game1_6* coffin, const std::string& path) { return coffin->gameObject()->find(path)->activeSelf(); }
  // Returns a copy, so a test can keep the list while later taps change the bag.
  std::vector<int> bag() const { return gameView->getComponent<GameView>()->tempBagList; }
  Lines itemLines() {
    // puzzleLines lets analytics and toast lines through besides the listed events, which is why
    // expected lists hold lines that are not named here.
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Delete_Item, CustomType::RefreshItemUI_Delete,
                        CustomType::RefreshItemUI_Get});
  }
  Lines finishLines() {
    return puzzleLines({CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton,
                        CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data});
  }
};

// The times add up from the tap on the procession button: about 2 s for the coffin to move from
// -400 to -396, then 5 s of animation, so the finish falls at 7 s.
TEST_F(CoffinOfferings, TheEightInTheirPlacesWithTheClueShowTheProcessionWhoseEndingFinishes) {
  SaveManager::currentData.FinishTask(3675);
  Coffin_Game1_6* coffin = open();
  ASSERT_NE(coffin, nullptr);
  tapFirstSlot();
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 2037);
  tapOn(*coffin->spot(0));
  tick();
  // The select sound comes from the bag slot and the use sound from the spot. The start report is
  // last, after the item has left the bag.
  EXPECT_EQ(itemLines(), (Lines{"Play_EffectSound \"select_things\"", "Play_EffectSound \"Use_things\"", "Delete_Item 2037",
                                "RefreshItemUI_Delete 2037", "analytics ndo_startminigame Coffin_Game1_6"}));
  EXPECT_TRUE(shown(coffin, "img_coffin/img_item_1 (1)"));
  EXPECT_EQ(coffin->gameObject()->find("img_coffin/img_item_1 (1)")->getComponent<engine::Image>()->sprite->name(), "2037");
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 0);
  // No item number is needed here: with 2037 gone the first slot holds 2054 for spot 1, and so on
  // up to 2039 for spot 6. The eighth is laid apart, so that the state at seven can be checked.
  for (size_t k = 1; k < 7; ++k) {
    tapFirstSlot();
    tapOn(*coffin->spot(k));
    tick();
  }
  EXPECT_FALSE(shown(coffin, "btn_funerary")) << "seven laid: nothing judged";
  lay(coffin, 2053, 7);
  EXPECT_TRUE(shown(coffin, "btn_funerary"));
  // Once the procession is offered the spots are gone, so no offering can be taken back before the
  // judgement.
  for (size_t k = 0; k < 8; ++k) EXPECT_FALSE(coffin->spot(k)->activeSelf()) << k;
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Coffin_Game1_6"}));
  EXPECT_EQ(bag(), (std::vector<int>{7001}));

  recorder.clear();
  tapOn(*coffin->gameObject()->find("btn_funerary"));
  tick();
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  // The pictures with the \"(1)\" suffix show what was laid. A right layout hides them and shows
  // the eight without the suffix instead.
  for (size_t k = 1; k <= 8; ++k) {
    EXPECT_TRUE(shown(coffin, "img_coffin/img_item_" + std::to_string(k))) << k;
    EXPECT_FALSE(shown(coffin, "img_coffin/img_item_" + std::to_string(k) + " (1)")) << k;
  }
  for (const char* b : {"btn_funerary", "btn_up", "btn_down"}) EXPECT_FALSE(shown(coffin, b)) << b;
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true"}));
  // Halfway through the move only a height strictly between both ends is asked for, so the test
  // does not depend on the easing.
  runFor(1);
  EXPECT_GT(coffin->coffin()->transform().localPosition.y, -400) << "from -400, on its way";
  EXPECT_LT(coffin->coffin()->transform().localPosition.y, -396);
  // The extra 0.05 s carries the clock past the end of the move, where the height must be exact
  // and the animation begun.
  runFor(1.05);
  EXPECT_FLOAT_EQ(coffin->coffin()->transform().localPosition.y, -396);
  auto* animator = coffin->gameObject()->getComponent<engine::Animator>();
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->currentState(), "242_changeFace");
  // This reaches 2.05 + 4.8 = 6.85 s, still short of 7. The next 0.2 s brings 7.05 and the finish.
  runFor(4.8);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.2);
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "InActive_Near_Scene",
                                  "Refresh_ReturnButton", "Finish_Tasks [3676]", "Finish_MiniGame 30705",
                                  "Save_Data true false", "analytics ndo_finishminigame Coffin_Game1_6"}))
      << "7 s: the leave, the grants, the report";
  EXPECT_FALSE(animator->enabled());
  // Leaving normally returns what lies on the coffin, so a finish has to clear that list first, or
  // the eight spent offerings would come back.
  EXPECT_EQ(recorder.count(CustomType::RefreshItemUI_Get), 0u) << "the offerings stay used up when the panel goes";
  EXPECT_TRUE(GameDataManager::Instance()->itemsLaidOut.empty());
}

TEST_F(CoffinOfferings, FromTheEndingsHeightTheEndingStartsAtOnceAndFinishesAtFiveSeconds) {
  SaveManager::currentData.FinishTask(3675);
  Coffin_Game1_6* coffin = open();
  // The height is set by hand before the judgement, so there is no distance to cover and the 2 s
  // of moving fall away.
  coffin->coffin()->transform().localPosition.y = Coffin_Game1_6::kEndingY;
  layAll(coffin, kLayingOrder);
  recorder.clear();
  tapOn(*coffin->gameObject()->find("btn_funerary"));
  tick();
  EXPECT_EQ(coffin->gameObject()->getComponent<engine::Animator>()->currentState(), "242_changeFace");
  // 4.9 s is just before the end of the 5 s animation, and the 0.15 s after it goes just past, to
  // 5.05.
  runFor(4.9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(0.15);
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "InActive_Near_Scene",
                                  "Refresh_ReturnButton", "Finish_Tasks [3676]", "Finish_MiniGame 30705",
                                  "Save_Data true false", "analytics ndo_finishminigame Coffin_Game1_6"}));
}

TEST_F(CoffinOfferings, AWrongLayoutGivesTheEightBackInTheirOrder) {
  SaveManager::currentData.FinishTask(3675);
  Coffin_Game1_6* coffin = open();
  // Only the first two are swapped, yet the procession button still appears: the gate at the
  // eighth asks for the clue, not for the right places.
  layAll(coffin, {2054, 2037, 2038, 2041, 2033, 2042, 2039, 2053});
  recorder.clear();
  tapOn(*coffin->gameObject()->find("btn_funerary"));
  tick();
  // The order is neither that of the spots nor that of laying: 2038 from spot 2 comes first, then
  // 2039 from spot 6, then 2054 from spot 0.
  EXPECT_EQ(puzzleLines({CustomType::RefreshItemUI_Get}),
            (Lines{"RefreshItemUI_Get 2038", "RefreshItemUI_Get 2039", "RefreshItemUI_Get 2054", "RefreshItemUI_Get 2042",
                   "RefreshItemUI_Get 2037", "RefreshItemUI_Get 2053", "RefreshItemUI_Get 2041",
                   "RefreshItemUI_Get 2033", "toast 位置摆放错误"}));
  EXPECT_TRUE(recorder.logged("游戏失败！"));
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_TRUE(coffin->spot(k)->activeSelf()) << k;
    EXPECT_FALSE(shown(coffin, "img_coffin/img_item_" + std::to_string(k + 1) + " (1)")) << k;
  }
  EXPECT_FALSE(shown(coffin, "btn_funerary"));
  EXPECT_TRUE(coffin->gameIsPlaying) << "the attempt goes on";
  // Eight offerings returned and 7001, which never left, make nine; a lost or doubled item would
  // show here.
  EXPECT_EQ(bag().size(), 9u);
  // the right layout now
  layAll(coffin, kLayingOrder);
  tapOn(*coffin->gameObject()->find("btn_funerary"));
  runFor(7.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  // The recorder was cleared after the first laying, so the missing start line proves that the
  // second try belongs to the same attempt.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Coffin_Game1_6"}));
}

TEST_F(CoffinOfferings, EightWithoutTheClueLeaveTheSpotsOpenAndARelayAsksAgain) {
  Coffin_Game1_6* coffin = open();
  layAll(coffin, kLayingOrder);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(shown(coffin, "btn_funerary"));
  EXPECT_TRUE(coffin->spot(0)->activeSelf());
  // Nothing is held after the last lay, so a tap on a filled spot takes its item back, here 2042.
  tapOn(*coffin->spot(5));
  tick();
  EXPECT_EQ(recorder.lines({CustomType::RefreshItemUI_Get}).back(), "RefreshItemUI_Get 2042") << "taken back";
  // The clue arrives while seven lie on the coffin, so laying 2042 again makes the eighth and puts
  // the question once more.
  SaveManager::currentData.FinishTask(3675);
  lay(coffin, 2042, 5);
  // Notes are not cleared in between, so the same single toast means the second asking raised
  // none.
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(shown(coffin, "btn_funerary")) << "asked again at the eighth";
  leave();
}

TEST_F(CoffinOfferings, WhatIsRefusedAndWhatComesBack) {
  Coffin_Game1_6* coffin = open();
  tapOn(*coffin->spot(2));
  tick();
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u) << "nothing held: nothing, not even the start report";
  EXPECT_TRUE(recorder.analytics().empty());
  hold(7001);
  tapOn(*coffin->spot(2));
  tick();
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 7001) << "not an offering: it stays held";
  EXPECT_EQ(recorder.count(CustomType::Delete_Item), 0u);
  // A refused item still starts the attempt, unlike the tap with an empty hand before it.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Coffin_Game1_6"}));
  // an item the table lacks is refused (held by a stale selection: the bag could not show it)
  GameDataManager::Instance()->selectItemId = 9999;
  tapOn(*coffin->spot(2));
  tick();
  EXPECT_TRUE(recorder.logged("9999"));
  EXPECT_EQ(recorder.count(CustomType::Delete_Item), 0u);
  // Zero means nothing is held. It undoes the selection forced by hand before the bag is used
  // again.
  GameDataManager::Instance()->selectItemId = 0;
  // a filled spot gives its item back; leaving gives back the rest
  lay(coffin, 2041, 2);
  lay(coffin, 2033, 4);
  recorder.clear();
  tapOn(*coffin->spot(2));
  tick();
  // No select sound here, because the bag was not touched; the spot alone plays its sound and
  // returns the item.
  EXPECT_EQ(itemLines(), (Lines{"Play_EffectSound \"Use_things\"", "RefreshItemUI_Get 2041"}));
  EXPECT_FALSE(shown(coffin, "img_coffin/img_item_3 (1)"));
  leave();
  // Both lines count from the last clear: 2041 came from the tap on spot 2, and 2033 from leaving.
  EXPECT_EQ(puzzleLines({CustomType::RefreshItemUI_Get}), (Lines{"RefreshItemUI_Get 2041", "RefreshItemUI_Get 2033"}));
  EXPECT_TRUE(GameDataManager::Instance()->itemsLaidOut.empty());
  // Entering again yields the same object, so anything left over from the first visit would still
  // be on it. Picture numbers start at 1, so spot 4 is img_item_5.
  EXPECT_EQ(enter<Coffin_Game1_6>(kCoffin), coffin);
  EXPECT_FALSE(shown(coffin, "img_coffin/img_item_5 (1)"));
  EXPECT_EQ(coffin->rules.propIndex, std::vector<int>{});
}

TEST_F(CoffinOfferings, ASaveWhileItemsLieOnTheCoffinKeepsThemInTheSavedBag) {
  Coffin_Game1_6* coffin = open();
  lay(coffin, 2037, 0);
  lay(coffin, 2054, 1);
  EventCenter::Emit(CustomType::Save_Data, true, false);  // a save from elsewhere
  std::vector<int> saved;
  {
    // The queue is read under the save lock, and the bag is copied out so that the checks can run
    // after the lock is released.
    std::lock_guard lock(SaveManager::Lock());
    saved = GameDataManager::Instance()->saveQueue.back().data->bagList;
  }
  // Exactly one of each: the saved bag must neither lose an item that lies out nor list it twice.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), 2037), 1);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), 2054), 1);
  EXPECT_EQ(std::count(SaveManager::currentData.bagList.begin(), SaveManager::currentData.bagList.end(), 2037), 0)
      << "out of the bag in play";
  leave();
}

TEST_F(CoffinOfferings, TheSkipLaysTheEightAndRunsTheEndingAsSkippedAndTheResetGivesBack) {
  SaveManager::currentData.FinishTask(3675);
  Coffin_Game1_6* coffin = open();
  lay(coffin, 2037, 3);
  lay(coffin, 2041, 5);
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_EQ(puzzleLines({CustomType::RefreshItemUI_Get}), (Lines{"RefreshItemUI_Get 2037", "RefreshItemUI_Get 2041"}));
  EXPECT_FALSE(coffin->gameIsPlaying);
  // Spot 3 belongs to 2041, so the skip has to deal with an offering that already lies in a wrong
  // place.
  lay(coffin, 2037, 3);  // on another's spot
  recorder.clear();
  tapGameButton("btnSkip");
  // Seven lines and not eight: 2037 left the bag when it was laid, so the skip must not delete it
  // a second time.
  EXPECT_EQ(puzzleLines({CustomType::Delete_Item}),
            (Lines{"Delete_Item 2054", "Delete_Item 2038", "Delete_Item 2041", "Delete_Item 2033", "Delete_Item 2042",
                   "Delete_Item 2039", "Delete_Item 2053"}))
      << "those still in the bag leave it";
  for (size_t k = 1; k <= 8; ++k) EXPECT_TRUE(shown(coffin, "img_coffin/img_item_" + std::to_string(k))) << k;
  // The ending is already running. A reset let in now would hand the offerings back, and a second
  // skip could finish twice; the counts below rule out both.
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(7.1);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame_skip Coffin_Game1_6"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::RefreshItemUI_Get), 0u) << "nothing comes back";
}

// A move takes about 1 s. The button for the way back appears at once but stays dead until the
// coffin arrives, so no second move can start midway.
TEST_F(CoffinOfferings, TheTwoButtonsMoveTheCoffinBetweenItsHeights) {
  Coffin_Game1_6* coffin = open();
  auto* up = coffin->gameObject()->find("btn_up")->getComponent<engine::Button>();
  tapOn(*coffin->gameObject()->find("btn_down"));
  EXPECT_TRUE(up->gameObject()->activeSelf());
  EXPECT_FALSE(shown(coffin, "btn_down"));
  EXPECT_FALSE(up->interactable);
  runFor(1.05);
  // The down button leads to 300 and the up button back to -400, the height the ending starts from
  // in the first test.
  EXPECT_FLOAT_EQ(coffin->coffin()->transform().localPosition.y, 300);
  EXPECT_TRUE(up->interactable);
  tapOn(*up->gameObject());
  runFor(1.05);
  EXPECT_FLOAT_EQ(coffin->coffin()->transform().localPosition.y, -400);
  EXPECT_TRUE(shown(coffin, "btn_down"));
}

TEST_F(CoffinOfferings, ABrokenTemplateIsNamedAndTheCoffinIgnoresEveryTap) {
  // Each case gives a copy's name, the change that breaks it and the message expected. The last
  // one reaches the Animator as component 2 and its state as entry 1, so reordering the sample
  // template would make it break something else.
  expectBrokenCopiesInert(
      "Coffin_Game1_6",
      {{"CoffinNoSpot6", [](nlohmann::json& d) { templateNode(d, "img_coffin/btn_6")["name"] = "btn_x"; },
        "CoffinNoSpot6 template, \"img_coffin/btn_6\": no such object; the puzzle ignores input"},
       {"CoffinNoPlaced2", [](nlohmann::json& d) { templateNode(d, "img_coffin/img_item_2 (1)")["name"] = "x"; },
        "CoffinNoPlaced2 template, \"img_coffin/img_item_2 (1)\": no such object"},
       {"CoffinNoCoffin", [](nlohmann::json& d) { templateNode(d, "img_coffin")["name"] = "box"; },
        "CoffinNoCoffin template, \"img_coffin\": no such object"},
       {"CoffinNoEnding", [](nlohmann::json& d) { d["components"][2]["fields"]["states"].erase(1); },
        "CoffinNoEnding template, the root's Animator: no state 242_changeFace"}},
      kCoffin + 90, R"("skip":1,"needTask":"","finishTask":"3676")", "btn_down", 1);
}

}  // namespace
