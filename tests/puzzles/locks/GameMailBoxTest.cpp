// The mailbox's reels: their rules as a table (the roll, the wrap with its next symbol, the match,
// the random start), then the mailbox from its sample template with a scripted random start, opened
// as the story opens it and played through the pointer: the mask and the sound of each roll, the
// start report at the first check, the win without a leave, the clue gate, the reset's new start,
// the skip, a start that is already solved, and what a broken template does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/GameMailBox.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

TEST(MailBoxRules, ARollStepsOneReelTheLastSymbolIsFollowedByTheFirstAndAllFirstSymbolsMatch) {
  struct Case {
    std::vector<int> start;
    std::vector<size_t> rolls;
    std::vector<int> location;
    bool matches;
  };
  // From 1 2 3 4 0 the reels need 4, 3, 2, 1 and 0 rolls to come round to 0, ten in all. The third
  // case leaves out the roll of reel 3, which stays on 4 and spoils the match.
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, {}, {0, 0, 0, 0, 0}, true},
      {{1, 2, 3, 4, 0}, {0, 0, 0, 0, 1, 1, 1, 2, 2, 3}, {0, 0, 0, 0, 0}, true},
      {{1, 2, 3, 4, 0}, {0, 0, 0, 0, 1, 1, 1, 2, 2}, {0, 0, 0, 4, 0}, false},
      {{4, 4}, {0}, {0, 4}, false},  // two reels
      {{0, 0, 0}, {2, 2, 2, 2, 2}, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    // The number of reels is given at construction and the start then replaces the location, so
    // both must have the same size. Cases with two and three reels show that five is not fixed in
    // the rules.
    MailBoxRules rules(c.start.size());
    rules.location = c.start;
    for (size_t r : c.rolls) rules.Roll(r);
    EXPECT_EQ(rules.location, c.location);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  // A symbol past the last one, such as 9, is followed by 0 just as 4 is, so a bad value comes
  // back into range at the next roll.
  EXPECT_EQ((std::vector<int>{MailBoxRules::Next(0), MailBoxRules::Next(3), MailBoxRules::Next(4), MailBoxRules::Next(9)}),
            (std::vector<int>{1, 4, 0, 0}));
  // Both entries fit reel * 5 + symbol: 2 * 5 + 0 = 10 and 4 * 5 + 4 = 24. The picture numbers
  // expected further down follow the same layout, counted from 60235.
  EXPECT_EQ(MailBoxRules::numList[2][0], 10);
  EXPECT_EQ(MailBoxRules::numList[4][4], 24);

  test::ScriptedRandom dice;
  dice.queueInts({3, 0, 4});
  MailBoxRules rules(3);
  rules.Radom(dice);
  EXPECT_EQ(rules.location, (std::vector<int>{3, 0, 4}));
  // One number is asked for per reel, in reel order, so a scripted list can be read as the reels
  // from first to last.
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>(3, test::intRange(0, 5))));
  rules.Solve();
  EXPECT_TRUE(rules.Matches());
}

// The index ties the mailbox to its row in kRow and returns in the Finish_MiniGame line.
constexpr int kMailbox = 30504;
// This must equal needTask in kRow, or the tests that finish it would still meet the clue gate.
constexpr int kClue = 3652;
const char* const kRow =
    R"([{"index":30504,"skip":1,"reset":1,"autoReset":0,"needTask":"3652","finishTask":"3656","finishTip":"","take":"","give":""}])";

class Mailbox : public test::PuzzleTestEnv {
 protected:
  Mailbox() : useDice_(dice) {}

  // The start holds one number per reel and is queued before enter, because the reels draw at
  // their first frame. The default start is ten rolls from the match and has no two reels on the
  // same symbol.
  GameMailBox* open(std::initializer_list<int> start = {1, 2, 3, 4, 0}, const std::string& templateName = "GameMailBox") {
    dice.queueInts(start);
    openRoom({{kMailbox, templateName}}, kRow);
    loadSamplePictures(GameMailBox::spriteDir);
    return enter<GameMailBox>(kMailbox);
  }
  // One tap on a reel's button, then a wait past its roll (0.25 s in all).
  void roll(GameMailBox* box, size_t reel, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*box->btns.at(reel)->gameObject());
      // The wait outlasts the roll and its mask. Without it the next tap would be held off, and a
      // reel asked to roll three times would move fewer.
      runFor(0.25);
    }
  }
  // The pictures a reel's two children show.
  static std::pair<int, int> reelShows(GameMailBox* box, size_t reel) {
    auto number = [](const engine::GameObject* child) {
      const engine::Image* image = child->getComponent<engine::Image>();
      // A picture that is missing or fully transparent counts as 0, so a reel that holds the right
      // sprite but does not show it fails the comparison.
      return image->sprite && image->renderAlpha > 0 ? std::stoi(image->sprite->name()) : 0;
    };
    return {number(box->games[reel]->child(0)), number(box->games[reel]->child(1))};
  }
  Lines finishLines() {
    // The two leave events are listed although this mailbox does not leave by itself: if it did,
    // they would appear in the list and break the comparison.
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }

  // Declared before the scope that uses it, so the dice are built first and destroyed last, and
  // the game's random source does not outlive them.
  test::ScriptedRandom dice;

 private:
  engine::ScopedLogicRandom useDice_;
};

