// The three-digit lock: its rules as a table, then the lock from its sample template, opened as the
// story opens it and played through the pointer: the steps and their sound, the start report, the
// code, the clue gate, the finish order, the reset and the skip, what stays after the win and what a
// broken template or a bad row does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/GameLock58.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// The rules run here without a panel, so a failure points at the digits' arithmetic and not at
// templates, taps or pictures. Each case is judged after its last step, so a code passed on the
// way would not be noticed.
TEST(Lock58Rules, EachStepTurnsOneWheelAndOnlyTheCodeMatches) {
  struct Case {
    std::vector<size_t> steps;  // wheels, in order, from 0 0 0
    std::array<int, 3> digits;
    bool matches;
  };
  // In the second case one step on wheel 0, six on wheel 1 and four on wheel 2 make 1 6 4. The
  // third case leaves out the last step, stops at 1 6 3 and must not match.
  const Case cases[] = {
      {{}, {0, 0, 0}, false},
      {{0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}, {1, 6, 4}, true},
      {{0, 1, 1, 1, 1, 1, 1, 2, 2, 2}, {1, 6, 3}, false},
      {{2, 2, 2, 2, 0, 1, 1, 1, 1, 1, 1}, {1, 6, 4}, true},  // any order
      {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0}, false},     // ten steps: 9 turns to 0
      {{2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 9}, false},
  };
  for (const Case& c : cases) {
    // A new rules object for each case keeps digits from carrying over. The steps count from 0 0
    // 0, which the first case checks by making no step.
    Lock58Rules rules;
    for (size_t wheel : c.steps) rules.Step(wheel);
    EXPECT_EQ(rules.location, c.digits);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  Lock58Rules rules;
  rules.location = {12, 0, 0};  // out of range counts as 9 or more
  // One step from 12 has to land on 0 and not on 13, so the wrap must test for nine or more; a
  // test for exactly nine would let a bad digit keep growing.
  rules.Step(0);
  EXPECT_EQ(rules.location[0], 0);
}

// This index has to agree with the one in kRow, because the lock's row is found by it and the
// finish line reports it as Finish_MiniGame 30101.
constexpr int kLock = 30101;
// needTask 3611 is the clue that must be done before the code counts, and finishTask 3612 is what
// the win grants. Tests that need the gate open finish 3611 themselves; otherwise the match ends
// in a toast.
const char* const kRow =
    R"([{"index":30101,"skip":1,"reset":1,"autoReset":0,"needTask":"3611","finishTask":"3612","finishTip":"","take":"","give":""}])";

class Lock : public test::PuzzleTestEnv {
 protected:
  // The order matters: the story table, the room's row and the pictures are in place before enter
  // shows the lock. Tests pass another row or template name to change one thing and keep the rest
  // of the setup.
  GameLock58* open(const char* row = kRow, const std::string& templateName = "GameLock58") {
    // story function 1107: a task, so its chain ends on its own
    table("SI-Function", R"([{"index":1107,"function":105,"para1":"3613","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kLock, templateName}}, row);
    loadSamplePictures(GameLock58::spriteDir);
    return enter<GameLock58>(kLock);
  }
  void tapWheel(GameLock58* lock, size_t wheel, int times = 1) {
    for (int i = 0; i < times; ++i) {
      // The press goes through the pointer and the wheel's button instead of calling the rules, so
      // a lock that refuses input is tested along the same path as one that accepts it. The tick
      // after each tap separates the presses.
      tapOn(*lock->btns.at(wheel)->gameObject());
      tick();
    }
  }
  // These eleven taps give the code only when the wheels stand at 0 0 0. The code is complete at
  // the last tap, since the digits before it run through 1 0 0, 1 6 0 and 1 6 3 without matching.
  void solve(GameLock58* lock) {
    tapWheel(lock, 0, 1);
    tapWheel(lock, 1, 6);
    tapWheel(lock, 2, 4);
  }
  // The digits the wheels show, by their pictures' numbers ("-" for an empty wheel).
  static std::string shown(GameLock58* lock) {
    std::string digits;
    for (const auto& wheel : lock->games) {
      // A picture numbered kFirstPicture + 6 reads as digit 6. The digit comes from the image and
      // not from the rules, so a wheel that stepped without being redrawn would fail. Each wheel
      // must have an Image here, as the pointer is used unchecked.
      const engine::Image* image = wheel->getComponent<engine::Image>();
      digits += image->enabled() && image->sprite ? std::to_string(std::stoi(image->sprite->name()) - GameLock58::kFirstPicture)
                                                  : "-";
    }
    return digits;
  }
  // The lines come back in the order they were emitted, with the analytics lines among them
  // although no type asks for them. Comparing the whole list therefore checks the order of the
  // finish as well as its content.
  Lines finishLines() {
    Lines out;
    for (const std::string& line :
         recorder.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func,
                         CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene}))
      if (line != "Save_Data false false") out.push_back(line);  // the hint view's free-time timer
    return out;
  }
};

