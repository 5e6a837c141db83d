// Twenty-one: the verdict as a table, the dealing with scripted draws (the redraw of a high first
// pair, no card twice, a deck dealt out, a deck without a low pair); then the table from its sample
// template, opened as the story opens it and played through the pointer with scripted draws: a won
// hand and its ending through story functions 1009 and 1010, a lost hand and the deal again, a bust,
// the hidden card's total, the wait after a deal, the skip during the reveal, a dealt-out deck, a
// deck without a first pair, a bad deck row, the reset, and a template without a button.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/anim/animator.h"
#include "puzzles/action/DuZhuo.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Rules = TwentyOneRules;

TEST(TwentyOneRules, APlayerBustLosesFirstAndEveryTieGoesToThePaperFigure) {
  struct Case {
    int player, paper, toast;
    bool playerWins;
  };
  const Case cases[] = {
      {22, 23, Rules::kBustText, false}, {20, 22, 0, true},  {21, 21, Rules::kTieText, false}, {19, 18, 0, true},
      {18, 18, Rules::kTieText, false},  {17, 19, Rules::kLowerText, false}, {21, 25, 0, true}, {25, 12, Rules::kBustText, false},
  };
  for (const Case& c : cases) {
    const Rules::Verdict v = Rules::JudgeGame(c.player, c.paper);
    EXPECT_EQ(v.toast, c.toast) << c.player << " against " << c.paper;
    EXPECT_EQ(v.playerWins, c.playerWins) << c.player << " against " << c.paper;
  }
}

// A draw that hands out the queued indexes and fails the test when asked for more.
struct Draws {
  std::deque<int> queue;
  int asked = 0;
  Rules::Draw fn() {
    return [this](int count) {
      ++asked;
      if (queue.empty()) {
        ADD_FAILURE() << "a draw more than scripted";
        return 0;
      }
      const int i = queue.front();
      queue.pop_front();
      EXPECT_LT(i, count);
      return i;
    };
  }
};

Rules deckOf(std::initializer_list<int> values) {
  Rules rules;
  int id = 1;
  for (int v : values) rules.deck.push_back({id++, 1, v, 1, 1});
  return rules;
}

TEST(TwentyOneRules, TheFirstPairIsDrawnAgainOverSixteenAndNoCardComesTwiceInAHand) {
  Rules rules = deckOf({10, 12, 9, 2});
  Draws draws{{0, 1, /* 22: again */ 0, 0, /* dealt: again */ 3}};
  ASSERT_TRUE(rules.PlayerGetFirstTwoCards(draws.fn()));
  EXPECT_EQ(rules.playersCardsIndex, (std::vector<int>{1, 4}));
  EXPECT_EQ(rules.cardsIndex, (std::vector<int>{1, 4}));
  EXPECT_EQ(draws.asked, 5);
  // the paper figure's pair has no limit; a dealt card is drawn again
  Draws more{{1, 0, 1, 2}};
  EXPECT_EQ(rules.DrawFor(rules.paperCardsIndex, more.fn()), 2);
  EXPECT_EQ(rules.DrawFor(rules.paperCardsIndex, more.fn()), 3);
  EXPECT_EQ(rules.paperCardsIndex, (std::vector<int>{2, 3}));
  // every card dealt: none, and no draw asked
  Draws none;
  EXPECT_FALSE(rules.AnyUndealt());
  EXPECT_EQ(rules.RandomACardIndex(none.fn()), std::nullopt);
  EXPECT_EQ(none.asked, 0);
  // a new hand deals them all again
  rules.NewHand();
  Draws again{{3}};
  EXPECT_EQ(rules.RandomACardIndex(again.fn()), 4);
}

TEST(TwentyOneRules, ADeckWithoutAPairOfSixteenOrLessDealsNoFirstPair) {
  Rules rules = deckOf({10, 9, 12});
  EXPECT_FALSE(rules.HasLowPair());
  Draws draws;
  EXPECT_FALSE(rules.PlayerGetFirstTwoCards(draws.fn()));
  EXPECT_EQ(draws.asked, 0);
  EXPECT_TRUE(rules.cardsIndex.empty());
  EXPECT_TRUE(deckOf({10, 9, 7}).HasLowPair());
  EXPECT_FALSE(deckOf({2}).HasLowPair()) << "one card is no pair";
}

constexpr int kCards = 31104;
const char* const kRow =
    R"([{"index":31104,"skip":1,"reset":0,"start":1,"autoReset":0,"needTask":"3717","finishTask":"3719","finishTip":"","take":"","give":""}])";
