// The tree stump: its move rules as a table of selection x tap, then the stump from its sample
// template, opened as the story opens it and played through the pointer: the placements from the tray
// and between sockets, the ending with no clue gate and its later hiding, the start report from the
// tray only, the skip and the skip after the solve, the reset, and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/stump.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Kind = StumpRules::Kind;
using Outcome = StumpRules::Outcome;
using Target = StumpRules::Target;

// Each row builds fresh rules, writes the sockets and the selection straight into them and sends
// one tap, so no row depends on another. Socket values are kinds starting at 1 with 0 for empty,
// while tray and socket indexes start at 0: tray gem 2 tapped into socket 0 leaves {3, 0, 0, 0}.
TEST(StumpRules, ATapSelectsMovesSwapsOrPlacesTheGem) {
  struct Case {
    const char* what;
    std::vector<int> sockets;
    Target selected;
    Target tapped;
    Outcome outcome;
    std::vector<int> socketsAfter;
    Target selectedAfter;
  };
  // A default-made Target means that nothing is selected. Each Placed row ends with it, because a
  // placement uses up the selection.
  const Target none{};
  // Placed says that the second tap used the selection, not that a gem moved: tapping the selected
  // socket again gives Placed with the sockets unchanged.
  const Case cases[] = {
      {"a tray gem, nothing selected", {0, 0, 0, 0}, none, {Kind::Tray, 1}, Outcome::Selected, {0, 0, 0, 0}, {Kind::Tray, 1}},
      {"a second tray gem moves the selection", {0, 0, 0, 0}, {Kind::Tray, 1}, {Kind::Tray, 2}, Outcome::Selected, {0, 0, 0, 0}, {Kind::Tray, 2}},
      {"a tray gem lying in a socket cannot be tapped", {0, 2, 0, 0}, none, {Kind::Tray, 1}, Outcome::Ignored, {0, 2, 0, 0}, none},
      {"a tray gem into an empty socket", {0, 0, 0, 0}, {Kind::Tray, 2}, {Kind::Socket, 0}, Outcome::Placed, {3, 0, 0, 0}, none},
      {"a tray gem into a filled socket sends its gem back", {3, 0, 0, 0}, {Kind::Tray, 0}, {Kind::Socket, 0}, Outcome::Placed, {1, 0, 0, 0}, none},
      {"a selected socket takes the tray gem tapped next", {3, 0, 0, 0}, {Kind::Socket, 0}, {Kind::Tray, 0}, Outcome::Placed, {1, 0, 0, 0}, none},
      {"an empty socket, nothing selected", {0, 0, 0, 0}, none, {Kind::Socket, 2}, Outcome::Ignored, {0, 0, 0, 0}, none},
      {"a filled socket, nothing selected", {0, 0, 4, 0}, none, {Kind::Socket, 2}, Outcome::Selected, {0, 0, 4, 0}, {Kind::Socket, 2}},
      {"a socket's gem into an empty socket moves", {0, 0, 4, 0}, {Kind::Socket, 2}, {Kind::Socket, 3}, Outcome::Placed, {0, 0, 0, 4}, none},
      {"a socket's gem into a filled socket swaps", {2, 1, 0, 0}, {Kind::Socket, 0}, {Kind::Socket, 1}, Outcome::Placed, {1, 2, 0, 0}, none},
      {"the selected socket again changes nothing", {2, 1, 0, 0}, {Kind::Socket, 0}, {Kind::Socket, 0}, Outcome::Placed, {2, 1, 0, 0}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StumpRules rules(4);
    rules.sockets = c.sockets;
    rules.target = c.selected;
    // The kind of the tapped target picks the method, so one table covers both entry points and
    // the index is read as a tray or a socket index accordingly.
    const Outcome outcome = c.tapped.kind == Kind::Tray ? rules.TapTray(c.tapped.index) : rules.TapSocket(c.tapped.index);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(rules.sockets, c.socketsAfter);
    EXPECT_TRUE(rules.target == c.selectedAfter);
  }
}

// Being full is not enough, as {2, 1, 3, 4} shows, and three right gems beside an empty socket,
// {1, 2, 3, 0}, do not count as solved either.
TEST(StumpRules, SolvedOnlyWhenSocketIHoldsKindIPlusOne) {
  const std::pair<std::vector<int>, bool> cases[] = {
      {{1, 2, 3, 4}, true}, {{2, 1, 3, 4}, false}, {{1, 2, 3, 0}, false}, {{0, 0, 0, 0}, false},
  };
  for (const auto& [sockets, solved] : cases) {
    StumpRules rules(4);
    rules.sockets = sockets;
    EXPECT_EQ(rules.Solved(), solved) << testing::PrintToString(sockets);
  }
}

constexpr int kStump = 30904;
// The clue cell names a task never finished: the stump has no gate.
const char* const kRow =
    R"([{"index":30904,"skip":1,"reset":1,"autoReset":0,"needTask":"3691","finishTask":"3697","finishTip":"","take":"","give":""}])";

class StumpPuzzle : public test::PuzzleTestEnv {
 protected:
  // The room entry, the row and the entered puzzle share the index kStump, so passing another
  // template name changes only the object that is built and keeps the same tasks and buttons.
  stump* open(const std::string& templateName = "stump") {
    resolveTemplatePictures();
    openRoom({{kStump, templateName}}, kRow);
    return enter<stump>(kStump);
  }
  void tap(const stump::Gem& gem) {
    tapOn(*gem.gen.get());
    // The frame runs before the helper returns, so the caller can check the result of the tap at
    // once.
    tick();
  }
  // Tray gem `gem`, then socket `socket`.
  void place(stump* s, int gem, int socket) {
    // Both indexes start at 0 and the shown kind is one higher, so place(s, 1, 0) makes socket 0
    // show "2". The tray tap has to come first to select the gem; at() throws on a bad index
    // instead of reading past the list.
    tap(s->gemList.at(static_cast<size_t>(gem)));
    tap(s->stumpGemList.at(static_cast<size_t>(socket)));
  }
  // What each socket shows: the kind its picture is of, "-" while unseen.
  static std::string sockets(stump* s) {
    std::string out;
    for (const stump::Gem& socket : s->stumpGemList) {
      const engine::Image* image = socket.gen->getComponent<engine::Image>();
      // The kind is what remains of the sprite name after its prefix: "st_gem3" gives "3". An
      // alpha of 0 wins over the sprite, so a picture left on an emptied socket still reads as
      // "-".
      out += socket.cg->alpha == 0 || !image->sprite ? "-" : image->sprite->name().substr(std::string("st_gem").size());
    }
    return out;
  }
  // Which tray gems are seen and take taps.
  static std::string tray(stump* s) {
    std::string out;
    // A gem has to be both fully visible and open to taps to be listed. The digits are tray
    // indexes from 0, not kinds: the gem listed here as "2" reads as "3" once it lies in a socket.
    for (size_t i = 0; i < s->gemList.size(); ++i)
      if (s->gemList[i].cg->alpha == 1 && s->gemList[i].cg->blocksRaycasts) out += std::to_string(i);
    return out;
  }
  static bool lit(const stump::Gem& gem) { return gem.highlight()->activeSelf(); }
  Lines played() {
    // Analytics reports come back among these lines although no type in the list names them, which
    // lets the tests check their order against the grants and the save.
    return test::withoutTimerSaves(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask,
                                                   CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                                                   CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}));
  }
  // Expected once per placement, not per tap: the eight taps that solve the puzzle in the first
  // test below give four clicks.
  static inline const std::string kClick = "Play_EffectSound \"Minigame-Click_Bagua\"";
};