TEST_F(Lock, SolvedWithTheClueItRunsItsStoryFunctionThenReportsThenGrants) {
  GameLock58* lock = open();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(shown(lock), "000");
  // The clue is finished after the lock is opened and still counts, so the gate is read when the
  // code matches and not when the panel is shown.
  SaveManager::currentData.FinishTask(3611);
  solve(lock);
  runFor(0.5);
  EXPECT_EQ(shown(lock), "164");
  // One sound for each step: 1 + 6 + 4 = 11. A win that added its own sound would break this
  // count.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 11u);
  const Lines steps = recorder.lines({CustomType::Play_EffectSound});
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ((Lines{steps[0], steps[1]}), (Lines{"Play_EffectSound \"Metal_lock\"", "analytics ndo_startminigame Game_Lock58"}))
      << "the first step reports the start";
  // One of the two saves comes with the grant and the other with the story chain; the test with a
  // malformed finishTask has no grant and sees a single save.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock58", "Finish_Tasks [3613]",
                                  "analytics ndo_finishminigame Game_Lock58", "Finish_Tasks [3612]", "Finish_MiniGame 30101",
                                  "Save_Data true false", "Save_Data true false", "Finish_Func 1107"}))
      << "the chain starts at once (its first step finishes 3613) and ends on its own; no mask, no leave";
  EXPECT_TRUE(lock->isWin);
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_TRUE(lock->gameObject()->activeInHierarchy()) << "the chain takes over; the lock does not close itself";
}

TEST_F(Lock, ANearMissDoesNothingAndAWheelAtNineStepsToZero) {
  GameLock58* lock = open();
  // With the clue already done, the gate cannot be what holds the win back, so the missing finish
  // is down to the digits alone.
  SaveManager::currentData.FinishTask(3611);
  tapWheel(lock, 0, 1);
  tapWheel(lock, 1, 6);
  tapWheel(lock, 2, 3);
  EXPECT_EQ(shown(lock), "163");
  // From 1, eight steps reach 9 and the ninth turns to 0, giving 0 6 3. None of the digits passed
  // on the way makes 1 6 4.
  tapWheel(lock, 0, 9);
  EXPECT_EQ(shown(lock), "063");
  // Nineteen steps yield a single start report, because the playing flag stays set after the first
  // one.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock58"}));
  // The toast about the clue belongs to a matching code, so a near miss must stay silent.
  EXPECT_TRUE(recorder.notes("toast").empty());
}

TEST_F(Lock, WithTheClueMissingItToastsGrantsNothingKeepsTheDigitsAndReportsTheStartAgain) {
  GameLock58* lock = open();
  solve(lock);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(lock), "164");
  EXPECT_FALSE(lock->isWin);
  // The refused match clears the playing flag, which is why the next step below reports the start
  // a second time.
  EXPECT_FALSE(lock->gameIsPlaying);
  recorder.clear();
  tapWheel(lock, 2, 1);
  EXPECT_EQ(shown(lock), "165");
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock58"}));
  // the clue found, back through the code
  SaveManager::currentData.FinishTask(3611);
  // Nine steps bring the last wheel from 5 round to 4: four to reach 9, a fifth to 0 and four
  // more. The code is thus met on the final tap, now with the clue done.
  tapWheel(lock, 2, 9);
  runFor(0.5);
  EXPECT_TRUE(lock->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Lock, AfterTheWinAStepDoesNothingAndTheWheelsStayOnReopening) {
  GameLock58* lock = open();
  SaveManager::currentData.FinishTask(3611);
  solve(lock);
  runFor(0.5);
  recorder.clear();
  tapWheel(lock, 0, 1);
  // The events are emitted directly because the skip button is hidden once the finish task is
  // done, and the lock itself must refuse them after a win.
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(shown(lock), "164");
  leave();
  ASSERT_FALSE(lock->gameObject()->activeInHierarchy());
  // Getting the same pointer back shows that the panel was hidden and shown again, not rebuilt, so
  // the digits survive in the object itself.
  EXPECT_EQ(enter<GameLock58>(kLock), lock);
  EXPECT_EQ(shown(lock), "164");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(Lock, TheSkipShowsTheCodeAndFinishesAsASolveDoesWithTheSkipReport) {
  GameLock58* lock = open();
  // Turning a wheel away from 0 gives the skip a digit to overwrite. It also brings out the start
  // report, which the clear below drops so that the finish lines begin with the skip.
  tapWheel(lock, 2, 2);
  SaveManager::currentData.FinishTask(3611);
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  runFor(0.5);
  EXPECT_EQ(shown(lock), "164");
  // The order is that of a solve; only the report's name differs.
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3613]", "analytics ndo_finishminigame_skip Game_Lock58", "Finish_Tasks [3612]",
                                  "Finish_MiniGame 30101", "Save_Data true false", "Save_Data true false", "Finish_Func 1107"}));
  EXPECT_FALSE(gameButtonShown("btnSkip")) << "Finish_MiniGame hides it: the row's finishTask is done";
  // The skip sets the digits without stepping the wheels, so it makes no step sound.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
}