// The test deck: the draw index i picks row i + 1.
const char* const kDeck = R"([
  {"index":1,"type":1,"value":10,"int1":4,"int2":6}, {"index":2,"type":2,"value":10,"int1":4,"int2":6},
  {"index":3,"type":3,"value":9,"int1":4,"int2":5},  {"index":4,"type":4,"value":8,"int1":3,"int2":5},
  {"index":5,"type":1,"value":2,"int1":1,"int2":1},  {"index":6,"type":2,"value":7,"int1":3,"int2":4},
  {"index":7,"type":3,"value":12,"int1":6,"int2":6}, {"index":8,"type":4,"value":5,"int1":2,"int2":3},
  {"index":9,"type":1,"value":6,"int1":1,"int2":5},  {"index":10,"type":2,"value":4,"int1":1,"int2":3}])";

class Cards : public test::PuzzleTestEnv {
 protected:
  DuZhuo* open(const char* deck = kDeck, const std::string& templateName = "DuZhuo") {
    table("game010", deck);
    table("language", R"([{"index":20064,"cn":"爆牌了"},{"index":20065,"cn":"点数小"},{"index":20136,"cn":"平局"}])");
    // story function 1009: a pause of a second; 1010: a task, so both chains end by themselves
    table("SI-Function", R"([{"index":1009,"function":107,"para1":"1","para2":"","para3":"","para4":"","next":0},
                             {"index":1010,"function":105,"para1":"3720","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kCards, templateName}}, kRow);
    loadSamplePictures(DuZhuo::spriteDir);
    return enter<DuZhuo>(kCards);
  }
  // The start button, then the second the deal slides in.
  void deal() {
    tapGameButton("btnStartMask/btnStart");
    runFor(1.1);
  }
  void press(const engine::Handle<engine::Button>& button, double wait = 1.1) {
    tapOn(*button->gameObject());
    runFor(wait);
  }
  static bool shown(const engine::Handle<engine::Button>& b) { return b->gameObject()->activeSelf(); }
  static size_t cardsIn(const engine::Handle<engine::GameObject>& holder) { return holder->childCount(); }
  Lines finishLines() {
    return test::withoutTimerSaves(recorder.lines({CustomType::ShowAnimationMask, CustomType::Finish_Tasks,
                                                   CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func}));
  }
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Cards, AWonHandPlaysTheHandReportsAndEndsThroughStories1009And1010) {
  DuZhuo* cards = open();
  ASSERT_NE(cards, nullptr);
  ASSERT_FALSE(cards->inert());
  EXPECT_FALSE(shown(cards->btnAskCards));
  EXPECT_FALSE(shown(cards->btnAgain));
  dice.queueInts({0, 4, 3, 1});  // the player 10 + 2, the paper figure 8 (hidden) + 10
  tapGameButton("btnStartMask/btnStart");
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 4u) << "one sound a card";
  EXPECT_EQ(cardsIn(cards->playerCardsContent), 2u);
  EXPECT_EQ(cardsIn(cards->paperCardsContent), 2u);
  press(cards->btnNoCards, 0.2);  // during the deal's second: nothing
  EXPECT_TRUE(shown(cards->btnNoCards));
  runFor(1.0);
  EXPECT_TRUE(cards->scroeRoot->activeSelf());
  EXPECT_EQ(cards->playerP->text, "点数<size=36>12</size>");
  EXPECT_EQ(cards->paperP->text, "点数<size=36>10</size>") << "the hidden card is left out";
  engine::GameObject* hidden = cards->paperCardsContent->child(0);
  EXPECT_EQ(hidden->getComponent<engine::Image>()->sprite->name(), "23310") << "the back";
  EXPECT_FALSE(hidden->findChild("img1")->activeSelf());
  dice.queueInts({5});  // ask: 7 for the player; the figure at 18 draws none
  press(cards->btnAskCards);
  EXPECT_EQ(cards->playerP->text, "点数<size=36>19</size>");
  EXPECT_EQ(cards->rules.paperCardsIndex.size(), 2u);
  recorder.clear();
  press(cards->btnNoCards, 0.7);  // the figure is above 16: the reveal
  EXPECT_FALSE(shown(cards->btnNoCards));
  EXPECT_FALSE(shown(cards->btnAskCards));
  EXPECT_EQ(hidden->getComponent<engine::Image>()->sprite->name(), "23314");
  EXPECT_EQ(hidden->findChild("img1")->getComponent<engine::Image>()->sprite->name(), "23323");
  EXPECT_EQ(cards->paperP->text, "点数<size=36>18</size>");
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  runFor(0.4);  // the judgement, a second after the reveal began
  EXPECT_TRUE(cards->gameObject()->getComponent<engine::Animator>()->isInState("Gamble_hand"));
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "analytics ndo_finishminigame Game_Gamble"}));
  EXPECT_TRUE(recorder.notes("toast").empty());
  runFor(3.2);
  EXPECT_EQ(cardsIn(cards->paperCardsContent), 0u);
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "analytics ndo_finishminigame Game_Gamble", "ShowAnimationMask false",
                                  "Save_Data true false", "Finish_Func 1009", "Finish_Tasks [3719]", "Finish_MiniGame 31104",
                                  "Save_Data true false", "Finish_Tasks [3720]", "Save_Data true false", "Finish_Func 1010"}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_Gamble"}));
  // the same story's end again: nothing more
  EventCenter::Emit(CustomType::Finish_Func, 1009);
  runFor(0.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Cards, ALostHandToastsAndOffersTheDealAgainWithoutASecondStartReport) {
  DuZhuo* cards = open();
  dice.queueInts({0, 7, 1, 2});  // the player 10 + 5, the paper figure 10 (hidden) + 9: 15 against 19
  deal();
  press(cards->btnNoCards);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点数小"}));
  EXPECT_TRUE(shown(cards->btnAgain));
  EXPECT_FALSE(cards->scroeRoot->activeSelf());
  runFor(0.1);
  EXPECT_EQ(cardsIn(cards->playerCardsContent), 0u);
  dice.queueInts({0, 4, 3, 1});  // 10 + 2 against 8 + 10, then 6 for the player: 18 against 18
  press(cards->btnAgain);
  EXPECT_FALSE(shown(cards->btnAgain));
  EXPECT_EQ(cards->rules.playersCardsIndex, (std::vector<int>{1, 5})) << "the cards come back for the next hand";
  dice.queueInts({8});
  press(cards->btnAskCards);
  press(cards->btnNoCards);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点数小", "toast 平局"}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Gamble"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(Cards, AHighFirstPairIsDrawnAgainAndABustLosesEvenAgainstABustedFigure) {
  DuZhuo* cards = open();
  dice.queueInts({0, 6, /* 22: again */ 0, 5, /* 17: again */ 4, 0, /* 2 + 10 */ 6, 3});  // the figure 12 + 8
  deal();
  EXPECT_EQ(cards->rules.playersCardsIndex, (std::vector<int>{5, 1}));
  EXPECT_EQ(cards->rules.playerPoint, 12);
  dice.queueInts({1});  // ask: 10 for the player; the figure at 20 draws none
  press(cards->btnAskCards);
  EXPECT_EQ(cards->rules.playerPoint, 22);
  EXPECT_EQ(cards->rules.paperCardsIndex.size(), 2u);
  EXPECT_FALSE(shown(cards->btnAskCards)) << "hidden above 20 once the card slid in";
  runFor(1.0);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 爆牌了"}));
  EXPECT_TRUE(shown(cards->btnAgain));
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Cards, EachStandGivesTheFigureOneCardUntilItPassesSixteenThenRevealsIt) {
  DuZhuo* cards = open();
  dice.queueInts({0, 4, 9, 8});  // the player 10 + 2, the paper figure 4 (hidden) + 6
  deal();
  EXPECT_EQ(cards->paperP->text, "点数<size=36>6</size>");
  dice.queueInts({7});
  press(cards->btnNoCards);
  EXPECT_EQ(cards->paperP->text, "点数<size=36>11</size>");
  EXPECT_TRUE(shown(cards->btnAskCards)) << "the player may still ask in between";
  dice.queueInts({2});
  press(cards->btnNoCards);
  EXPECT_EQ(cards->rules.paperPoint, 24);
  EXPECT_EQ(cards->rules.paperCardsIndex.size(), 4u);
  press(cards->btnNoCards, 0.7);  // above 16: no draw, the hidden card turns
  EXPECT_EQ(cards->paperP->text, "点数<size=36>24</size>");
  EXPECT_EQ(dice.requests().size(), 6u) << "one draw a card, none to look";
  runFor(0.5);
  EXPECT_TRUE(recorder.notes("toast").empty()) << "the figure busts: the player wins";
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 1u);
}

