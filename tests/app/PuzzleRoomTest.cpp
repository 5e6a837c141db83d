// The puzzle rooms of the sample's chapter 3, each played by the real program: one launch per room
// (`game --headless --trace-events --seed 7 --screen 540x960`) from a save written into a fresh data
// folder (chapter 3, in the room, with the tasks its row lists done), with the analytics overlay
// every room shares (tests/app/scripts/puzzles/overlay.json: the publisher login on the desktop
// stand-in host, no adverts, no game server, so `dump fakehost` lists the ndo_* events and a skip
// needs no advert). The room's script (tests/app/scripts/puzzles/<room>.txt) plays all its cases in
// sequence, pointer only; its transcript (traced events and the script's dumps) is compared with
// tests/app/golden/puzzles/<room>.txt from the script's first dump of the room on (the launch before
// it is the sample's), with the frame numbers counted from there and the stand-in host's
// archive-loading reports left out, so a room's golden does not change when the sample gains an
// archive elsewhere. After a deliberate change,
// INKSTORY_UPDATE_GOLDEN=1 build/bin/app_tests --gtest_filter='PuzzleRooms*' rewrites them; read the
// diff before committing it.
//
// A new room is its script, its golden and one row of kRooms (two when its cases both solve and skip
// a puzzle, below). A row with a relaunch script is killed (SIGKILL) a second after its script's
// first `dump save` is out, its golden ending with that dump; the relaunch then plays on the data folder the
// kill left, against a golden of its own: what a puzzle saved is what the next launch opens with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "support/common/temp_dir.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

struct Room {
  const char* name;           // scripts/puzzles/<name>.txt, golden/puzzles/<name>.txt
  int scene;                  // the room's scene, where the save puts the player
  std::vector<int> finished;  // the tasks done in that save
  const char* relaunch = nullptr;  // played after the kill, as a script and golden of that name
};

// Names the room in test listings instead of the parameter's bytes.
void PrintTo(const Room& room, std::ostream* os) { *os << room.name; }

// A puzzle finished once is done for the story (its scene item goes), so a room whose puzzles are
// both solved and skipped in its cases takes a second launch for the skips.
const Room kRooms[] = {
    // 密室, entered before (no opening line), the note unread: the lock without its clue, then with it
    {"room301", 301, {3610}},
    // 密室 with the note read: the lock skipped
    {"room301_skips", 301, {3610, 3611}},
    // 蝶园, entered before, no clue read: each puzzle's near misses, then each solved with its clue
    {"room315", 315, {3750}},
    // 蝶园 with every clue read: each puzzle skipped
    {"room315_skips", 315, {3750, 3751, 3753, 3755, 3759}},
    // 画室, entered before, no clue read: each puzzle's near misses and clue-missing attempt, then each
    // solved with its clue
    {"room304", 304, {3640}},
    // 画室 with every clue read: each puzzle skipped
    {"room304_skips", 304, {3640, 3641, 3643, 3645}},
    // 画室: the tangram's first figure won, the launch killed after its stage was saved, relaunched
    {"room304_resume", 304, {3640, 3641}, "room304_resumed"},
};

// The save a room's launch starts from: chapter 3 entered (its start panel played), in the room.
std::string saveInRoom(const Room& room) {
  GameData save;
  save.chapterId = 3;
  save.sceneId = room.scene;
  save.beginningAnimation = {1, 2, 3};
  save.finishTask = room.finished;
  save.season = 4;
  save.seaons_list = {4};
  save.drum = DRUM_NUM::THRICE;
  save.BaGuaGameTwoId = -1;
  save.freeTimesCD = 180;
  return GameDataToXml(save);
}

