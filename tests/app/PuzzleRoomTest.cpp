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
// a puzzle, below). A row may go on in relaunches on the same data folder: the launch before each is
// killed (SIGKILL, not a clean exit) after its first `dump save`, once its save file holds what the
// relaunch resumes from, or ends by its own `quit`; the golden holds every launch's transcript, a
// killed one up to that dump. A row may also add a puzzle's saved progress to the first save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

struct Relaunch {
  const char* script;  // scripts/puzzles/<script>.txt
  // The launch before it is killed after its first `dump save` (which writes every save requested
  // before it) once its save file holds this text ("" at once); null: it ends by its script's `quit`
  // (the writer drains, so the relaunch reads exactly what the last save wrote).
  const char* savedBeforeKill = nullptr;
};

struct Room {
  const char* name;           // scripts/puzzles/<name>.txt, golden/puzzles/<name>.txt
  int scene;                  // the room's scene, where the save puts the player
  std::vector<int> finished;  // the tasks done in that save
  std::vector<Relaunch> relaunches = {};
  void (*save)(GameData&) = nullptr;  // more of that save: a puzzle's progress
  // An event a puzzle of the room emits every frame while it is shown, or the start its several
  // every-frame events share ("Active_Skip_"): of each run of frames that carry the same one of them,
  // only the first line stays in the transcript.
  const char* everyFrame = nullptr;
};

// Names the room in test listings instead of the parameter's bytes.
void PrintTo(const Room& room, std::ostream* os) { *os << room.name; }

