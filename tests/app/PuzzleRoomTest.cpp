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
// a puzzle, below). A row may name relaunches: each is a later launch in the same data folder, so
// it starts from what the launches before it saved, with its own script and golden; a script that
// ends with `quit` right after a save leaves the disk as a kill after that save would (the program
// only finishes the writes already asked for).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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
  std::vector<int> seasons = {4};           // the save's unlocked seasons
  std::vector<const char*> relaunches = {};  // later launches from what this one saved, in order
};

// A puzzle finished once is done for the story (its scene item goes), so a room whose puzzles are
// both solved and skipped in its cases takes a second launch for the skips.
const Room kRooms[] = {
    // 密室, entered before (no opening line), the note unread: the lock without its clue, then with it
    {"room301", 301, {3610}},
    // 密室 with the note read: the lock skipped
    {"room301_skips", 301, {3610, 3611}},
    // 钟鼓楼, entered before, no clue read: the drums and the board to spring (the room's show chain
    // saves), then a relaunch from that save: the dark drums, the board, the planchettes, the cards
    {"room311", 311, {3710}, {4}, {"room311_relaunch"}},
    // 钟鼓楼 with every clue found and seasons 4 and 2 unlocked: each puzzle skipped
    {"room311_skips", 311, {3710, 3711, 3713, 3715, 3717}, {4, 2}},
};

// The save a room's launch starts from: chapter 3 entered (its start panel played), in the room.
std::string saveInRoom(const Room& room) {
  GameData save;
  save.chapterId = 3;
  save.sceneId = room.scene;
  save.beginningAnimation = {1, 2, 3};
  save.finishTask = room.finished;
  save.season = 4;
  save.seaons_list = room.seasons;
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

class PuzzleRooms : public testing::TestWithParam<Room> {};

// One launch of a room script in the data folder, compared with its golden.
void playRoomScript(const test::TempDir& dir, const std::string& name) {
  SCOPED_TRACE(name);
  const std::string script = "tests/app/scripts/puzzles/" + name + ".txt";
  const test::GameRun run = test::runGameIn(
      dir.path(), {"--headless", "--trace-events", "--seed", "7", "--screen", "540x960", "--now",
                   "2026-03-01T10:00:00+08:00", "--content", test::sampleContent().string(), "--data", dir.file("data"),
                   "--config", test::sourceFile("tests/app/scripts/puzzles/overlay.json").string(), "--script",
                   test::sourceFile(script).string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("line ")));        // a script line that failed
  EXPECT_THAT(run.err, Not(HasSubstr("方法链中断")));  // a story chain stopped by an error
  EXPECT_THAT(run.err, Not(HasSubstr("未正确配置")));  // a missing table row or picture
  EXPECT_THAT(run.err, Not(HasSubstr("the puzzle ignores input")));  // a template fault
  ASSERT_THAT(run.out, HasSubstr("\nsceneContent [SortingGroup]\n")) << "the script dumps the room first";
  test::expectGolden("puzzles/" + name + ".txt", roomTranscript(run.out));
}

TEST_P(PuzzleRooms, TheRoomsScriptPlaysToItsGoldenTranscript) {
  ASSERT_TRUE(fs::exists(test::gameBinary())) << test::gameBinary() << " is not built";
  ASSERT_TRUE(fs::exists(test::sampleContent() / "Android")) << "the sample is not packed: " << test::sampleContent();
  const Room& room = GetParam();
  test::TempDir dir;
  test::writeText(fs::path(dir.file("data")) / "save.xml", saveInRoom(room));
  playRoomScript(dir, room.name);
  for (const char* relaunch : room.relaunches) {
    if (HasFatalFailure()) return;
    playRoomScript(dir, relaunch);
  }
}

INSTANTIATE_TEST_SUITE_P(Chapter3, PuzzleRooms, testing::ValuesIn(kRooms),
                         [](const testing::TestParamInfo<Room>& info) { return std::string(info.param.name); });

}  // namespace