TEST_F(Cards, ASkipDuringTheRevealWinsOnceAndTheJudgementThenDoesNothing) {
  SaveManager::currentData.FinishTask(3717);
  DuZhuo* cards = open();
  dice.queueInts({0, 4, 3, 1});  // 12 against 18: the judgement would lose
  deal();
  press(cards->btnNoCards, 0.5);  // the reveal runs; the judgement is due at 1 s
  tapGameButton("btnSkip");
  runFor(0.7);
  EXPECT_TRUE(recorder.notes("toast").empty());
  runFor(3);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Gamble", "ndo_finishminigame_skip Game_Gamble"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.lines({CustomType::Finish_Func}).size(), 4u) << "1009 and 1010 once each (and their two reports)";
  EXPECT_FALSE(shown(cards->btnAgain));
}

TEST_F(Cards, ADealtOutDeckDealsNothingMoreAndTheStandRevealsTheHand) {
  DuZhuo* cards = open(R"([{"index":1,"type":1,"value":2,"int1":1,"int2":1},{"index":2,"type":2,"value":3,"int1":1,"int2":2},
                           {"index":3,"type":3,"value":4,"int1":1,"int2":3},{"index":4,"type":4,"value":5,"int1":2,"int2":3}])");
  dice.queueInts({0, 1, 2, 3});
  deal();
  EXPECT_EQ(cards->rules.cardsIndex.size(), 4u);
  press(cards->btnAskCards);
  EXPECT_TRUE(recorder.logged("every card of the table is dealt in this hand: no card for the player"));
  EXPECT_EQ(cards->rules.playerPoint, 5);
  press(cards->btnNoCards);  // the figure at 9 can draw nothing: the hand is revealed and judged
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 点数小"}));
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Cards, ADeckWithoutAFirstPairIsLoggedAndDealsNoHand) {
  DuZhuo* cards = open(R"([{"index":1,"type":1,"value":10,"int1":4,"int2":6},{"index":2,"type":2,"value":12,"int1":6,"int2":6}])");
  EXPECT_TRUE(recorder.logged("the card table has no two cards of 16 or less together: no hand is dealt"));
  tapGameButton("btnStartMask/btnStart");
  runFor(1.1);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(cardsIn(cards->playerCardsContent), 0u);
}