TEST_F(StumpPuzzle, EachTrayGemInItsSocketDropsTheButterflyFinishesAtOnceAndHidesTheStumpTwoSecondsLater) {
  stump* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sockets(s), "----");
  EXPECT_EQ(tray(s), "0123");
  EXPECT_FALSE(s->butterflyGlass->gameObject()->activeSelf());
  tap(s->gemList[0]);
  EXPECT_TRUE(lit(s->gemList[0]));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Stump"})) << "the first tray tap reports the start";
  tap(s->stumpGemList[0]);
  EXPECT_EQ(sockets(s), "1---");
  EXPECT_EQ(tray(s), "123") << "the gem vanishes from the tray";
  EXPECT_FALSE(lit(s->gemList[0]));
  EXPECT_EQ(s->stumpGemList[0].highlight()->getComponent<engine::Image>()->sprite->name(), "st_light1")
      << "the socket takes the gem's highlight";
  place(s, 1, 1);
  place(s, 2, 2);
  // Three right gems must not finish the puzzle; the fourth socket is still empty.
  EXPECT_FALSE(s->isStumpButterfly);
  tap(s->gemList[3]);
  // Selecting the last gem finishes nothing. Only the placement in the next tap may trigger the
  // ending.
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  tap(s->stumpGemList[3]);
  EXPECT_EQ(sockets(s), "1234");
  EXPECT_TRUE(s->isStumpButterfly);
  EXPECT_FALSE(s->butterflyWood->activeSelf());
  EXPECT_TRUE(s->butterflyGlass->gameObject()->activeSelf());
  EXPECT_EQ(s->butterflyGlass->currentState(), stump::kFallState);
  // The order matters here: the tasks and the game are finished before the save, so the saved data
  // can hold them, and the finish report comes last.
  EXPECT_EQ(played(), (Lines{"analytics ndo_startminigame Game_Stump", kClick, kClick, kClick, kClick, "Finish_Tasks [3697]",
                             "Finish_MiniGame 30904", "Save_Data true false", "analytics ndo_finishminigame Game_Stump"}))
      << "no gate, no mask: the grants, then the report";
  // The two waits bracket the two-second delay: the content is still shown at 1.9 and gone at 2.1.
  runFor(1.9);
  EXPECT_TRUE(s->stumpContent->activeSelf());
  runFor(0.2);
  EXPECT_FALSE(s->stumpContent->activeSelf());
  EXPECT_FALSE(s->butterflyGlass->gameObject()->activeSelf());
  EXPECT_TRUE(s->gameObject()->activeInHierarchy()) << "the stump does not leave";
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
}

