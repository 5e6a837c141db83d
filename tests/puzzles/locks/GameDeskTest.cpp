// The swinging handles: the signed angle, the turn back and the window as tables, then the desk from
// its sample template, opened as the story opens it and played through the pointer: the swings and
// the taps they ignore, the weapon's window, the clue gate, the finish under the fade mask and its
// story function, the skip (twice, with a reset and with a swing under way: one finish), the reset
// before and after the finish and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/GameDesk.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// Signed rounds to a whole degree before it folds the circle: 179.6 becomes 180 and so -180, and
// 359.6 becomes 360 and so 0. Folding first would leave 179.6 as it is and round it to 180,
// outside the range that the window check works with.
TEST(DeskRules, AnglesAreSignedWholeDegreesHandlesTurnBackAtSixtyAndTheWindowHoldsItsEnds) {
  struct Signed {
    float degrees;
    int value;
  };
  for (const Signed& c : {Signed{0, 0}, Signed{50, 50}, Signed{179.4f, 179}, Signed{179.6f, -180}, Signed{270, -90},
                          Signed{300, -60}, Signed{350.2f, -10}, Signed{359.6f, 0}})
    EXPECT_EQ(DeskRules::Signed(c.degrees), c.value) << c.degrees;
  struct Turn {
    int angle, order, direction;
  };
  // The order a handle carries counts only between the limits. At 59 an order of 1 still goes on,
  // at 60 the answer is -1 for both orders, and at -60 it is 1 for both. The 70 row shows that an
  // overshoot is turned back too.
  for (const Turn& c : {Turn{60, -1, -1}, Turn{60, 1, -1}, Turn{-60, -1, 1}, Turn{-60, 1, 1}, Turn{59, 1, 1},
                        Turn{-59, -1, -1}, Turn{0, 1, 1}, Turn{70, 1, -1}})
    EXPECT_EQ(DeskRules::Direction(c.angle, c.order), c.direction) << c.angle << " " << c.order;
  // The window is closed at both ends and lopsided around 0, so -90 and 50 pass while -91 and 51
  // fail.
  for (int inside : {-90, -20, 0, 50}) EXPECT_TRUE(DeskRules::InWindow(inside)) << inside;
  for (int outside : {-91, 51, 100, -180}) EXPECT_FALSE(DeskRules::InWindow(outside)) << outside;
}

constexpr int kDesk = 30604;
// Task 3666 is the clue the finish waits for and 3667 is the task the finish grants. A test opens
// the clue gate by finishing 3666 itself, or leaves it out to meet the toast.
const char* const kRow =
    R"([{"index":30604,"skip":1,"reset":1,"autoReset":0,"needTask":"3666","finishTask":"3667","finishTip":"","take":"","give":""}])";

// The tests read two angles that move together: a handle's local angle, and the weapon's world
// angle, which is handle 0's angle plus the angle at which the weapon hangs from it. In the sample
// template that is 100, so handle 0 at -40 puts the weapon at 60.
class Desk : public test::PuzzleTestEnv {
 protected:
  // The function table and the room are set up before the panel is entered, so the story function
  // has its row by the time the desk finishes.
  GameDesk* open(const std::string& templateName = "GameDesk") {
    // story function 1108: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1108,"function":105,"para1":"3668","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kDesk, templateName}}, kRow);
    return enter<GameDesk>(kDesk);
  }
  // The desk with its weapon hung at another local angle from handle 0.
  GameDesk* openWithWeaponAt(int degrees) {
    // The edited copy gets a name made from the angle, Desk150 for -150, so the sample template
    // itself stays unchanged. The copy has to be added and installed before open names it.
    nlohmann::json doc = sampleTemplate("GameDesk", "Desk" + std::to_string(-degrees));
    // The weapon is a child of the first handle, not of the desk, which is why the search goes
    // through children[0] of the handles node.
    for (nlohmann::json& part : doc["children"])
      if (part["name"] == "handles")
        for (nlohmann::json& kid : part["children"][0]["children"])
          if (kid["name"] == "weapon") kid["rect"]["rotation"] = degrees;
    addTemplate(doc["name"], doc.dump());
    installTemplates();
    return open(doc["name"]);
  }
  // Swings, each tapped once the one before has ended.
  void swing(GameDesk* desk, size_t handle, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*desk->btnLists.at(handle)->gameObject());
      // The extra 0.05 s carries the run past the end of the swing and its window check. Without
      // the wait the next tap would fall within the swing and be ignored, and the count of swings
      // would be wrong.
      runFor(GameDesk::kSwingTime + 0.05);
    }
  }
  static int angle(GameDesk* desk, size_t handle) {
    return DeskRules::Signed(desk->btnLists.at(handle)->gameObject()->transform().localRotation.eulerZ());
  }
  static int weaponAngle(GameDesk* desk) { return DeskRules::Signed(desk->weapon->worldRotation().eulerZ()); }
  // The fade mask is listed with the grants so that their order can be compared in one list.
  // InActive_Near_Scene is among the types so that a desk that left its scene would show up as an
  // extra line.
  Lines finishLines() {
    return puzzleLines({CustomType::ShowFadeMask, CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::Finish_Func, CustomType::InActive_Near_Scene});
  }
};

