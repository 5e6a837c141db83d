// The tea snacks: the serving rules as a table of selection x tap, then the puzzle from its sample
// template, opened as the story opens it and played through the pointer: the placements and the
// confirm button, the win's order and times, the wrong choice and the missing clue (the start report
// again at the next press), a plate's snack replaced, leaving and the reset that empty the plates, the
// skip, and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/ChaDian.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Kind = ChaDianRules::Kind;
using Outcome = ChaDianRules::Outcome;
using Target = ChaDianRules::Target;

constexpr int kSnacks = 5;
constexpr int kPlates = 3;
// Marks an empty plate in the tables below; the other plate values are snack ids from 0 to 4.
constexpr int E = ChaDianRules::kEmpty;

TEST(ChaDianRules, ATapSelectsMovesTheSelectionOrServesTheSnack) {
  // One step of the rules: the plates and selection before a tap, the tap, then the expected
  // outcome and state. A default Target means nothing is selected.
  struct Case {
    const char* what;
    std::vector<int> plates;
    Target selected;
    Target tapped;
    Outcome outcome;
    std::vector<int> platesAfter;
    Target selectedAfter;
  };
  const Target none{};
  // A placement always clears the selection, while an ignored tap leaves it alone. In the last row
  // plate 1 holds snack 2 and is selected; tapping snack 3 turns {4,2,E} into {4,3,E}, and snack
  // 2, now on no plate, can be picked again.
  const Case cases[] = {
      {"a snack, nothing selected", {E, E, E}, none, {Kind::Snack, 2}, Outcome::Selected, {E, E, E}, {Kind::Snack, 2}},
      {"a second snack moves the selection", {E, E, E}, {Kind::Snack, 2}, {Kind::Snack, 4}, Outcome::Selected, {E, E, E}, {Kind::Snack, 4}},
      {"the selected snack again stays selected", {E, E, E}, {Kind::Snack, 2}, {Kind::Snack, 2}, Outcome::Selected, {E, E, E}, {Kind::Snack, 2}},
      {"a served snack cannot be picked", {1, E, E}, none, {Kind::Snack, 1}, Outcome::Ignored, {1, E, E}, none},
      {"a served snack keeps the selection", {1, E, E}, {Kind::Snack, 2}, {Kind::Snack, 1}, Outcome::Ignored, {1, E, E}, {Kind::Snack, 2}},
      {"a snack onto an empty plate", {E, E, E}, {Kind::Snack, 3}, {Kind::Plate, 0}, Outcome::Placed, {3, E, E}, none},
      {"a snack onto a filled plate replaces it", {1, E, E}, {Kind::Snack, 3}, {Kind::Plate, 0}, Outcome::Placed, {3, E, E}, none},
      {"an empty plate, nothing selected", {E, E, E}, none, {Kind::Plate, 1}, Outcome::Ignored, {E, E, E}, none},
      {"a filled plate, nothing selected", {E, 2, E}, none, {Kind::Plate, 1}, Outcome::Selected, {E, 2, E}, {Kind::Plate, 1}},
      {"an empty plate keeps the selected plate", {E, 2, E}, {Kind::Plate, 1}, {Kind::Plate, 2}, Outcome::Ignored, {E, 2, E}, {Kind::Plate, 1}},
      {"a filled plate moves the selection", {4, 2, E}, {Kind::Plate, 1}, {Kind::Plate, 0}, Outcome::Selected, {4, 2, E}, {Kind::Plate, 0}},
      {"a snack onto the selected plate, its old one back", {4, 2, E}, {Kind::Plate, 1}, {Kind::Snack, 3}, Outcome::Placed, {4, 3, E}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets fresh rules and has its state written straight into the fields, so a row can
    // start from any position without the taps leading to it. Each plates list needs kPlates
    // entries.
    ChaDianRules rules(kSnacks, kPlates);
    rules.plates = c.plates;
    rules.target = c.selected;
    // Anything that is not a snack goes to TapPlate, so a row's tapped target has to be a snack or
    // a plate.
    const Outcome outcome = c.tapped.kind == Kind::Snack ? rules.TapSnack(c.tapped.index) : rules.TapPlate(c.tapped.index);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(rules.plates, c.platesAfter);
    EXPECT_TRUE(rules.target == c.selectedAfter);
  }
}

TEST(ChaDianRules, TheGuestIsServedWhenSnacksOneAndThreeLieOnAnyPlates) {
  // Order and the third plate do not matter: {1,3,E} passes with a plate empty, {1,2,4} fails for
  // lack of snack 3. Needing every plate filled is a separate condition, seen in the puzzle tests
  // by when the confirm button appears.
  const std::pair<std::vector<int>, bool> cases[] = {
      {{3, 1, 0}, true}, {{1, 3, E}, true}, {{4, 3, 1}, true}, {{1, 2, 4}, false}, {{1, 2, E}, false}, {{E, E, E}, false},
  };
  for (const auto& [plates, served] : cases) {
    ChaDianRules rules(kSnacks, kPlates);
    rules.plates = plates;
    EXPECT_EQ(rules.Served(), served) << testing::PrintToString(plates);
  }
}

// The ids are repeated by hand in the row text below, as index and needTask; its finishTask 3696
// is what the win's "Finish_Tasks [3696]" must show.
constexpr int kTea = 30903;
constexpr int kClue = 3695;
const char* const kRow =
    R"([{"index":30903,"skip":1,"reset":1,"autoReset":0,"needTask":"3695","finishTask":"3696","finishTip":"","take":"","give":""}])";

// The fixture reads the tea by what a player would see, namely alpha, sprites and raycast
// blocking, so a test fails when the rules are right but the picture was not updated.
class ChaDianTea : public test::PuzzleTestEnv {
 protected:
  ChaDian* open(const std::string& templateName = "ChaDian") {
    resolveTemplatePictures();
    openRoom({{kTea, templateName}}, kRow);
    return enter<ChaDian>(kTea);
  }
  // The checked at() turns a wrong index, including a negative one after the cast, into an
  // exception instead of a stray read.
  static engine::GameObject* snack(ChaDian* tea, int i) { return tea->gameItemsList.at(static_cast<size_t>(i)).go.get(); }
  static engine::GameObject* plate(ChaDian* tea, int i) { return tea->targetItemsList.at(static_cast<size_t>(i)).go.get(); }
  void tap(engine::GameObject* object) {
    tapOn(*object);
    tick();
  }
  // A snack served through the pointer: the snack, then the plate.
  void serve(ChaDian* tea, int snackId, int plateIndex) {
    // The snack goes first because an empty plate cannot be selected. The snack must still be in
    // the tray and no plate may be selected, or this first tap would place it on that plate.
    tap(snack(tea, snackId));
    tap(plate(tea, plateIndex));
  }
  // Snacks 3, 1 and 0 on plates 0, 1 and 2: the guest's two among them.
  void serveEveryPlate(ChaDian* tea) {
    serve(tea, 3, 0);
    serve(tea, 1, 1);
    serve(tea, 0, 2);
  }
  // The button is active only once all three plates are filled, so callers fill them first.
  void confirm(ChaDian* tea) { tap(tea->btn_miniGameTex->gameObject()); }
  static float alpha(const engine::GameObject* object) { return object->getComponent<engine::CanvasGroup>()->alpha; }
  // What a plate shows: the snack picture's name, "-" while the plate is unseen.
  static std::string shown(ChaDian* tea, int i) {
    const engine::GameObject* p = plate(tea, i);
    // The plate's own alpha decides whether it is seen, while the picture sits on its first child.
    // A leftover sprite on an unseen plate therefore still reads as "-", and "none" means a
    // visible plate without a sprite.
    if (alpha(p) == 0) return "-";
    const engine::Image* image = p->child(0)->getComponent<engine::Image>();
    return image->sprite ? image->sprite->name() : "none";
  }
  // Which snacks the tray shows (seen and taking taps) as a string of ids.
  static std::string tray(ChaDian* tea) {
    std::string out;
    for (int i = 0; i < static_cast<int>(tea->gameItemsList.size()); ++i) {
      const auto* group = snack(tea, i)->getComponent<engine::CanvasGroup>();
      // Both conditions are needed: a snack that is invisible but still takes taps, or the
      // reverse, would not count as in the tray. Ids are joined without a separator, which stays
      // readable while they have one digit.
      if (group->alpha == 1 && group->blocksRaycasts) out += std::to_string(i);
    }
    return out;
  }
  static float light(ChaDian* tea, Kind kind, int i) {
    // Any kind other than Snack reads the plates. The returned value is the highlight's alpha, 1
    // for selected and 0 otherwise.
    auto& list = kind == Kind::Snack ? tea->gameItemsList : tea->targetItemsList;
    return list.at(static_cast<size_t>(i)).canvas->alpha;
  }
  // Toasts are not in this list and are checked through recorder.notes; analytics lines come out
  // in sequence with the events.
  Lines played() {
    return test::withoutTimerSaves(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask,
                                                   CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                                                   CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}));
  }
  static inline const std::string kPut = "Play_EffectSound \"Minigame-Put_plate\"";
};