TEST_F(StumpPuzzle, CrossedGemsSwapBetweenSocketsAndASocketsGemGoesBackForTheTrayGemTappedNext) {
  stump* s = open();
  // Gem 1 goes to socket 0, gem 0 to socket 1, gem 2 to socket 3 and gem 3 to socket 2, which
  // reads "2143": all sockets are full, yet none is right.
  place(s, 1, 0);
  place(s, 0, 1);
  place(s, 2, 3);
  place(s, 3, 2);
  EXPECT_EQ(sockets(s), "2143");
  EXPECT_FALSE(s->isStumpButterfly);
  tap(s->stumpGemList[2]);
  EXPECT_TRUE(lit(s->stumpGemList[2]));
  // Sockets 2 and 3 hold kinds 4 and 3, so this swap sets both right and leaves only the first
  // pair crossed.
  tap(s->stumpGemList[3]);
  EXPECT_EQ(sockets(s), "2134");
  EXPECT_FALSE(lit(s->stumpGemList[2]));
  // Socket 1 is selected before the tap on the unseen gem. Had that tap been accepted, it would
  // have used up the selection and the swap with socket 0 could not follow.
  tap(s->stumpGemList[1]);
  tap(s->gemList[2]);  // unseen: it lies in socket 2
  EXPECT_TRUE(lit(s->stumpGemList[1])) << "the tap went through the unseen gem";
  tap(s->stumpGemList[0]);
  EXPECT_EQ(sockets(s), "1234") << "socket 1's gem and socket 0's swapped";
  EXPECT_TRUE(s->isStumpButterfly) << "the last placement from a socket finishes too";
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Stump", "ndo_finishminigame Game_Stump"}));
}

TEST_F(StumpPuzzle, ASelectedSocketTakesTheTrayGemTappedNextAndItsOwnReturnsToTheTray) {
  stump* s = open();
  // Gem 2 shows as "3" in socket 0. The two taps after it select that socket and replace its gem
  // with gem 0, the reverse order of a normal placement.
  place(s, 2, 0);
  tap(s->stumpGemList[0]);
  tap(s->gemList[0]);
  EXPECT_EQ(sockets(s), "1---");
  EXPECT_EQ(tray(s), "123") << "gem 3 is back in the tray";
  tap(s->stumpGemList[2]);  // empty, nothing selected: no selection
  // The second tap tells a refused selection from an accepted one that was used up, since a
  // selected socket tapped again counts as a placement and would add a third click to the two
  // expected.
  tap(s->stumpGemList[2]);
  EXPECT_TRUE(s->rules.target == Target{});
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u);
}