TEST_F(Desk, FiveSwingsOfTheFirstHandleBringTheWeaponToFiftyAndTheDeskFinishesUnderTheFadeMask) {
  GameDesk* desk = open();
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(weaponAngle(desk), 100);
  // The clue is finished before the fifth swing, since the check at the end of that swing reads
  // it. Each swing takes 10 degrees off the weapon: 100, 90, 80, 70, 60, and then 50, the upper
  // end of the window.
  SaveManager::currentData.FinishTask(3666);
  swing(desk, 0, 4);
  EXPECT_EQ(angle(desk, 0), -40);
  EXPECT_EQ(weaponAngle(desk), 60);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Desk"})) << "at 60, nothing";
  tapOn(*desk->btnLists[0]->gameObject());
  // At 0.1 s the handle is still moving. Nothing may be reported yet, because the window is
  // checked when the swing ends and not when the tap comes.
  runFor(0.1);
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 0u);
  runFor(0.15);
  EXPECT_EQ(weaponAngle(desk), 50);
  EXPECT_TRUE(desk->bGameFinish);
  EXPECT_TRUE(desk->redWeapon->activeSelf());
  runFor(0.1);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Desk", "ShowFadeMask true", "analytics ndo_finishminigame Game_Desk",
                                  "Finish_Tasks [3667]", "Finish_MiniGame 30604", "Save_Data true false", "Finish_Tasks [3668]",
                                  "ShowFadeMask false", "ShowFadeMask false", "Save_Data true false", "Finish_Func 1108"}))
      << "the fade mask, the report, the grants, then story function 1108 (each task's own fade lowers the mask)";
  runFor(0.2);
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 3u);
  runFor(0.25);
  EXPECT_EQ(finishLines().back(), "ShowFadeMask false") << "the desk's own, 0.5 s after the finish";
  // Four mask events in the whole finish: one that raises it, one lowering for each of the tasks
  // 3667 and 3668, and the desk's own lowering last.
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 4u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u) << "the desk does not leave";
  swing(desk, 1);
  EXPECT_EQ(angle(desk, 1), 0) << "solved: a tap does nothing";
}

TEST_F(Desk, HandlesTurnBackAtSixtyAndATapDuringASwingIsIgnored) {
  // From -150 the weapon covers -210 to -90 while handle 0 goes from -60 to 60, so it meets the
  // window at one point only, with the handle fully at 60. To get there the handle has to go down,
  // turn back and cross its whole range.
  GameDesk* desk = openWithWeaponAt(-150);
  SaveManager::currentData.FinishTask(3666);
  swing(desk, 0, 6);
  EXPECT_EQ(angle(desk, 0), -60);
  swing(desk, 0);
  EXPECT_EQ(angle(desk, 0), -50) << "the seventh turns back";
  // Of these three taps only the first starts a swing, so handle 0 moves one step, from -50 to
  // -40, and handle 2 stays at 0. The swing blocks the other handles as well as its own.
  tapOn(*desk->btnLists[0]->gameObject());
  tapOn(*desk->btnLists[0]->gameObject());  // during the swing
  tapOn(*desk->btnLists[2]->gameObject());  // another handle, during the swing
  runFor(0.3);
  EXPECT_EQ(angle(desk, 0), -40);
  EXPECT_EQ(angle(desk, 2), 0);
  // Nine steps up from -40 give 50, which puts the weapon at -100, still 10 degrees short of the
  // window.
  swing(desk, 0, 9);
  EXPECT_EQ(angle(desk, 0), 50);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  swing(desk, 0);  // the eighteenth: handle 60, weapon -90
  EXPECT_EQ(weaponAngle(desk), -90);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Desk, AWeaponOneDegreeFurtherNeverReachesTheWindow) {
  GameDesk* desk = openWithWeaponAt(-151);
  SaveManager::currentData.FinishTask(3666);
  // Thirty swings are a full sweep: 6 down to -60, 12 up to 60 and 12 down again. The nearest the
  // weapon comes is 60 - 151 = -91, one degree outside.
  swing(desk, 0, 30);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 0u);
}