TEST_F(ChaDianTea, ServingTheGuestsSnacksShowsTheDoorReportsAtOnceGrantsAtOneSecondAndLeavesAtTwo) {
  SaveManager::currentData.FinishTask(kClue);
  ChaDian* tea = open();
  ASSERT_NE(tea, nullptr);
  EXPECT_EQ(tray(tea), "01234");
  EXPECT_EQ(shown(tea, 0), "-") << "the plates start empty and unseen";
  tap(snack(tea, 3));
  EXPECT_EQ(light(tea, Kind::Snack, 3), 1) << "the selection's highlight";
  tap(plate(tea, 0));
  EXPECT_EQ(shown(tea, 0), "cd_snack3");
  EXPECT_EQ(tray(tea), "0124") << "the snack leaves the tray";
  EXPECT_EQ(light(tea, Kind::Snack, 3), 0);
  const auto& served = tea->targetItemsList[0];
  // A plate has no fixed highlight of its own look: it copies size and picture from the snack put
  // on it, so the light fits whichever snack lies there.
  EXPECT_EQ(served.highlight()->transform().sizeDelta, tea->gameItemsList[3].highlight()->transform().sizeDelta)
      << "the plate's highlight takes the snack's shape";
  EXPECT_EQ(served.highlight()->getComponent<engine::Image>()->sprite->name(), "cd_light3");
  serve(tea, 1, 1);
  EXPECT_FALSE(tea->btn_miniGameTex->gameObject()->activeSelf()) << "a plate is still empty";
  serve(tea, 0, 2);
  EXPECT_TRUE(tea->btn_miniGameTex->gameObject()->activeSelf());
  EXPECT_TRUE(recorder.analytics().empty()) << "taps report nothing; the confirm does";
  confirm(tea);
  EXPECT_TRUE(tea->isWin);
  EXPECT_TRUE(tea->door->activeSelf());
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ChaDian", "ndo_finishminigame Game_ChaDian"}));
  EXPECT_EQ(played(), (Lines{kPut, kPut, kPut, "analytics ndo_startminigame Game_ChaDian", "ShowAnimationMask true",
                             "analytics ndo_finishminigame Game_ChaDian"}))
      << "the start, the door under the mask and the report at once";
  // The confirm starts the clock. At 0.9 s nothing is granted, at 1.1 s the finish has gone out
  // once, and the last second passes the 2 s mark where the mask is lifted and the panel leaves.
  runFor(0.9);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "not before 1 s";
  runFor(0.2);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  // Snack 2 was never served, so it is still in the tray and would light up if the win did not
  // block it.
  tap(snack(tea, 2));
  EXPECT_EQ(light(tea, Kind::Snack, 2), 0) << "after the win taps are ignored";
  runFor(1);
  EXPECT_EQ(played(), (Lines{kPut, kPut, kPut, "analytics ndo_startminigame Game_ChaDian", "ShowAnimationMask true",
                             "analytics ndo_finishminigame Game_ChaDian", "Finish_Tasks [3696]", "Finish_MiniGame 30903",
                             "Save_Data true false", "ShowAnimationMask false", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(tea->gameObject()->activeInHierarchy());
}

TEST_F(ChaDianTea, AWrongChoiceToastsKeepsThePlatesAndAReplacedSnackReturnsToTheTray) {
  SaveManager::currentData.FinishTask(kClue);
  ChaDian* tea = open();
  // The plates hold 1, 2 and 4. Snack 3 is missing, and as the clue is finished, the choice alone
  // can cause the refusal.
  serve(tea, 1, 0);
  serve(tea, 2, 1);
  serve(tea, 4, 2);
  confirm(tea);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 不符合客人喜好"}));
  // The failed press clears gameIsPlaying, which is why the next press reports a new start.
  EXPECT_FALSE(tea->gameIsPlaying);
  EXPECT_FALSE(tea->isWin);
  EXPECT_EQ(shown(tea, 0) + shown(tea, 1) + shown(tea, 2), "cd_snack1cd_snack2cd_snack4");
  // Plate 1 is selected with snack 2 on it, so tapping snack 3 replaces it directly. The plates
  // become 1, 3, 4, the tray keeps 0 and 2, and the guest's pair is complete.
  tap(plate(tea, 1));
  EXPECT_EQ(light(tea, Kind::Plate, 1), 1);
  tap(snack(tea, 3));
  EXPECT_EQ(shown(tea, 1), "cd_snack3");
  EXPECT_EQ(tray(tea), "02") << "snack 2 is back in the tray";
  EXPECT_EQ(light(tea, Kind::Plate, 1), 0);
  confirm(tea);
  EXPECT_TRUE(tea->isWin);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ChaDian", "ndo_startminigame Game_ChaDian",
                                         "ndo_finishminigame Game_ChaDian"}))
      << "each press after a failed one reports the start again";
}