TEST_F(Lock, AResetBeforeTheWinTurnsTheWheelsBackAndTheNextStepReportsTheStart) {
  GameLock58* lock = open();
  tapWheel(lock, 0, 3);
  tapWheel(lock, 1, 1);
  ASSERT_TRUE(gameButtonShown("btnReset"));
  tapGameButton("btnReset");
  // The wheels are read with no frame run after the tap, so the reset has to redraw them at once.
  EXPECT_EQ(shown(lock), "000");
  EXPECT_FALSE(lock->gameIsPlaying);
  tapWheel(lock, 1, 1);
  // The four steps before the reset give one report and the single step after it gives the other.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock58", "ndo_startminigame Game_Lock58"}));
}

TEST_F(Lock, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  // Only w1 lacks its Image, so the message must name index 1. The buttons are all complete, which
  // leaves the missing Image as the one reason for refusing input.
  addTemplate("BrokenLock", R"({"name":"BrokenLock","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"GameLock58","fields":{"games":[{"ref":"w0"},{"ref":"w1"},{"ref":"w2"}],
      "btns":[{"ref":"b0","component":"Button"},{"ref":"b1","component":"Button"},{"ref":"b2","component":"Button"}]}}],
    "children":[{"name":"w0","components":[{"type":"Image"}]},{"name":"w1"},{"name":"w2","components":[{"type":"Image"}]},
      {"name":"b0","components":[{"type":"Image"},{"type":"Button"}]},{"name":"b1","components":[{"type":"Image"},{"type":"Button"}]},
      {"name":"b2","components":[{"type":"Image"},{"type":"Button"}]}]})");
  installTemplates();
  SaveManager::currentData.FinishTask(3611);
  GameLock58* lock = open(kRow, "BrokenLock");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenLock template, games[1] (BrokenLock/w1): no Image component; the puzzle ignores input"));
  EXPECT_TRUE(lock->inert());
  // Wheels 0 and 2 are well formed and still must not answer: one bad wheel stops the whole lock.
  // The clue is done beforehand, so the gate is not what keeps it quiet.
  for (size_t wheel = 0; wheel < 3; ++wheel) tapWheel(lock, wheel, 1);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(0.5);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(Lock, AMissingPictureLeavesItsWheelEmpty) {
  // only the pictures of 0 to 4: the digits 5 to 9 are missing
  std::vector<std::pair<std::string, std::string>> some;
  // The file names are plain numbers, so stoi gives the picture number, and those from
  // kFirstPicture + 5 upwards are left out of the archive.
  for (const auto& [name, bytes] : test::sampleFiles("sprites/chapter1/screens/606", ".png"))
    if (std::stoi(name) < GameLock58::kFirstPicture + 5) some.emplace_back("sprites/chapter1/screens/606/" + name + ".png", bytes);
  table("SI-Function", "[]");
  // The setup is repeated here because open would load the full set of pictures. The story table
  // can be empty, as this lock is not solved.
  openRoom({{kLock, "GameLock58"}}, kRow);
  test::addArchive("sprites/chapter1/screens/606", some);
  GameLock58* lock = enter<GameLock58>(kLock);
  EXPECT_TRUE(recorder.logged("picture 60696 is missing from Chapter1/screens/606; its image stays empty"));
  tapWheel(lock, 0, 5);
  EXPECT_EQ(shown(lock), "-00");
  // Five more steps take the hidden 5 round to 0, whose picture exists. The wheel therefore went
  // on counting while it showed nothing.
  tapWheel(lock, 0, 5);
  EXPECT_EQ(shown(lock), "000");
}

TEST_F(Lock, AMalformedGrantCellIsLoggedAtInitAndTheWinGrantsNothing) {
  // The empty needTask leaves the lock without a clue gate, so solving it wins although no task
  // was finished. Cells left out of the row are accepted as well.
  GameLock58* lock = open(R"([{"index":30101,"skip":1,"reset":1,"needTask":"","finishTask":"36x2"}])");
  EXPECT_TRUE(recorder.logged("MiniGame 30101 finishTask \"36x2\" does not parse"));
  // The parse error has been logged before any wheel turns; clearing here leaves just what the
  // solve itself emits.
  recorder.clear();
  solve(lock);
  runFor(0.5);
  EXPECT_TRUE(lock->isWin);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock58", "Finish_Tasks [3613]",
                                  "analytics ndo_finishminigame Game_Lock58", "Save_Data true false", "Finish_Func 1107"}))
      << "the story function and the report stand; no grant, no Finish_MiniGame, no save of its own";
}

}  // namespace