TEST_F(StumpPuzzle, OnlyTrayTapsReportTheStart) {
  stump* s = open();
  tap(s->stumpGemList[0]);
  EXPECT_TRUE(recorder.analytics().empty()) << "a socket tap";
  place(s, 0, 1);
  // Moving the gem from socket 1 to socket 0 is a real placement, yet it adds no second start
  // report.
  tap(s->stumpGemList[1]);
  tap(s->stumpGemList[0]);
  EXPECT_EQ(sockets(s), "1---");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Stump"}));
  tapGameButton("btnReset");
  tap(s->stumpGemList[0]);  // empty again
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Stump"}));
  tap(s->gemList[3]);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Stump", "ndo_startminigame Game_Stump"}))
      << "the reset cleared the flag; the next tray tap reports again";
}

TEST_F(StumpPuzzle, AResetEmptiesTheSocketsRefillsTheTrayAndDropsTheSelection) {
  stump* s = open();
  place(s, 1, 1);
  place(s, 3, 2);
  tap(s->gemList[0]);
  // Set by hand, as nothing was skipped here; otherwise the check that the reset clears it would
  // pass without proving anything.
  s->gameIsSkip = true;
  tapGameButton("btnReset");
  EXPECT_EQ(sockets(s), "----");
  EXPECT_EQ(tray(s), "0123");
  EXPECT_FALSE(lit(s->gemList[0]));
  EXPECT_FALSE(s->gameIsPlaying);
  EXPECT_FALSE(s->gameIsSkip);
  // Gem 0 was selected when the reset came. A selection that survived would put it into socket 1
  // and show "-1--".
  tap(s->stumpGemList[1]);
  EXPECT_EQ(sockets(s), "----") << "nothing was selected any more";
}

TEST_F(StumpPuzzle, TheSkipFillsEverySocketAndFinishesAsSkippedOnceAndNothingActsAfterIt) {
  SaveManager::currentData.FinishTask(3691);  // the game view's skip button asks the row's clue itself
  stump* s = open();
  // A wrong gem in socket 0 makes the skip replace what lies there, not just fill the empty
  // sockets.
  place(s, 3, 0);
  // Drops the start report and the click of that placement, so the list below holds only what the
  // skip itself causes.
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(sockets(s), "1234");
  EXPECT_EQ(tray(s), "");
  EXPECT_TRUE(s->isStumpButterfly);
  EXPECT_EQ(s->butterflyGlass->currentState(), stump::kFallState);
  // Sent as an event and not through the button, so it reaches the puzzle whatever the game view
  // does with its button. A repeated finish would double the entries below.
  EventCenter::Emit(CustomType::Skip_MiniGame);  // after the solve: nothing
  tap(s->stumpGemList[0]);
  EXPECT_EQ(played(), (Lines{"Finish_Tasks [3697]", "Finish_MiniGame 30904", "Save_Data true false",
                             "analytics ndo_finishminigame_skip Game_Stump"}));
  runFor(2.1);
  EXPECT_FALSE(s->stumpContent->activeSelf());
}

TEST_F(StumpPuzzle, AStumpWithMoreSocketsThanTrayGemsIsNamedAndIgnoresInput) {
  nlohmann::json doc = sampleTemplate("stump", "BrokenStump");
  for (nlohmann::json& child : doc["children"])
    if (child["name"] == "gem") child["children"].erase(child["children"].begin() + 3);
  addTemplate("BrokenStump", doc.dump());
  installTemplates();
  stump* s = open("BrokenStump");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenStump template, \"gem\", \"stump/gem\": one tray gem per socket is needed; the puzzle "
                              "ignores input"));
  // The first tray gem was not erased, so the tap meets a real object and it is the puzzle that
  // has to refuse it.
  expectIgnoresInput(*s->gameObject()->find("gem/gem0"), 1);
}

TEST_F(StumpPuzzle, AStumpWithoutItsButterflyIsNamed) {
  nlohmann::json doc = sampleTemplate("stump", "NoButterfly");
  // The children to keep are copied into a new array, because erasing from the list while looping
  // over it would break the loop.
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& child : doc["children"])
    if (child["name"] != "butterflybackground") kept.push_back(child);
  doc["children"] = kept;
  addTemplate("NoButterfly", doc.dump());
  installTemplates();
  stump* s = open("NoButterfly");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(recorder.logged("NoButterfly template, \"butterflybackground\": no such object; the puzzle ignores input"));
  EXPECT_TRUE(s->inert());
}

}  // namespace