TEST_F(ChaDianTea, WithTheClueMissingTheConfirmShowsTheClueTipAndThePlatesStay) {
  ChaDian* tea = open();
  // This serving contains both snacks the guest wants, so only the missing clue can stop the win.
  serveEveryPlate(tea);
  confirm(tea);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_FALSE(tea->gameIsPlaying);
  EXPECT_FALSE(tea->isWin);
  EXPECT_EQ(shown(tea, 0), "cd_snack3");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  SaveManager::currentData.FinishTask(kClue);
  // The plates were kept, so pressing again is enough once the clue is there.
  confirm(tea);
  EXPECT_TRUE(tea->isWin);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ChaDian", "ndo_startminigame Game_ChaDian",
                                         "ndo_finishminigame Game_ChaDian"}));
}

TEST_F(ChaDianTea, TheSelectionMovesAndAnEmptyPlateNeitherSelectsNorTakesTheSelectedPlatesPlace) {
  ChaDian* tea = open();
  tap(plate(tea, 0));
  EXPECT_TRUE(tea->rules.target == Target{}) << "an empty plate cannot be selected";
  tap(snack(tea, 2));
  tap(snack(tea, 4));
  EXPECT_EQ(light(tea, Kind::Snack, 2), 0);
  EXPECT_EQ(light(tea, Kind::Snack, 4), 1);
  tap(plate(tea, 2));
  // The first tap on plate 2 places snack 4 and clears the selection; this second one selects the
  // plate now that it is filled.
  tap(plate(tea, 2));
  EXPECT_EQ(light(tea, Kind::Plate, 2), 1);
  tap(plate(tea, 1));
  EXPECT_EQ(light(tea, Kind::Plate, 2), 1) << "the empty plate keeps the old selection";
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_TRUE((tea->rules.target == Target{Kind::Plate, 2}));
  // One placement gives one sound; selections and ignored taps give none.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
}