// A puzzle finished once is done for the story (its scene item goes), so a room whose puzzles are
// both solved and skipped in its cases takes a second launch for the skips.
const Room kRooms[] = {
    // 后院, entered before, nothing read: the anvil with a spot wrong, then with its clue; the gems
    // before the dominoes are complete, a wrong order, then solved; the boat lost, then rowed ashore;
    // quit, relaunched: the anvil hidden
    {"room313", 313, {3730}, {{"room313_relaunch"}}},
    // 后院 with every clue found and the dominoes complete: each puzzle skipped, the boat after a reset
    {"room313_skips", 313, {3730, 3731, 3732, 3733, 3735}},
    // 后院, entered before, nothing read: the slingshot's skip without its clue, its loss after fifteen
    // hops, then seven aimed hits
    {"room313_slingshot", 313, {3730}},
    // 后院: the slingshot's rhyme read, then the slingshot skipped before its start
    {"room313_slingshot_skips", 313, {3730}},
    // 密室, entered before (no opening line), the note unread: the lock without its clue, then with it
    {"room301", 301, {3610}},
    // 密室 with the note read: the lock skipped
    {"room301_skips", 301, {3610, 3611}},
    // 蝶园, entered before, no clue read: each puzzle's near misses, then each solved with its clue
    {"room315", 315, {3750}},
    // 蝶园 with every clue read: each puzzle skipped
    {"room315_skips", 315, {3750, 3751, 3753, 3755, 3759}},
    // 书阁, entered before, nothing read: the trigram disc's stage 1, killed after its switch is
    // saved; relaunched into its stage 2 and the picture board's stage 1, killed after that switch
    // is saved; relaunched into the board's stage 2
    {"room303",
     303,
     {3630},
     {{"room303_relaunch1", "<baGuaGameType>gameTwo</baGuaGameType>"},
      {"room303_relaunch2", "<puzzleGameType>gmaeTwo</puzzleGameType>"}},
     nullptr,
     "Active_Reset true"},
    // 书阁 with the scroll and the fragment read: both puzzles skipped in both stages
    {"room303_skips", 303, {3630, 3631, 3632}, {}, nullptr, "Active_Reset true"},
    // 画室, entered before: the picture frame from its first card, quit mid-deck; the relaunch resumes
    // on the saved card and plays the deck to the end
    {"room310", 310, {3700}, {{"room310_resume"}}},
    // 画室 with the frame saved at stage 12 (no zoom buttons before its first drop), then skipped
    {"room310_stage12", 310, {3700, 1085}, {}, [](GameData& save) { save.GorogoaGameId = 12; }},
    // 画室 with the frame saved after its last rule: the last drop again, the closing, the finish
    {"room310_stage15", 310, {3700, 1085}, {}, [](GameData& save) { save.GorogoaGameId = 15; }},
    // 机关房, entered before, nothing solved: the lanterns lost twice, then won; the board won; killed
    // right after its dump of the save, relaunched: the board's bird button
    {"room312", 312, {3720}, {{"room312_relaunch", ""}}},
    // 机关房 with every clue read: each puzzle skipped
    {"room312_skips", 312, {3720, 3721}},
    // 钟鼓楼, entered before, no clue read: the drums and the board to spring (the room's show chain
    // saves), quit; relaunched from that save: the dark drums, the board, the planchettes, the cards
    {"room311", 311, {3710}, {{"room311_relaunch"}}},
    // 钟鼓楼 with every clue found and seasons 4 and 2 unlocked: each puzzle skipped
    {"room311_skips", 311, {3710, 3711, 3713, 3715, 3717}, {}, [](GameData& save) { save.seaons_list = {4, 2}; }},
    // 库房, entered before, nothing read: each puzzle's near misses; the copper lock and the vault
    // door without their clues, then every puzzle solved, up to the exit
    {"room305", 305, {3650}},
    // 库房 with the ledger and the note read: each puzzle skipped
    {"room305_skips", 305, {3650, 3651, 3652}},
    // 库房 from the birdcage on, nothing read: the birdcage and the mailbox without their clues
    {"room305_from_birdcage", 305, {3650, 3653, 3654}},
    // 库房 from the box on, nothing read: the box and the flowerpot without their clues
    {"room305_from_box", 305, {3650, 3653, 3654, 3655, 3656}},
    // 画室 (304), entered before, no clue read: each puzzle's near misses and clue-missing attempt, then
    // each solved with its clue
    {"room304", 304, {3640}},
    // 画室 (304) with every clue read: each puzzle skipped
    {"room304_skips", 304, {3640, 3641, 3643, 3645}},
    // 画室 (304) with the figures read: the tangram's first figure won, killed once its second is saved;
    // relaunched into the second figure
    {"room304_resume", 304, {3640, 3641}, {{"room304_resumed", "<TangramGameId>1</TangramGameId>"}}},
    // 机轮阁, entered before, no clue read: each puzzle's near misses and its clue missing, then each
    // solved with its clue (the screen without its inscription), up to the exit
    {"room306", 306, {3660}},
    // 机轮阁 with every clue read: each puzzle skipped, the second skips and resets among them
    {"room306_skips", 306, {3660, 3661, 3663, 1005, 3666, 3668}},
    // 灵堂, entered before, nothing read: the dial; each lock's near misses and its clue missing, then
    // solved with its clue; the film panel's first code, killed once its film is saved; relaunched:
    // the second code, the films' stories, the coffin's near misses and its solve, up to the exit
    {"room307", 307, {3670}, {{"room307_relaunch", "<int>3676</int>"}}},
    // 灵堂 with the offering chart read and the eight offerings in the bag: three laid, a save while
    // they lie on the coffin, killed right after it; relaunched: all eight in the bag, laid and finished
    {"room307_laid",
     307,
     {3670, 3678},
     {{"room307_laid_relaunch", ""}},
     [](GameData& save) { save.bagList = {2037, 2054, 2038, 2041, 2033, 2042, 2039, 2053}; }},
    // 灵堂 with every clue read: each puzzle skipped, second skips and resets during the endings
    {"room307_skips", 307, {3670, 3671, 3673, 1033, 1034, 1035, 3678}},
    // 偏厅, entered before, no clue read: each puzzle's near misses and its clue missing (the stump has
    // no clue), then each solved with its clue, up to the exit
    {"room309", 309, {3690}},
    // 偏厅 with every clue read: each puzzle skipped, after a reset where its row offers one
    {"room309_skips", 309, {3690, 3691, 3693, 3695}},
    // 偏厅's shrine, entered before, its inscription unread: a near miss, the same slot twice, the
    // picture completed without the clue; the inscription read, a swap away and back opens the lock,
    // the taps during its slide change nothing
    {"room309_fokan", 309, {3690}},
    // 偏厅's shrine with its inscription read: skipped after a choice, then skipped twice more and reset
    // during its ending
    {"room309_fokan_skips", 309, {3690, 3698}},
    // 铁门前, entered before, nothing found: each puzzle's near misses and its clue found late
    {"room302", 302, {3620}, {}, nullptr, "Active_Skip_"},
    // 铁门前 with every clue found (the seal seen once, the red eye found, the door's inscription
    // read): each puzzle skipped
    {"room302_skips", 302, {3620, 3621, 3623, 3076, 3624}, {}, nullptr, "Active_Skip_"},
    // 禅房, entered before, no clue read: each puzzle's near misses and its clue missing, then each
    // solved with its clue found, up to the exit into the next room
    {"room308", 308, {3680}},
    // 禅房 with every clue read: each puzzle skipped after its resets, the mouth's and the fires' with
    // a test pending
    {"room308_skips", 308, {3680, 3681, 3683, 3685, 3687}},
    // 水榭, entered before, no clue read: the chart read, the maze's dead end and its reset, then its
    // eleven presses; the peg board stuck, reset and solved; the drawing in another order, reset and
    // drawn in child order, up to the exit
    {"room314", 314, {3740}},
    // 水榭 with every clue read: each puzzle skipped
    {"room314_skips", 314, {3740, 3741, 3743, 3745}},
    // 水榭, entered before, the stone board unread: the board's two orders read, the water drops lost
    // with the leaf held clear of them, then won with the leaf under the drops of the cycle
    {"room314_drops", 314, {3740}},
    // 水榭 with the stone board read: the water drops skipped during a run
    {"room314_drops_skips", 314, {3740, 3748}},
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
  if (room.save) room.save(save);
  return GameDataToXml(save);
}

