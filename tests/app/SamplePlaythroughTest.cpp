// The sample story played end to end by the real program: `game --headless --script` on the packed
// sample content, three times on one data folder. The first launch goes from the pre-login screen
// through all of chapter 1 (its guide, scene items, an item used on a scene item, typed and skipped
// lines, near scenes opened and closed, hints unlocked) into chapter 2 and quits; the second resumes
// in the saved chapter and scene, plays to the end of chapter 2 and through chapter 3's first room
// (its lock and its sliding wall solved) into the second, and quits there; the third resumes there and
// crosses every later room of chapter 3 in order, reading the clues and skipping the puzzles, to the
// end of the story.
//
// Each transcript (--trace-events plus the scripts' dumps) is compared with a checked-in golden file
// with the save dumps taken out; those are checked field by field instead, together with what must
// hold whatever the transcript says: the story chains in order, the number of save requests, the
// chapter change, the save on disk, and pixels of three screenshots.
//
// To accept a changed transcript on purpose: INKSTORY_UPDATE_GOLDEN=1 app_tests
// --gtest_filter='SamplePlaythrough*', then read the diff of tests/app/golden/ before committing it.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "support/common/temp_dir.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAre;

using test::expectGolden;
using test::GameRun;
using test::gameBinary;
using test::linesOf;
using test::readText;
using test::sourceFile;
std::string sampleContent() { return test::sampleContent().string(); }

// The transcript split into what is compared with the golden file (each save dump replaced by one
// marker line) and the save dumps themselves, in order.
struct Transcript {
  std::string golden;
  std::vector<std::string> saves;
};

Transcript split(const std::string& out) {
  Transcript t;
  std::string save;
  bool inSave = false;
  for (const std::string& line : linesOf(out)) {
    if (!inSave && line.rfind("<?xml", 0) == 0) {
      inSave = true;
      save.clear();
    }
    if (inSave) {
      save += line + "\n";
      if (line == "</GameData>") {
        inSave = false;
        t.saves.push_back(save);
        t.golden += "(save dump)\n";
      }
      continue;
    }
    t.golden += line + "\n";
  }
  return t;
}

// The argument of every traced event of one kind, in order ("event 1179 Finish_Func 1000" -> "1000").
std::vector<std::string> eventArgs(const std::string& out, const std::string& name) {
  std::vector<std::string> args;
  for (const std::string& line : linesOf(out)) {
    std::istringstream in(line);
    std::string word, frame, event;
    in >> word >> frame >> event;
    if (word != "event" || event != name) continue;
    std::string rest;
    std::getline(in, rest);
    args.push_back(rest.empty() ? rest : rest.substr(1));
  }
  return args;
}

GameData parseSave(const std::string& xml) {
  auto data = GameDataFromXml(xml);
  EXPECT_TRUE(data) << (data ? "" : data.error());
  return data ? *data : GameData{};
}

struct Rgb {
  int r, g, b;
};

// The colour at a pixel of a PNG screenshot, or {-1,-1,-1} when the file does not read.
Rgb pixelAt(const fs::path& png, int x, int y) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(png.c_str()), SDL_FreeSurface);
  if (!loaded) return {-1, -1, -1};
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                          SDL_FreeSurface);
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {-1, -1, -1};
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

// Screenshots are 540 x 960: the 1080 x 1920 canvas at half size. A canvas point (origin at the
// centre, y up) becomes a pixel (origin top-left, y down).
void expectColourAt(const fs::path& png, float canvasX, float canvasY, Rgb want, const char* what) {
  const int x = static_cast<int>(270 + canvasX / 2), y = static_cast<int>(480 - canvasY / 2);
  const Rgb got = pixelAt(png, x, y);
  EXPECT_TRUE(std::abs(got.r - want.r) <= 6 && std::abs(got.g - want.g) <= 6 && std::abs(got.b - want.b) <= 6)
      << what << " in " << png.filename() << " at (" << x << "," << y << "): got " << got.r << "," << got.g << ","
      << got.b << ", want " << want.r << "," << want.g << "," << want.b;
}

const std::vector<std::string> kCommonArgs = {"--headless", "--trace-events", "--screen", "540x960",
                                              "--now", "2026-03-01T10:00:00+08:00", "--seed", "7"};

