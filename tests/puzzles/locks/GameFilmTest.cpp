// The film code panel: its rules and start draws as tables, then the panel from its sample template
// with scripted draws, opened as the story opens it and pressed through the pointer: each code's
// report, reveal, grants, hints and save, a code again, a code without its clue, the films' story
// functions, the common finish once both films are out, the skip, the reset, a row with too few
// tasks and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/locks/GameFilm.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Digits = FilmRules::Digits;

// Code gives the index of the code that the six digits spell, 0 for 857660 and 1 for 840471, or
// -1. The misses include a code with one digit off and the second code reversed.
TEST(FilmRules, PressesStepTheDigitsAndOnlyTheTwoCodesAreCodes) {
  struct Case {
    Digits digits;
    int code;
  };
  const Case cases[] = {{{8, 5, 7, 6, 6, 0}, 0}, {{8, 4, 0, 4, 7, 1}, 1}, {{8, 5, 7, 6, 6, 1}, -1}, {{0, 0, 0, 0, 0, 0}, -1},
                        {{1, 7, 4, 0, 4, 8}, -1}};
  for (const Case& c : cases) {
    FilmRules rules;
    rules.numList = c.digits;
    EXPECT_EQ(rules.Code(), c.code);
  }
  FilmRules rules;
  // Each digit wraps by itself with no carry: the 9 in front goes to 0, the 8 at the end goes to
  // 9, and the zeros between them stay.
  rules.numList = {9, 0, 0, 0, 0, 8};
  rules.Press(0);
  rules.Press(5);
  EXPECT_EQ(rules.numList, (Digits{0, 0, 0, 0, 0, 9}));
}

TEST(FilmRules, AStartDrawThatSpellsACodeIsDrawnAgain) {
  struct Case {
    std::initializer_list<int> draws;
    Digits digits;
  };
  // The third case needs 18 draws: both codes come up in turn and are thrown away, then 857661,
  // one digit off, is kept. So the draw repeats until the digits spell no code, not just once.
  const Case cases[] = {
      {{3, 1, 4, 1, 5, 9}, {3, 1, 4, 1, 5, 9}},
      {{8, 5, 7, 6, 6, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {{8, 4, 0, 4, 7, 1, 8, 5, 7, 6, 6, 0, 8, 5, 7, 6, 6, 1}, {8, 5, 7, 6, 6, 1}},
  };
  for (const Case& c : cases) {
    test::ScriptedRandom dice;
    dice.queueInts(c.draws);
    FilmRules rules;
    rules.Draw(dice);
    EXPECT_EQ(rules.numList, c.digits);
    // An empty queue and one request for each scripted number show that a rejected draw costs all
    // six digits and that nothing is drawn beyond the row that is kept.
    EXPECT_EQ(dice.remaining(), 0u);
    EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(c.draws.size(), test::intRange(0, 10)));
  }
}

constexpr int kPanel = 30703;
// The three finish tasks are shared out by position: code one grants the first and second, code
// two the first and third, and the common finish all three. Code one is held back while 1034, the
// second clue, is open.
const char* const kRow =
    R"([{"index":30703,"skip":1,"reset":1,"autoReset":0,"needTask":"1033,1034,1035","finishTask":"3677,3678,3679","finishTip":"","take":"","give":""}])";
// Story function 1101 belongs to film 1 and finishes task 1025; 1102 belongs to film 2 and
// finishes 1026. With next at 0 each chain ends after its one step.
const char* const kStories =
    R"([{"index":1101,"function":105,"para1":"1025","para2":"","para3":"","para4":"","next":0},
        {"index":1102,"function":105,"para1":"1026","para2":"","para3":"","para4":"","next":0}])";