// The transcript from the first dump of the scene layer on, each "event N" rebased to the frame of
// the last event before it, without the host's ndo_start_loadab / ndo_finish_loadab requests and
// with the room's every-frame event kept once per run.
std::string roomTranscript(const std::string& out, const char* everyFrame) {
  const std::vector<std::string> lines = test::linesOf(out);
  long base = 0;
  size_t from = 0;
  for (; from < lines.size() && lines[from] != "sceneContent [SortingGroup]"; ++from)
    if (lines[from].rfind("event ", 0) == 0) base = std::stol(lines[from].substr(6));
  std::string kept;
  std::map<std::string, long> lastRepeat;  // by event line
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("\"ndo_start_loadab\"") != std::string::npos || line.find("\"ndo_finish_loadab\"") != std::string::npos)
      continue;
    if (line.rfind("event ", 0) == 0) {
      const size_t end = line.find(' ', 6);
      const long frame = std::stol(line.substr(6, end - 6));
      if (const std::string event = line.substr(end + 1); everyFrame && event.rfind(everyFrame, 0) == 0) {
        const auto last = lastRepeat.find(event);
        const bool repeated = last != lastRepeat.end() && frame - last->second <= 1;
        lastRepeat[event] = frame;
        if (repeated) continue;
      }
      kept += "event +" + std::to_string(frame - base) + line.substr(end) + "\n";
    } else {
      kept += line + "\n";
    }
  }
  return kept;
}

std::vector<std::string> gameCommand(const test::TempDir& dir, const std::string& script) {
  return {test::gameBinary(), "--headless", "--trace-events", "--seed", "7", "--screen", "540x960", "--now",
          "2026-03-01T10:00:00+08:00", "--content", test::sampleContent().string(), "--data", dir.file("data"),
          "--config", test::sourceFile("tests/app/scripts/puzzles/overlay.json").string(), "--script",
          test::sourceFile("tests/app/scripts/puzzles/" + script + ".txt").string()};
}

class PuzzleRooms : public testing::TestWithParam<Room> {};

TEST_P(PuzzleRooms, TheRoomsScriptPlaysToItsGoldenTranscript) {
  ASSERT_TRUE(fs::exists(test::gameBinary())) << test::gameBinary() << " is not built";
  ASSERT_TRUE(fs::exists(test::sampleContent() / "Android")) << "the sample is not packed: " << test::sampleContent();
  const Room& room = GetParam();
  test::TempDir dir;
  const fs::path saveFile = fs::path(dir.file("data")) / "save.xml";
  test::writeText(saveFile, saveInRoom(room));
  std::vector<std::string> scripts{room.name};
  for (const Relaunch& r : room.relaunches) scripts.push_back(r.script);
  std::string transcript;
  for (size_t k = 0; k < scripts.size(); ++k) {
    SCOPED_TRACE(scripts[k]);
    const bool killed = k < room.relaunches.size() && room.relaunches[k].savedBeforeKill;
    std::optional<test::KillPlan> plan;
    if (killed) {
      plan = test::KillPlan{};
      plan->until = [saveFile, saved = std::string(room.relaunches[k].savedBeforeKill)] {
        return test::readText(saveFile).find(saved) != std::string::npos;
      };
    }
    const test::GameRun run = test::runGame(gameCommand(dir, scripts[k]), plan, dir.path());
    if (killed) {
      EXPECT_TRUE(run.killed && !run.timedOut) << "the launch was not killed after its save: " << run.err;
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_THAT(run.err, Not(HasSubstr("line ")));        // a script line that failed
    EXPECT_THAT(run.err, Not(HasSubstr("方法链中断")));  // a story chain stopped by an error
    EXPECT_THAT(run.err, Not(HasSubstr("未正确配置")));  // a missing table row or picture
    EXPECT_THAT(run.err, Not(HasSubstr("the puzzle ignores input")));  // a template fault
    ASSERT_THAT(run.out, HasSubstr("\nsceneContent [SortingGroup]\n")) << "the script dumps the room first";
    std::string out = run.out;
    if (killed) {
      // Up to the dump the kill waited for; what followed it was cut anywhere.
      const std::string saveEnd = "</GameData>\n";
      const size_t at = out.find(saveEnd);
      ASSERT_NE(at, std::string::npos) << "a killed launch ends with its dump of the save";
      out.resize(at + saveEnd.size());
    }
    const std::string part = roomTranscript(out, room.everyFrame);
    if (k > 0) transcript += "---- relaunched: " + scripts[k] + "\n";
    transcript += part;
  }
  test::expectGolden("puzzles/" + std::string(room.name) + ".txt", transcript);
}

INSTANTIATE_TEST_SUITE_P(Chapter3, PuzzleRooms, testing::ValuesIn(kRooms),
                         [](const testing::TestParamInfo<Room>& info) { return std::string(info.param.name); });

}  // namespace