TEST_F(Mailbox, TheReelsStartAtRandomAtTheFirstFrameAndShowTheirSymbolAndTheNext) {
  GameMailBox* box = open({1, 2, 3, 4, 0});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dice.requests(), (std::vector<test::RandomRequest>(5, test::intRange(0, 5))));
  EXPECT_EQ(box->rules.location, (std::vector<int>{1, 2, 3, 4, 0}));
  // Reel 0 stands on symbol 1, so it shows 60235 + 1 and below the table's next entry 60235 + 2.
  // Reel 4 on symbol 0 starts at 60235 + 20 = 60255.
  EXPECT_EQ(reelShows(box, 0), std::make_pair(60236, 60237));
  EXPECT_EQ(reelShows(box, 3), std::make_pair(60254, 60250)) << "the last symbol is followed by the first";
  EXPECT_EQ(reelShows(box, 4), std::make_pair(60255, 60256));
  EXPECT_TRUE(recorder.analytics().empty()) << "nothing is reported before the first roll";
}

TEST_F(Mailbox, EachRollIsMaskedAndSoundedAndAllFirstSymbolsWithTheClueOpenTheMailboxWithoutLeaving) {
  GameMailBox* box = open();
  SaveManager::currentData.FinishTask(kClue);
  // The resting place is taken before the tap, as the roll moves the reel itself and has to bring
  // it back there.
  const engine::Vec3 home = box->games[0]->transform().localPosition;
  tapOn(*box->btns[0]->gameObject());
  // No time has passed since the tap, so the mask and the sound belong to the start of the roll,
  // while the check waits for its end.
  EXPECT_EQ(puzzleLines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Metal_lock\""}));
  runFor(0.1);
  EXPECT_LT(box->games[0]->transform().localPosition.y, home.y) << "the reel rolls down";
  EXPECT_TRUE(recorder.analytics().empty()) << "the check comes at the end of the roll";
  runFor(0.15);
  // The position is compared exactly, not within a tolerance; a small rest after each roll would
  // add up over many rolls.
  EXPECT_EQ(box->games[0]->transform().localPosition.y, home.y);
  EXPECT_EQ(puzzleLines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"ShowAnimationMask true", "Play_EffectSound \"Metal_lock\"", "ShowAnimationMask false",
                   "analytics ndo_startminigame Game_MailBox"}));
  // Reel 0 has already rolled once, from 1 to 2, so three more rolls bring it to 0. Reels 1 and 2
  // need three and two, which leaves reel 3 as the one that completes the match.
  roll(box, 0, 3);
  roll(box, 1, 3);
  roll(box, 2, 2);
  recorder.clear();
  roll(box, 3, 1);
  EXPECT_EQ(box->rules.location, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(box->isWin);
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  // The opening sound and the report come before the grants, and the save comes last, once the
  // finished task is recorded.
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Metal_lock\"", "Play_EffectSound \"Mailbox_open\"",
                                  "analytics ndo_finishminigame Game_MailBox", "Finish_Tasks [3656]",
                                  "Finish_MiniGame 30504", "Save_Data true false"}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_MailBox"})) << "no second start";
  // no leave; later taps, resets and skips do nothing
  recorder.clear();
  roll(box, 4);
  // Both events are sent directly, so the mailbox has to refuse them itself whatever the buttons
  // show. An accepted reset would draw new symbols and change the location checked below.
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(box->rules.location, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(dice.remaining(), 0u);
  EXPECT_TRUE(box->gameObject()->activeInHierarchy());
}