// Both launches run once for the whole suite, on one data folder; the tests read their results.
class SamplePlaythrough : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    const fs::path cwd = dir_->path();
    std::vector<std::string> args = kCommonArgs;
    for (const std::string& a : {std::string("--content"), sampleContent(), std::string("--data"), dir_->file("data")})
      args.push_back(a);
    auto with = [&args](const std::string& script) {
      std::vector<std::string> a = args;
      a.push_back("--script");
      a.push_back(sourceFile("tests/app/scripts/" + script).string());
      return a;
    };
    first_ = new GameRun(test::runGameIn(cwd, with("sample_first_launch.txt")));
    savedAfterFirst_ = new std::string(readText(fs::path(dir_->file("data")) / "save.xml"));
    second_ = new GameRun(test::runGameIn(cwd, with("sample_second_launch.txt")));
    savedAfterSecond_ = new std::string(readText(fs::path(dir_->file("data")) / "save.xml"));
    third_ = new GameRun(test::runGameIn(cwd, with("sample_third_launch.txt")));
    savedAfterThird_ = new std::string(readText(fs::path(dir_->file("data")) / "save.xml"));
  }
  static void TearDownTestSuite() {
    delete first_;
    delete second_;
    delete third_;
    delete savedAfterThird_;
    delete savedAfterFirst_;
    delete savedAfterSecond_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << " is not built";
    ASSERT_TRUE(fs::exists(fs::path(sampleContent()) / "Android")) << "the sample is not packed: " << sampleContent();
  }

  static fs::path shot(const std::string& name) { return fs::path(dir_->path()) / name; }

  static inline test::TempDir* dir_ = nullptr;
  static inline GameRun* first_ = nullptr;
  static inline GameRun* second_ = nullptr;
  static inline GameRun* third_ = nullptr;
  static inline std::string* savedAfterThird_ = nullptr;
  static inline std::string* savedAfterFirst_ = nullptr;
  static inline std::string* savedAfterSecond_ = nullptr;
};

TEST_F(SamplePlaythrough, BothLaunchesPlayTheirWholeScriptWithoutABrokenChain) {
  for (const GameRun* run : {first_, second_, third_}) {
    EXPECT_EQ(run->exitCode, 0) << run->err;
    EXPECT_THAT(run->err, Not(HasSubstr("line ")));        // a script line that failed
    EXPECT_THAT(run->err, Not(HasSubstr("方法链中断")));  // a story chain stopped by an error
    EXPECT_THAT(run->err, Not(HasSubstr("未正确配置")));  // a missing table row or picture
  }
}

TEST_F(SamplePlaythrough, TranscriptsMatchTheirGoldenFiles) {
  expectGolden("sample_first_launch.txt", split(first_->out).golden);
  expectGolden("sample_second_launch.txt", split(second_->out).golden);
  expectGolden("sample_third_launch.txt", split(third_->out).golden);
}

TEST_F(SamplePlaythrough, StoryChainsEndInTheOrderThePlayerStartedThem) {
  EXPECT_THAT(eventArgs(first_->out, "Finish_Func"),
              ElementsAreArray<std::string>({
                  "7000",                                  // the study's first visit: lines and guide
                  "7160", "7170", "7030",                  // window twice, the locked drawer
                  "7090",                                  // the book
                  "7100", "7010",                          // to the courtyard, its hint tutorial
                  "7180",                                  // the note
                  "7140",                                  // the key from the flowerpot
                  "7110", "7020",                          // back to the study, the key on the drawer
                  "7100", "7120", "7040",                  // up to the attic, its guide
                  "7190", "7080", "7050", "7070",          // album, locked chest, photo, the chest opens
                  "7500", "7530", "7510",                  // chapter 2: the hall, the screen, the matches
              }));
  EXPECT_THAT(eventArgs(second_->out, "Finish_Func"),
              ElementsAre("7550", "7570", "7600", "7580", "7590", "7620",  // chapter 2 to its end
                          "4100", "4110",                                  // chapter 3: the room, the note
                          "4120", "1107",                                  // the lock and its story function
                          "4140", "4130",                                  // the crack, the wall
                          "4190", "4200"));                                // the exit, the next room's line
}

TEST_F(SamplePlaythrough, SaveRequestsAreCountedAndNoneComesFromLookingOnly) {
  EXPECT_EQ(eventArgs(first_->out, "Save_Data").size(), 23u);
  EXPECT_EQ(eventArgs(second_->out, "Save_Data").size(), 15u);
  EXPECT_EQ(eventArgs(third_->out, "Save_Data").size(), 162u);
  // Looking at the folding screen ends in a NoSave row: that chain asks for no save.
  const std::vector<std::string> lines = linesOf(first_->out);
  auto screen = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Active_Near_Scene 20101") != std::string::npos;
  });
  ASSERT_NE(screen, lines.end());
  auto end = std::find_if(screen, lines.end(), [](const std::string& l) {
    return l.find("Finish_Func 7530") != std::string::npos;
  });
  ASSERT_NE(end, lines.end());
  EXPECT_TRUE(std::none_of(screen, end, [](const std::string& l) { return l.find("Save_Data") != std::string::npos; }));
}