// The panel draws its start digits as it opens, so the fixture puts scripted draws in place of the
// game's random source. Tests then dial from known digits and compare the order of reports,
// grants, hints and saves.
class FilmPanel : public test::PuzzleTestEnv {
 protected:
  // The panel with its start draw (all 0 unless given).
  GameFilm* open(const char* row = kRow, std::initializer_list<int> draws = {0, 0, 0, 0, 0, 0},
                 const std::string& templateName = "GameFilm") {
    table("SI-Function", kStories);
    openRoom({{kPanel, templateName}}, row);
    // The draws are queued before enter, because the panel takes them while it opens.
    dice.queueInts(draws);
    return enter<GameFilm>(kPanel);
  }
  // Presses each digit on from what it shows to the digits given.
  void dial(GameFilm* panel, const Digits& to) {
    // Digits are set from left to right, each by (to - from) mod 10 presses, so going from 5 to 4
    // takes nine. Use it only while the panel accepts presses: on a locked or inert panel the
    // digit would not move and the loop would not end.
    for (size_t i = 0; i < to.size(); ++i)
      while (panel->rules.numList[i] != to[i]) {
        tapOn(*panel->buttonsList[i]->gameObject());
        tick();
      }
  }
  // The digits shown, by the one picture each button shows.
  static std::string shown(GameFilm* panel) {
    std::string out;
    for (const auto& button : panel->buttonsList) {
      // A button that shows no picture, or more than one, gives "-" instead of a digit, so a
      // picture left on by mistake spoils the string.
      int on = -1, count = 0;
      for (size_t k = 0; k < button->gameObject()->childCount(); ++k)
        if (button->gameObject()->child(k)->activeSelf()) on = static_cast<int>(k), ++count;
      out += count == 1 ? std::to_string(on) : "-";
    }
    return out;
  }
  Lines grantLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_Tip, CustomType::Save_Data,
                        CustomType::Finish_MiniGame, CustomType::Finish_Func});
  }
  static constexpr Digits kCode1{8, 5, 7, 6, 6, 0};
  static constexpr Digits kCode2{8, 4, 0, 4, 7, 1};
  test::ScriptedRandom dice;
  // Declared after dice so that it is destroyed first: the scripted source is still alive when the
  // scope that uses it ends.
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(FilmPanel, CodeOneWithItsCluesReportsRevealsFilmOneGrantsItsTasksAndHintsAndSaves) {
  // Tasks 1033 and 1034 are enough for code one; 1035 is left open.
  SaveManager::currentData.FinishTask(1033);
  SaveManager::currentData.FinishTask(1034);
  GameFilm* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(shown(panel), "000000");
  EXPECT_FALSE(panel->btn_film1->gameObject()->activeSelf());
  recorder.clear();
  dial(panel, kCode1);
  const Lines sounds = recorder.lines({CustomType::Play_EffectSound});
  // The 32 presses from 000000 to 857660 give one sound each, and the list also carries the start
  // and finish reports, which makes 34.
  ASSERT_EQ(sounds.size(), 8u + 5 + 7 + 6 + 6 + 2);
  EXPECT_EQ(sounds[0], "Play_EffectSound \"Minigame-Bagua_change\"");
  EXPECT_EQ(sounds[1], "analytics ndo_startminigame Game_Film");
  EXPECT_EQ(sounds.back(), "analytics ndo_finishminigame Game_Film2") << "the finish report at once";
  EXPECT_EQ(shown(panel), "857660");
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film", "analytics ndo_finishminigame Game_Film2"}));
  // The lid's place is noted before the reveal begins, so the later comparison proves that it
  // moved and was not already aside.
  const engine::Vec3 lidFrom = panel->gai1->worldPosition();
  // The reveal and the grants come about half a second after the code: nothing at 0.45 s,
  // everything at 0.55 s.
  runFor(0.45);
  EXPECT_EQ(recorder.count(CustomType::Finish_Tasks), 0u);
  runFor(0.1);
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film", "analytics ndo_finishminigame Game_Film2",
                                 "Finish_Tasks [3677,3678]", "Finish_Tip 294", "Finish_Tip 295", "Finish_Tip 296",
                                 "Save_Data true false"}));
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Minigame-Revolve_Bagua2\"");
  EXPECT_TRUE(panel->btn_film1->gameObject()->activeSelf());
  EXPECT_FALSE(panel->btn_film2->gameObject()->activeSelf());
  runFor(1.0);
  EXPECT_NEAR(panel->gai1->worldPosition().x, panel->gai11->worldPosition().x, 0.01) << "slid aside in 1 s";
  EXPECT_NE(lidFrom.x, panel->gai1->worldPosition().x);
  const auto* film = panel->btn_film1->gameObject()->getComponent<engine::CanvasGroup>();
  // The film's object is already active but still transparent while the lid slides, so activeSelf
  // alone does not tell whether the film can be seen.
  EXPECT_EQ(film->alpha, 0);
  // This brings the time since the code to 2.5 s, the middle of a fade that runs from 2 s to 3 s,
  // so alpha should be near 0.5.
  runFor(0.95);
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}).back(), "Play_EffectSound \"Minigame-filmout\"");
  EXPECT_GT(film->alpha, 0.3) << "fading in over 1 s from 2 s";
  EXPECT_LT(film->alpha, 0.7);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "film 2 is still under its lid";

  // the same code again: nothing but the start report of a new attempt
  recorder.clear();
  // One press takes the last digit from 0 to 1 and off the code, then dial needs nine more to come
  // round to 0. The code is thus truly entered a second time.
  tapOn(*panel->buttonsList[5]->gameObject());
  tick();
  dial(panel, kCode1);
  runFor(2.5);
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film"}));
}