TEST_F(Desk, WithTheClueMissingEverySwingInTheWindowToastsAndTheHandlesGoOn) {
  GameDesk* desk = open();
  // Task 3666 is left open here, so the fifth swing reaches 50 and passes the window check but
  // stops at the clue.
  swing(desk, 0, 5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  swing(desk, 0);  // handle -60, weapon 40: still in the window
  EXPECT_EQ(recorder.notes("toast").size(), 2u);
  EXPECT_FALSE(desk->bGameFinish);
  EXPECT_TRUE(desk->gameIsPlaying) << "nothing else changes";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Desk"}));
  // The clue is looked up again at each check in the window, so finishing the task between two
  // swings is enough and the desk needs no reset.
  SaveManager::currentData.FinishTask(3666);
  swing(desk, 0);  // turned back: handle -50, weapon 50
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Desk, TheSkipUprightsTheLastThreeHandlesAndFinishesOnceAtPointFourSecondsWhateverComesBetween) {
  GameDesk* desk = open();
  SaveManager::currentData.FinishTask(3666);
  swing(desk, 4, 2);
  swing(desk, 1);
  EXPECT_EQ(angle(desk, 4), -20);
  // Clearing drops the start report of the earlier swings, so the list compared below begins with
  // the finish itself.
  recorder.clear();
  tapOn(*desk->btnLists[0]->gameObject());  // a swing under way when the skip comes
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  tapGameButton("btnSkip");
  tapGameButton("btnReset");
  // By 0.25 s the swing begun before the skip has ended, yet no mask has been raised: the finish
  // comes from the skip's own delay.
  runFor(0.25);
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 0u);
  runFor(0.15);
  EXPECT_EQ(angle(desk, 4), 0);
  EXPECT_EQ(angle(desk, 1), -10) << "handles 0 to 2 stay";
  runFor(0.6);
  EXPECT_EQ(finishLines(), (Lines{"ShowFadeMask true", "analytics ndo_finishminigame_skip Game_Desk", "Finish_Tasks [3667]",
                                  "Finish_MiniGame 30604", "Save_Data true false", "Finish_Tasks [3668]", "ShowFadeMask false",
                                  "ShowFadeMask false", "Save_Data true false", "Finish_Func 1108", "ShowFadeMask false"}))
      << "one finish, as skipped: the second skip and the reset did nothing, the swing's check neither";
  EXPECT_TRUE(desk->bGameFinish);
}

TEST_F(Desk, AResetKeepsTheHandlesAndAfterTheFinishFreesThemWithoutASecondFinish) {
  GameDesk* desk = open();
  swing(desk, 2, 3);
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  EXPECT_EQ(angle(desk, 2), -30) << "the handles keep their angles";
  EXPECT_FALSE(desk->gameIsPlaying);
  // The reset cleared gameIsPlaying, so this swing counts as the first of a new attempt and sends
  // the second start report.
  swing(desk, 2);
  EXPECT_EQ(angle(desk, 2), -40) << "and their directions";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Desk", "ndo_startminigame Game_Desk"}));

  SaveManager::currentData.FinishTask(3666);
  swing(desk, 0, 5);
  // The wait outlasts the desk's lowering of the mask, 0.5 s after the finish, so the reset below
  // meets a finish that has run to its end.
  runFor(0.6);
  ASSERT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EventCenter::Emit(CustomType::Reset_MiniGame);  // the game view hides its button once finished
  EXPECT_FALSE(desk->bGameFinish);
  // The clue is finished and the weapon stands in the window, so the conditions of a finish are
  // met again. The counts below show that clearing bGameFinish does not open the way to a second
  // set of grants.
  swing(desk, 0);  // weapon 40: in the window
  EXPECT_EQ(angle(desk, 0), -60) << "the handles take taps again";
  runFor(0.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u) << "story function 1108 once";
  EXPECT_EQ(recorder.count(CustomType::ShowFadeMask), 4u) << "one finish: the desk's mask and the two tasks' fades";
}

TEST_F(Desk, ABrokenTemplateIsNamedAndTheDeskIgnoresEveryTap) {
  nlohmann::json doc = sampleTemplate("GameDesk", "FiveHandles");
  ASSERT_FALSE(doc.is_null());
  // Two faults go into one copy to show that the check goes on after the first and logs both.
  doc["components"][1]["fields"]["btnLists"].erase(5);
  doc["components"][1]["fields"].erase("redWeapon");
  addTemplate("FiveHandles", doc.dump());
  installTemplates();
  // With the clue finished, the lack of any reaction cannot be put down to the clue gate.
  SaveManager::currentData.FinishTask(3666);
  GameDesk* desk = open("FiveHandles");
  ASSERT_NE(desk, nullptr);
  EXPECT_TRUE(recorder.logged("FiveHandles template, btnLists: six handles are needed, not 5; the puzzle ignores input"));
  EXPECT_TRUE(recorder.logged("FiveHandles template, redWeapon: no object; the puzzle ignores input"));
  expectIgnoresInput(*desk->btnLists[0]->gameObject(), 1);
  EXPECT_EQ(angle(desk, 0), 0);
}

}  // namespace