TEST_F(SamplePlaythrough, EachChapterChangeShowsItsStartPanelOnceAndTheSecondLaunchDoesNotRepeatOne) {
  EXPECT_EQ(eventArgs(first_->out, "Chapter_Effect").size(), 1u);
  EXPECT_EQ(eventArgs(second_->out, "Chapter_Effect").size(), 1u) << "chapter 3's, not chapter 2's again";
  EXPECT_EQ(eventArgs(third_->out, "Chapter_Effect").size(), 0u) << "the rooms of chapter 3 change no chapter";
  const std::vector<std::string> saves = split(first_->out).saves;
  ASSERT_EQ(saves.size(), 2u);
  const GameData afterChapterOne = parseSave(saves[0]);
  EXPECT_EQ(afterChapterOne.chapterId, 2);
  EXPECT_EQ(afterChapterOne.sceneId, 201);
  EXPECT_THAT(afterChapterOne.beginningAnimation, ElementsAre(2));
  EXPECT_EQ(afterChapterOne.currentChapterFinish, 0);
}

TEST_F(SamplePlaythrough, ChapterOneProgressReachesTheSaveOnceChapterTwoSaves) {
  const GameData save = parseSave(split(first_->out).saves.at(0));
  // every task of chapter 1 and the first of chapter 2; the whole hint chain of chapter 1
  EXPECT_THAT(save.finishTask,
              UnorderedElementsAre(7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7011, 7101));
  EXPECT_THAT(save.finishTips, UnorderedElementsAre(1, 2, 3, 4, 5));
  EXPECT_THAT(save.unlockTips, UnorderedElementsAre(1, 2));   // by the guide, then in the hint view
  EXPECT_THAT(save.unlockItemTips, ElementsAre(1002));        // the photo's usage, by the guide
  EXPECT_TRUE(save.bagList.empty());                          // the key and the photo were both used
  EXPECT_THAT(save.sceneItemfirstFunction, ElementsAre(7160));
}

TEST_F(SamplePlaythrough, TheFirstLaunchQuitsWithTheMatchesSavedOnDisk) {
  const std::vector<std::string> saves = split(first_->out).saves;
  ASSERT_EQ(saves.size(), 2u);
  const GameData last = parseSave(saves[1]);
  EXPECT_EQ(last.chapterId, 2);
  EXPECT_EQ(last.sceneId, 201);
  EXPECT_THAT(last.bagList, ElementsAre(7101));
  EXPECT_THAT(last.finishTips, UnorderedElementsAre(1, 2, 3, 4, 5, 11));
  EXPECT_THAT(last.sceneItemfirstFunction, ElementsAre(7160, 7530));
  // what the program left on disk is what it last showed
  EXPECT_EQ(GameDataToXml(parseSave(*savedAfterFirst_)), GameDataToXml(last));
}

TEST_F(SamplePlaythrough, TheSecondLaunchResumesWithTheBagTasksAndHintsAsTheyWere) {
  const std::vector<std::string> saves = split(second_->out).saves;
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(GameDataToXml(parseSave(saves[0])), GameDataToXml(parseSave(*savedAfterFirst_)));
  // the saved scene is open with the corridor the matches revealed, and the matches are in the bag
  const std::string out = second_->out;
  EXPECT_THAT(out, HasSubstr("  Scene201 [GameScene]\n"));
  EXPECT_THAT(out, HasSubstr("    corridor [Image,Button]\n"));
  EXPECT_THAT(out, HasSubstr("      propItem [Image,Toggle]\n        icon [Image]\n"));
  const std::vector<std::string> firstShown = eventArgs(out, "Change_Scene");
  ASSERT_FALSE(firstShown.empty());
  EXPECT_EQ(firstShown.front(), "202");  // the only scene change is the one the corridor makes
}