TEST_F(FilmPanel, ACodeWithoutItsClueToastsAndClearsTheFlagsAndTheNextPressReportsAgain) {
  // Only 1033 is finished, so the code is right but 1034 is missing.
  SaveManager::currentData.FinishTask(1033);
  GameFilm* panel = open();
  dial(panel, kCode1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(panel->gameIsPlaying);
  EXPECT_EQ(shown(panel), "857660") << "the digits stay";
  tapOn(*panel->buttonsList[0]->gameObject());
  tick();
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Film", "ndo_startminigame Game_Film"}));
  // A full second is well past the half second after which a granted code would have given its
  // tasks.
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_Tasks), 0u);
}

TEST_F(FilmPanel, CodeTwoRevealsFilmTwoAndOnceBothFilmsAreOutTheDigitsLockAfterTheCommonFinish) {
  for (int task : {1033, 1034, 1035}) SaveManager::currentData.FinishTask(task);
  GameFilm* panel = open();
  dial(panel, kCode2);
  runFor(0.6);
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film", "analytics ndo_finishminigame Game_Film3",
                                 "Finish_Tasks [3677,3679]", "Finish_Tip 307", "Finish_Tip 308", "Finish_Tip 309",
                                 "Save_Data true false"}));
  EXPECT_TRUE(panel->btn_film2->gameObject()->activeSelf());
  EXPECT_FALSE(panel->btn_film1->gameObject()->activeSelf());
  recorder.clear();
  // This is the second film to come out, so code one's own grants are followed by the common
  // finish. Only one save is expected, after both.
  dial(panel, kCode1);
  runFor(0.6);
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film", "analytics ndo_finishminigame Game_Film2",
                                 "Finish_Tasks [3677,3678]", "Finish_Tip 294", "Finish_Tip 295", "Finish_Tip 296",
                                 "Finish_Tasks [3677,3678,3679]", "Finish_MiniGame 30703", "Save_Data true false"}))
      << "the last film's save is the common finish's";
  recorder.clear();
  tapOn(*panel->buttonsList[0]->gameObject());
  tick();
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // Code one was completed about 0.6 s before, so its film fades in during this wait. That one
  // sound is the only thing still due; the press, the reset and the skip add none.
  runFor(2.5);
  EXPECT_EQ(shown(panel), "857660") << "locked";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u) << "only film 1's fade";
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(FilmPanel, EachFilmRunsItsStoryFunctionWhileItsTaskIsOpen) {
  for (int task : {1033, 1034, 1035}) SaveManager::currentData.FinishTask(task);
  GameFilm* panel = open();
  dial(panel, kCode1);
  runFor(0.6);
  dial(panel, kCode2);
  // Long enough for both films to have faded in by the time each is tapped. The digits are locked
  // by now, but the films still take taps.
  runFor(2.5);
  recorder.clear();
  tapOn(*panel->btn_film1->gameObject());
  runFor(0.3);
  // The first tap finished task 1025, so this second one finds it done and runs nothing.
  tapOn(*panel->btn_film1->gameObject());
  runFor(0.3);
  tapOn(*panel->btn_film2->gameObject());
  runFor(0.3);
  tapOn(*panel->btn_film2->gameObject());
  runFor(0.3);
  EXPECT_EQ(grantLines(), (Lines{"Finish_Tasks [1025]", "Save_Data true false", "Finish_Func 1101", "Finish_Tasks [1026]",
                                 "Save_Data true false", "Finish_Func 1102"}))
      << "each once: its chain finishes its task";
}

TEST_F(FilmPanel, ANewPanelShowsTheFilmOfACodeAlreadyEnteredAndItsStoryStaysWithinReach) {
  // as after a restart: code 1's tasks saved, its story not yet seen
  for (int task : {1033, 1034, 3677, 3678}) SaveManager::currentData.FinishTask(task);
  GameFilm* panel = open();
  // One frame runs before the lids are compared.
  tick();
  EXPECT_TRUE(panel->btn_film1->gameObject()->activeSelf());
  EXPECT_FALSE(panel->btn_film2->gameObject()->activeSelf());
  EXPECT_EQ(panel->gai1->worldPosition(), panel->gai11->worldPosition()) << "lid 1 lies aside";
  EXPECT_NE(panel->gai2->worldPosition(), panel->gai22->worldPosition()) << "lid 2 stays";
  EXPECT_FLOAT_EQ(panel->gai111->alpha, 1);
  recorder.clear();
  dial(panel, kCode1);
  runFor(2.5);
  tapOn(*panel->btn_film1->gameObject());
  runFor(0.3);
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film", "Finish_Tasks [1025]", "Save_Data true false",
                                 "Finish_Func 1101"}))
      << "code 1 again reports only the start and grants nothing; its film runs its story";
}