// The transcript from the first dump of the scene layer on, each "event N" rebased to the frame of
// the last event before it, without the host's ndo_start_loadab / ndo_finish_loadab requests.
std::string roomTranscript(const std::string& out) {
  const std::vector<std::string> lines = test::linesOf(out);
  long base = 0;
  size_t from = 0;
  for (; from < lines.size() && lines[from] != "sceneContent [SortingGroup]"; ++from)
    if (lines[from].rfind("event ", 0) == 0) base = std::stol(lines[from].substr(6));
  std::string kept;
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("\"ndo_start_loadab\"") != std::string::npos || line.find("\"ndo_finish_loadab\"") != std::string::npos)
      continue;
    if (line.rfind("event ", 0) == 0) {
      const size_t end = line.find(' ', 6);
      kept += "event +" + std::to_string(std::stol(line.substr(6, end - 6)) - base) + line.substr(end) + "\n";
    } else {
      kept += line + "\n";
    }
  }
  return kept;
}

// The transcript up to the end of its first `dump save`, where the kill was planned.
std::string untilTheSave(const std::string& transcript) {
  const std::string end = "</GameData>\n";
  const size_t at = transcript.find(end);
  return at == std::string::npos ? transcript : transcript.substr(0, at + end.size());
}

class PuzzleRooms : public testing::TestWithParam<Room> {
 protected:
  test::GameRun play(const test::TempDir& dir, const std::string& name, const std::optional<test::KillPlan>& kill) {
    const std::string script = "tests/app/scripts/puzzles/" + name + ".txt";
    std::vector<std::string> args{test::gameBinary(), "--headless", "--trace-events", "--seed", "7", "--screen", "540x960",
                                  "--now", "2026-03-01T10:00:00+08:00", "--content", test::sampleContent().string(),
                                  "--data", dir.file("data"), "--config",
                                  test::sourceFile("tests/app/scripts/puzzles/overlay.json").string(), "--script",
                                  test::sourceFile(script).string()};
    const test::GameRun run = test::runGame(args, kill, dir.path());
    if (!kill) EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("line ")));        // a script line that failed
    EXPECT_THAT(run.err, Not(HasSubstr("方法链中断")));  // a story chain stopped by an error
    EXPECT_THAT(run.err, Not(HasSubstr("未正确配置")));  // a missing table row or picture
    EXPECT_THAT(run.err, Not(HasSubstr("the puzzle ignores input")));  // a template fault
    EXPECT_THAT(run.out, HasSubstr("\nsceneContent [SortingGroup]\n")) << name << " dumps the room first";
    return run;
  }
};

TEST_P(PuzzleRooms, TheRoomsScriptPlaysToItsGoldenTranscript) {
  ASSERT_TRUE(fs::exists(test::gameBinary())) << test::gameBinary() << " is not built";
  ASSERT_TRUE(fs::exists(test::sampleContent() / "Android")) << "the sample is not packed: " << test::sampleContent();
  const Room& room = GetParam();
  test::TempDir dir;
  test::writeText(fs::path(dir.file("data")) / "save.xml", saveInRoom(room));
  if (!room.relaunch) {
    const test::GameRun run = play(dir, room.name, std::nullopt);
    test::expectGolden("puzzles/" + std::string(room.name) + ".txt", roomTranscript(run.out));
    return;
  }
  // The kill waits a second of real time after the dump (the script is still playing a long wait by
  // then): the save the stage asked for is written off the main thread, and the kill must come
  // after that write, not before it.
  test::KillPlan kill;
  kill.delay = std::chrono::seconds(1);
  const test::GameRun killed = play(dir, room.name, kill);
  EXPECT_TRUE(killed.killed) << "the script ended before its dump save";
  test::expectGolden("puzzles/" + std::string(room.name) + ".txt", untilTheSave(roomTranscript(killed.out)));
  const test::GameRun relaunched = play(dir, room.relaunch, std::nullopt);
  test::expectGolden("puzzles/" + std::string(room.relaunch) + ".txt", roomTranscript(relaunched.out));
}

INSTANTIATE_TEST_SUITE_P(Chapter3, PuzzleRooms, testing::ValuesIn(kRooms),
                         [](const testing::TestParamInfo<Room>& info) { return std::string(info.param.name); });

}  // namespace