TEST_F(Mailbox, ATapWithinARollIsHeldOffByTheMask) {
  GameMailBox* box = open();
  tapOn(*box->btns[1]->gameObject());
  // The second tap comes with no frame between, while the first roll's mask is up. Reel 1
  // therefore goes from 2 to 3 and not to 4, and one sound is heard.
  tapOn(*box->btns[1]->gameObject());
  runFor(0.3);
  EXPECT_EQ(box->rules.location[1], 3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(Mailbox, AReelOnItsLastSymbolRollsToItsFirstAndShowsTheSecondAsTheNext) {
  GameMailBox* box = open();
  roll(box, 2);
  ASSERT_EQ(box->rules.location[2], 4);
  // Symbol 4 of reel 2 is 60235 + 14 = 60249, and its next picture is that reel's own first,
  // 60245, not the 60250 that begins the following reel.
  EXPECT_EQ(reelShows(box, 2), std::make_pair(60249, 60245));
  roll(box, 2);
  EXPECT_EQ(reelShows(box, 2), std::make_pair(60245, 60246));
}

TEST_F(Mailbox, WithTheClueMissingTheMatchToastsClearsBothFlagsAndTheReelsStay) {
  // One roll of the last reel, from 4 to 0, completes the match, and kClue is left undone on
  // purpose.
  GameMailBox* box = open({0, 0, 0, 0, 4});
  roll(box, 4);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(box->isWin);
  EXPECT_FALSE(box->gameIsPlaying);
  EXPECT_EQ(box->rules.location, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  recorder.clear();
  // The refused match cleared the playing flag, so this roll counts as a new start. It also moves
  // reel 0 away from the match, so no second toast is due.
  roll(box, 0);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_MailBox"}));
}

TEST_F(Mailbox, AStartAlreadySolvedDoesNothingUntilATapMovesAReelAway) {
  GameMailBox* box = open({0, 0, 0, 0, 0});
  SaveManager::currentData.FinishTask(kClue);
  // The check runs at the end of a roll and not at the draw, so a whole second passes without a
  // win even though the clue is done.
  runFor(1);
  EXPECT_FALSE(box->isWin);
  EXPECT_TRUE(recorder.analytics().empty());
  roll(box, 3);
  EXPECT_EQ(box->rules.location[3], 1);
  EXPECT_FALSE(box->isWin);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_MailBox"}));
}

TEST_F(Mailbox, AResetBeforeTheWinDrawsANewStartAndTheNextRollReportsTheStartAgain) {
  GameMailBox* box = open();
  roll(box, 0);
  ASSERT_TRUE(box->gameIsPlaying);
  // The numbers are queued before the tap because the reset draws at once; the new symbols are
  // checked with no frame run in between.
  dice.queueInts({4, 4, 0, 1, 2});
  tapGameButton("btnReset");
  EXPECT_EQ(box->rules.location, (std::vector<int>{4, 4, 0, 1, 2}));
  EXPECT_EQ(reelShows(box, 0), std::make_pair(60239, 60235));
  EXPECT_FALSE(box->gameIsPlaying);
  // Five draws for the first start and five for the reset.
  EXPECT_EQ(dice.requests().size(), 10u);
  recorder.clear();
  roll(box, 2);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_MailBox"}));
}

TEST_F(Mailbox, TheSkipShowsEveryFirstSymbolAndOpensTheMailboxAsSkipped) {
  GameMailBox* box = open();
  SaveManager::currentData.FinishTask(kClue);
  // This roll brings out the start report, which is then cleared, and leaves four reels off their
  // first symbol for the skip to put right.
  roll(box, 1);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(box->rules.location, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(reelShows(box, 4), std::make_pair(60255, 60256));
  // The win holds right after the tap: the skip sets the reels without rolling them, so there is
  // no roll to wait for and no roll sound in the lines below.
  EXPECT_TRUE(box->isWin);
  EXPECT_EQ(finishLines(), (Lines{"Play_EffectSound \"Mailbox_open\"", "analytics ndo_finishminigame_skip Game_MailBox",
                                  "Finish_Tasks [3656]", "Finish_MiniGame 30504", "Save_Data true false"}));
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
}

TEST_F(Mailbox, TheReelsKeepTheirSymbolsWhenThePanelIsShownAgain) {
  GameMailBox* box = open();
  roll(box, 0);
  leave();
  EXPECT_EQ(enter<GameMailBox>(kMailbox), box);
  // Reel 0 moved from 1 to 2 before leaving and the other reels keep their drawn symbols.
  EXPECT_EQ(box->rules.location, (std::vector<int>{2, 2, 3, 4, 0}));
  EXPECT_EQ(dice.requests().size(), 5u) << "no new draw";
}

TEST_F(Mailbox, ABrokenTemplateIsNamedAndTheMailboxIgnoresEveryTap) {
  nlohmann::json few = sampleTemplate("GameMailBox", "FewButtons");
  // Erasing the fifth button leaves four for five reels, which breaks the pairing by position on
  // which the taps depend.
  few["components"][1]["fields"]["btns"].erase(4);
  addTemplate("FewButtons", few.dump());
  nlohmann::json bare = sampleTemplate("GameMailBox", "BareReel");
  // The third reel under the window loses its second child, where the next symbol is shown, so the
  // message must name games[2].
  for (nlohmann::json& child : bare["children"])
    if (child["name"] == "window") child["children"][2]["children"].erase(1);
  addTemplate("BareReel", bare.dump());
  installTemplates();
  // Each broken template gets its own index and row, so both stand in one room. With needTask
  // empty, no clue gate can explain why they stay quiet.
  openRoom({{kMailbox, "FewButtons"}, {30509, "BareReel"}},
           R"([{"index":30504,"skip":1,"reset":1,"needTask":"","finishTask":"3656"},
               {"index":30509,"skip":1,"reset":1,"needTask":"","finishTask":"3656"}])");
  loadSamplePictures(GameMailBox::spriteDir);
  expectBrokenTemplates(
      {{kMailbox, "FewButtons template, games, btns: one to five reels and as many buttons in the same order are needed",
        "buttons/btn0"},
       {30509, "BareReel template, games[2]: a reel needs two children, the symbol shown and the next", "buttons/btn0"}},
      0.5);
  EXPECT_TRUE(dice.requests().empty()) << "an inert mailbox draws nothing";
}

}  // namespace