TEST_F(FilmPanel, TheSkipRevealsEveryOpenCodeAsSkippedAndTheResetDrawsAgain) {
  for (int task : {1033, 1034, 1035}) SaveManager::currentData.FinishTask(task);
  GameFilm* panel = open();
  tapOn(*panel->buttonsList[2]->gameObject());
  tick();
  EXPECT_EQ(shown(panel), "001000");
  // The reset draws six new digits as it is tapped, so they must be queued first. Skipping this
  // line would leave it without scripted numbers.
  dice.queueInts({4, 4, 4, 4, 4, 4});
  tapGameButton("btnReset");
  EXPECT_EQ(shown(panel), "444444");
  EXPECT_FALSE(panel->gameIsPlaying);
  recorder.clear();
  tapGameButton("btnSkip");
  // The skip enters the codes one after the other, so the digits of the second are the ones left
  // on show.
  EXPECT_EQ(shown(panel), "840471");
  runFor(0.6);
  // Each code gets its own start and skip report at once, and the grants follow in the same order.
  // Code one saves by itself; code two is the last film out, so its save is the one at the end of
  // the common finish.
  EXPECT_EQ(grantLines(),
            (Lines{"analytics ndo_startminigame Game_Film", "analytics ndo_finishminigame_skip Game_Film2",
                   "analytics ndo_startminigame Game_Film", "analytics ndo_finishminigame_skip Game_Film3",
                   "Finish_Tasks [3677,3678]", "Finish_Tip 294", "Finish_Tip 295", "Finish_Tip 296",
                   "Save_Data true false", "Finish_Tasks [3677,3679]", "Finish_Tip 307", "Finish_Tip 308",
                   "Finish_Tip 309", "Finish_Tasks [3677,3678,3679]", "Finish_MiniGame 30703",
                   "Save_Data true false"}));
  EXPECT_TRUE(panel->btn_film1->gameObject()->activeSelf());
  EXPECT_TRUE(panel->btn_film2->gameObject()->activeSelf());
  EXPECT_FALSE(gameButtonShown("btnSkip"));
}

TEST_F(FilmPanel, ARowWithFewerThanThreeTasksIsLoggedAndTheCodesGrantNothing) {
  for (int task : {1033, 1034, 1035}) SaveManager::currentData.FinishTask(task);
  // The row names two finish tasks where the panel shares out three. The clues are finished, so
  // the missing grants come from the row and not from the clue gate.
  GameFilm* panel = open(R"([{"index":30703,"skip":1,"needTask":"1033","finishTask":"3677,3678"}])");
  EXPECT_TRUE(recorder.logged("MiniGame 30703 finishTask \"3677,3678\": three task ids are needed"));
  // The digits can still be pressed with such a row, and the first press still reports a start;
  // only the reveal and the grants are withheld.
  dial(panel, kCode1);
  runFor(2.5);
  EXPECT_EQ(grantLines(), (Lines{"analytics ndo_startminigame Game_Film"}));
  EXPECT_FALSE(panel->btn_film1->gameObject()->activeSelf());
}

TEST_F(FilmPanel, ABrokenTemplateIsNamedAndThePanelIgnoresEveryPress) {
  // Each entry gives a copy's name, the edit that breaks it and the message to expect. The empty
  // needTask keeps the clue gate out of the way, so a press that did nothing can only be due to
  // the template.
  expectBrokenCopiesInert(
      "GameFilm",
      {{"FilmFiveDigits", [](nlohmann::json& d) { d["components"][1]["fields"]["buttonsList"].erase(5); },
        "FilmFiveDigits template, buttonsList: six digit buttons are needed, not 5; the puzzle ignores input"},
       {"FilmNineFaces", [](nlohmann::json& d) { templateNode(d, "digits/digit_3")["children"].erase(9); },
        "FilmNineFaces template, buttonsList[3]: the pictures of the ten digits are needed"},
       {"FilmNoFade", [](nlohmann::json& d) { d["components"][1]["fields"].erase("gai222"); },
        "FilmNoFade template, gai222: no NewTranSparency"},
       {"FilmNoLid", [](nlohmann::json& d) { d["components"][1]["fields"].erase("gai11"); },
        "FilmNoLid template, gai11: no object"}},
      kPanel + 90, R"("skip":1,"needTask":"","finishTask":"3677,3678,3679")", "digits/digit_0", 1);
}

}  // namespace