TEST_F(ChaDianTea, LeavingUnsolvedOrAResetEmptiesThePlatesAndReturnsEverySnack) {
  ChaDian* tea = open();
  serveEveryPlate(tea);
  // Snack 2 is the one left over after serving 3, 1 and 0, so leaving has a live selection to drop
  // as well as plates to empty.
  tap(snack(tea, 2));
  leave();
  EXPECT_EQ(tray(tea), "01234");
  EXPECT_EQ(shown(tea, 0) + shown(tea, 1) + shown(tea, 2), "---");
  EXPECT_FALSE(tea->btn_miniGameTex->gameObject()->activeSelf());
  EXPECT_TRUE(tea->rules.target == Target{}) << "the selection does not outlive the panel";
  // The returned pointer is not needed, as the checks go on using tea, which refers to the same
  // puzzle after it is entered again.
  enter<ChaDian>(kTea);
  serve(tea, 4, 1);
  // Both flags are forced on because the confirm is never pressed here, so the reset would
  // otherwise have nothing to clear.
  tea->gameIsPlaying = tea->gameIsSkip = true;
  tapGameButton("btnReset");
  EXPECT_EQ(tray(tea), "01234");
  EXPECT_EQ(shown(tea, 1), "-");
  EXPECT_FALSE(tea->gameIsPlaying);
  EXPECT_FALSE(tea->gameIsSkip);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(ChaDianTea, TheSkipServesTheGuestsSnacksAndFinishesAsSkippedOnce) {
  SaveManager::currentData.FinishTask(kClue);
  ChaDian* tea = open();
  // A snack the guest does not want is put on plate 0 to show that the skip clears earlier
  // choices: the plates end as 1, 3 and empty, with snack 2 gone.
  serve(tea, 2, 0);
  tapGameButton("btnSkip");
  EXPECT_TRUE(tea->isWin);
  EXPECT_TRUE(tea->door->activeSelf());
  EXPECT_TRUE(tea->rules.Served());
  EXPECT_EQ(shown(tea, 0) + shown(tea, 1) + shown(tea, 2), "cd_snack1cd_snack3-");
  EventCenter::Emit(CustomType::Skip_MiniGame);
  tap(snack(tea, 4));
  runFor(2.1);
  // Of the three put sounds, the first is the player's and two come from the skip. No confirm was
  // pressed, so the skip reports the start itself, after raising the mask, whereas the confirm
  // reports it before.
  EXPECT_EQ(played(), (Lines{kPut, kPut, kPut, "ShowAnimationMask true", "analytics ndo_startminigame Game_ChaDian",
                             "analytics ndo_finishminigame_skip Game_ChaDian", "Finish_Tasks [3696]", "Finish_MiniGame 30903",
                             "Save_Data true false", "ShowAnimationMask false", "InActive_Near_Scene", "Refresh_ReturnButton"}))
      << "the served snacks, one ending; a second skip and a tap do nothing";
}

TEST_F(ChaDianTea, APlateWithoutItsHighlightIsNamedAndTheTeaIgnoresInput) {
  nlohmann::json doc = sampleTemplate("ChaDian", "BrokenChaDian");
  // Only the second plate loses what lies under its first child, which is why the message names
  // child 1 and child 0.
  for (nlohmann::json& child : doc["children"])
    if (child["name"] == "targetContent") child["children"][1]["children"][0].erase("children");
  addTemplate("BrokenChaDian", doc.dump());
  installTemplates();
  ChaDian* tea = open("BrokenChaDian");
  ASSERT_NE(tea, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenChaDian template, \"targetContent\" child 1: no \"img_light\" under child 0; the puzzle "
                              "ignores input"));
  // The tap goes to an intact snack, showing that one broken plate turns off the whole puzzle and
  // not just that plate.
  expectIgnoresInput(*snack(tea, 1), 1);
}

}  // namespace