TEST_F(SamplePlaythrough, TheSecondLaunchSolvesTheFirstRoomAndQuitsInTheNextSavedThere) {
  const GameData last = parseSave(split(second_->out).saves.at(1));
  EXPECT_EQ(last.chapterId, 3);
  EXPECT_EQ(last.sceneId, 302);
  EXPECT_EQ(last.currentChapterFinish, 0);
  EXPECT_THAT(last.beginningAnimation, testing::Contains(3));
  EXPECT_THAT(last.finishTask,
              testing::IsSupersetOf({7101, 7102, 7103, 7105, 7106, 7107, 3610, 3611, 3612, 3613, 3614, 3615, 3620}));
  EXPECT_THAT(last.finishTips, testing::IsSupersetOf({11, 12, 13, 21}));
  EXPECT_TRUE(last.bagList.empty());
  EXPECT_THAT(second_->out, HasSubstr("  Scene302 [GameScene]\n"));
  EXPECT_THAT(eventArgs(second_->out, "Finish_MiniGame"), ElementsAre("30101", "30102"));  // each puzzle once
  EXPECT_THAT(eventArgs(second_->out, "Change_Scene"), testing::Contains("302"));
  EXPECT_EQ(GameDataToXml(parseSave(*savedAfterSecond_)), GameDataToXml(last));
  // the lamp's music follows the lamp
  EXPECT_THAT(eventArgs(second_->out, "Play_BgmSound"), testing::Contains("\"BGM-LampLit\""));
}

TEST_F(SamplePlaythrough, TheThirdLaunchCrossesEveryLaterRoomInOrderToTheStorysEnd) {
  // each exit changes into the next room of the chapter, in room order
  std::vector<std::string> rooms = eventArgs(third_->out, "Change_Scene");
  EXPECT_THAT(rooms, ElementsAre("303", "304", "305", "306", "307", "308", "309", "310", "311", "312", "313", "314", "315"));
  // every puzzle finishes once (the armillary dial never finishes; the camera and the flower stand end
  // through their story tasks)
  EXPECT_THAT(eventArgs(third_->out, "Finish_MiniGame"),
              ElementsAre("30201", "30202", "30203", "244", "245", "30401", "30402", "30403", "30404", "30501",
                          "30502", "30503", "30504", "30505", "30506", "30601", "30602", "30603", "30604", "30605",
                          "30606", "30702", "30703", "30704", "30705", "30801", "30802", "30803", "30804", "30901",
                          "30902", "30903", "30904", "30908", "31001", "31101", "31102", "31103", "31104", "31201",
                          "31203", "31301", "31302", "31308", "31303", "31401", "31402", "31403", "31408", "31501",
                          "31502", "31503", "31504", "31505"));
  const std::vector<std::string> saves = split(third_->out).saves;
  ASSERT_FALSE(saves.empty());
  const GameData last = parseSave(saves.back());
  EXPECT_EQ(last.chapterId, 3);
  EXPECT_EQ(last.sceneId, 315);
  EXPECT_EQ(last.currentChapterFinish, 1);
  // the last puzzle task of every room, whose exit it shows
  EXPECT_THAT(last.finishTask, testing::IsSupersetOf({3612, 3615, 3625, 3637, 3648, 3659, 3669, 3679, 3688, 3697,
                                                      3699, 3701, 3719, 3724, 3736, 3739, 3746, 3749, 3028}));
  EXPECT_THAT(last.finishTips, testing::IsSupersetOf({21, 22, 24, 25, 26, 30, 32, 35}));
  EXPECT_TRUE(last.bagList.empty());
  EXPECT_THAT(third_->out, HasSubstr("  LoginView [Image,LoginView]\n"));
  EXPECT_EQ(GameDataToXml(parseSave(*savedAfterThird_)), GameDataToXml(last));
}

TEST_F(SamplePlaythrough, ScreenshotsShowTheLoginButtonTheStudyAndTheHall) {
  expectColourAt(shot("login.png"), -150, -350, {0x8C, 0x3B, 0x2A}, "the login button");
  expectColourAt(shot("study.png"), 370, 480, {0x8F, 0xB4, 0xCC}, "the study's window");
  expectColourAt(shot("study.png"), -380, -330, {0x5C, 0x3A, 0x24}, "the study's door");
  expectColourAt(shot("hall.png"), -380, 430, {0x8C, 0x3A, 0x2A}, "the hall's folding screen");
}

// Under a display (the xvfb-run test entry runs it there): the same first steps in a real window,
// whose own pixels are the screenshot.
TEST(SampleWindow, TapsThroughToTheLoginInAWindow) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  test::TempDir dir;
  const fs::path script = fs::path(dir.path()) / "window.txt";
  // The login screen shows its button once every base and chapter archive is loaded, a tenth of a
  // second each: the wait leaves room for more of them.
  std::ofstream(script) << "wait 1\ntap UIRoot/ui_view/PreLoginView/btnNext\nwait 4\nscreenshot login.png\nquit\n";
  const GameRun run = test::runGameIn(dir.path(), {"--content", sampleContent(), "--data", dir.file("data"),
                                                   "--screen", "540x960", "--script", script.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  expectColourAt(fs::path(dir.path()) / "login.png", -150, -350, {0x8C, 0x3B, 0x2A}, "the login button");
}

}  // namespace