TEST_F(Cards, ADeckRowOutOfRangeIsLoggedAndItsCardShowsNoPicture) {
  DuZhuo* cards = open(R"([{"index":1,"type":7,"value":5,"int1":9,"int2":1},{"index":2,"type":2,"value":3,"int1":1,"int2":2},
                           {"index":3,"type":3,"value":4,"int1":1,"int2":3},{"index":4,"type":4,"value":5,"int1":2,"int2":3}])");
  EXPECT_TRUE(recorder.logged("card 1: type 7 (1-4), int1 9, int2 1 (1-6); the pictures it lacks stay empty"));
  dice.queueInts({0, 1, 2, 3});
  deal();
  engine::GameObject* bad = cards->playerCardsContent->child(0);
  EXPECT_FALSE(bad->getComponent<engine::Image>()->enabled());
  EXPECT_FALSE(bad->findChild("img1")->getComponent<engine::Image>()->enabled());
  EXPECT_TRUE(bad->findChild("img2")->getComponent<engine::Image>()->enabled());
  EXPECT_EQ(cards->rules.playerPoint, 8) << "its value still counts";
}

TEST_F(Cards, AResetEndsTheHandAsALossWithoutAToastAndItsCallbacksDoNothing) {
  DuZhuo* cards = open();
  dice.queueInts({0, 4, 3, 1});
  tapGameButton("btnStartMask/btnStart");
  runFor(0.3);
  EventCenter::Emit(CustomType::Reset_MiniGame);  // the row offers no reset button
  EXPECT_FALSE(cards->gameIsPlaying);
  EXPECT_TRUE(shown(cards->btnAgain));
  runFor(1.0);
  EXPECT_FALSE(cards->scroeRoot->activeSelf()) << "the deal's second ended with nothing to show";
  EXPECT_FALSE(cards->bLicensing);
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(cardsIn(cards->playerCardsContent), 0u);
}

TEST_F(Cards, ATemplateWithoutTheDealAgainButtonIsNamedAndTheTableDealsNothing) {
  addTemplate("NoAgain", R"({"name":"NoAgain","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"DuZhuo","fields":{"btnNoCards":{"ref":"b","component":"Button"},"btnAskCards":{"ref":"b","component":"Button"},
      "paperCardsContent":{"ref":"h"},"playerCardsContent":{"ref":"h"},"scroeRoot":{"ref":"h"},
      "playerP":{"ref":"t","component":"Text"},"paperP":{"ref":"t","component":"Text"}}},
      {"type":"Animator","fields":{"clips":[{"name":"Gamble_hand","length":1}]}}],
    "children":[{"name":"b","components":[{"type":"Image"},{"type":"Button"}]},{"name":"h"},{"name":"t","components":[{"type":"Text"}]}]})");
  installTemplates();
  DuZhuo* cards = open(kDeck, "NoAgain");
  ASSERT_NE(cards, nullptr);
  EXPECT_TRUE(recorder.logged("NoAgain template, btnAgain: no Button; the puzzle ignores input"));
  EXPECT_TRUE(cards->inert());
  tapGameButton("btnStartMask/btnStart");
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(dice.requests().size(), 0u);
}

}  // namespace
