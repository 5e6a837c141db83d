// The sample story's content holds together: every id a table cell names has its row, every
// template, picture and sound it names is in the content folder, and every scene item's path is an
// object of its scene's template. A writer's slip (a renamed object, a missing line, a chain that
// jumps nowhere) fails here with the table, row and cell, before any playthrough gets to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzles/action/ChasingButterfly.h"
#include "puzzles/action/GameSpringLock.h"
#include "puzzles/action/GasRoom.h"
#include "puzzles/action/Leaf.h"
#include "puzzles/action/NewChasingButterfly.h"
#include "puzzles/action/StoneShengKe.h"
#include "puzzles/action/DuZhuo.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/arrangement/Game_Puzzle1_2.h"
#include "puzzles/arrangement/NewBaguaGameView.h"
#include "puzzles/arrangement/GameMouth.h"
#include "puzzles/arrangement/GameCattailHassock.h"
#include "puzzles/arrangement/GameBox4.h"
#include "puzzles/arrangement/GamePutOutFire.h"
#include "puzzles/frames/Gorogoa.h"
#include "puzzles/action/DanZhuBullet.h"
#include "puzzles/action/GameBoat.h"
#include "puzzles/action/GameCamera.h"
#include "puzzles/action/GameCameraBallCollider.h"
#include "puzzles/action/HoodleShoot.h"
#include "puzzles/action/TanDanZhu.h"
#include "puzzles/action/YinHunDeng.h"
#include "puzzles/action/Dangong.h"
#include "puzzles/arrangement/Puzzle.h"
#include "puzzles/arrangement/Tangram.h"
#include "puzzles/common/ColorWheels.h"
#include "puzzles/locks/GameColorN.h"
#include "puzzles/locks/GameLock58.h"
#include "puzzles/locks/BirdcageLock.h"
#include "puzzles/locks/Flowerpot.h"
#include "puzzles/locks/GameBoxChapter4.h"
#include "puzzles/locks/GameMailBox.h"
#include "puzzles/locks/HuaiBiao.h"
#include "puzzles/locks/SealPuzzle.h"
#include "puzzles/locks/VaultDoor.h"
#include "puzzles/locks/VaultTieDoor.h"
#include "puzzles/locks/XiLouMengSuo.h"
#include "puzzles/sequence/DollMouth.h"
#include "puzzles/sequence/FoKanSnake.h"
#include "puzzles/locks/ArmillarySphere.h"
#include "puzzles/locks/Cabinet_Right1_2.h"
#include "puzzles/locks/Cabinet_Left1_2.h"
#include "puzzles/locks/GameFilm.h"
#include "puzzles/arrangement/Coffin_Game1_6.h"
#include "tests/app/GameProcess.h"
#include "puzzles/sequence/FuJiWenGua.h"
#include "puzzles/sequence/Game_DrumPanel.h"
#include "puzzles/sequence/Maze.h"
#include "puzzles/sequence/Season.h"
#include "puzzles/arrangement/GameLock.h"
#include "puzzles/arrangement/BoGuJia.h"
#include "puzzles/arrangement/ChaDian.h"
#include "puzzles/arrangement/FoKanGameControl.h"
#include "puzzles/arrangement/stump.h"
#include "puzzles/sequence/ShiZiQi.h"
#include "puzzles/sequence/YiBiHua.h"
#include "puzzles/sequence/Dominoes.h"
#include "puzzles/sequence/Forge_Iron_1_5.h"
#include "puzzles/locks/GameLock56.h"
#include "puzzles/locks/GoldenToad.h"
#include "puzzles/locks/ScreenPuzzle.h"
#include "puzzles/locks/GameDesk.h"
#include "puzzles/arrangement/NewStarPeak.h"
#include "puzzles/arrangement/GameLockChapter52.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The content as authored in the source tree, located through a macro instead of the working
// directory, so these tests run from anywhere. The archive test at the end is the exception: it
// reads the packed sample.
const fs::path kSample = fs::path(GAME_SOURCE_DIR) / "content" / "sample";

// Parsing with the third argument false makes nlohmann return a discarded value on malformed text
// instead of throwing. A missing file takes the same path, because its stream yields empty text. A
// discarded value is neither an array nor an object, so is_array() or is_object() tells a caller
// that the read failed.
json readJson(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return json::parse(s.str(), nullptr, false);
}

// The fixture loads the config tables once for the whole suite and the tests share them through
// tables_. Each table is a map from a row's index to its JSON, which turns "does this id exist"
// into a lookup. The tests must leave the maps unchanged, since the next test reads the same ones.
class SampleContent : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = new std::map<std::string, std::map<int, json>>();
    for (const char* name : {"chapter", "SI-Function", "SI-Interact", "SceneItem", "Task", "Scene", "language", "dialog",
                             "item", "Tip", "Sc-Interact", "MiniGame", "Sc-Audio", "paper", "book", "game010"}) {
      // The table's entry is made before the document is checked, so a file that can't be read
      // still has an empty map under its name. table() then doesn't throw for it, and
      // EveryTableIsAJsonArrayOfRowsWithUniqueIds reports the bad file by name.
      json doc = readJson(kSample / "config" / (std::string(name) + ".json"));
      auto& rows = (*tables_)[name];
      if (!doc.is_array()) continue;
      // A later row with the same index replaces the earlier one, and a row without an index lands
      // on 0. The map can therefore be smaller than the array: indexes 1, 2, 2 leave two entries
      // for three rows, the difference that the first test looks for.
      for (const json& row : doc) rows[row.value("index", 0)] = row;
    }
  }
  static void TearDownTestSuite() { delete tables_; }

  // at() throws for a name that SetUpTestSuite doesn't load, so a test on a further table needs
  // that table's name in the list there first.
  static const std::map<int, json>& table(const std::string& name) { return tables_->at(name); }
  static bool has(const std::string& name, int id) { return table(name).count(id) != 0; }

  // Every file below `folder` with the ending, by name without it.
  static std::set<std::string> filesNamed(const std::string& folder, const std::string& ending) {
    // Folders are dropped from the result: a sound in a subfolder counts by its bare name, and two
    // files of the same name in different folders become one entry.
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(kSample / folder)) {
      // The ending must include its dot and match in case, as extension() returns it: ".mp3" finds
      // "Rain.mp3" but not "Rain.MP3".
      if (e.is_regular_file() && e.path().extension() == ending) names.insert(e.path().stem().string());
    }
    return names;
  }
  // Searches all folders below prefabs, so a table names a template without its folder. The result
  // is an empty path when nothing matches, which callers test with empty(). Directory order is
  // unspecified, so template names need to be unique across the folders for the answer to be
  // definite. Each call walks the tree again.
  static fs::path templateFile(const std::string& name) {
    for (const auto& e : fs::recursive_directory_iterator(kSample / "prefabs")) {
      if (e.path().filename() == name + ".prefab") return e.path();
    }
    return {};
  }

  // Owned by the suite: allocated in SetUpTestSuite and deleted in TearDownTestSuite, so it is
  // null before the first test of the suite and must not be used after the last.
  static inline std::map<std::string, std::map<int, json>>* tables_ = nullptr;
};

// Reads each file a second time, because the shared maps have already merged rows with equal
// indexes. Comparing the array's length with the map's size brings the duplicates to light.
TEST_F(SampleContent, EveryTableIsAJsonArrayOfRowsWithUniqueIds) {
  for (const auto& [name, rows] : *tables_) {
    json doc = readJson(kSample / "config" / (name + ".json"));
    ASSERT_TRUE(doc.is_array()) << name;
    EXPECT_EQ(doc.size(), rows.size()) << name << ": two rows share an index";
  }
  EXPECT_FALSE(table("chapter").empty());
  EXPECT_GE(table("Scene").size(), 5u);
}

// The id columns of the tables are followed here like foreign keys. What a chain row's three text
// parameters mean depends on its command kind, so the switch below decides which parameter is
// looked up and in which table.
TEST_F(SampleContent, ChainsAndTheirParametersNameRowsThatExist) {
  std::set<int> kinds;
  for (const auto& [id, row] : table("SI-Function")) {
    // Adds the row's id to every failure reported in this iteration, which is why the messages
    // below can be as short as the bad value.
    SCOPED_TRACE("SI-Function " + std::to_string(id));
    const int kind = row.at("function").get<int>();
    // Collected for the check after the loop that the listed kinds all occur. A kind goes in even
    // when the switch has no case for it.
    kinds.insert(kind);
    const int next = row.at("next").get<int>();
    // A next of 0 ends the chain. This checks each link by itself and doesn't follow the chain, so
    // a chain that loops would pass.
    EXPECT_TRUE(next == 0 || has("SI-Function", next)) << "next " << next;
    const std::string p1 = row.at("para1"), p2 = row.at("para2"), p3 = row.at("para3");
    // Most kinds keep the id in para1, but 101 and 149 keep it in para2 and 134 in para3. The
    // cells are text, so std::stoi throws on an empty or non-numeric one, and GoogleTest by
    // default reports that as a failure and leaves the test at that row. A new kind whose
    // parameter is an id needs a case here, or its id goes unchecked.
    switch (kind) {
      case 102: case 144: EXPECT_TRUE(has("dialog", std::stoi(p1))) << p1; break;
      case 103: case 113: EXPECT_TRUE(has("language", std::stoi(p1))) << p1; break;
      case 111: case 112: EXPECT_TRUE(has("item", std::stoi(p1))) << p1; break;
      case 121: case 122: EXPECT_TRUE(has("SceneItem", std::stoi(p1))) << p1; break;
      case 131: case 132: case 135: case 136: case 141: EXPECT_TRUE(has("Scene", std::stoi(p1))) << p1; break;
      // A puzzle's id has to exist twice, as a Scene row and as a MiniGame row with the same
      // number. One of them alone is a failure.
      case 133:
        EXPECT_TRUE(has("Scene", std::stoi(p1)) && has("MiniGame", std::stoi(p1))) << "puzzle " << p1;
        break;
      case 101: EXPECT_TRUE(has("Scene", std::stoi(p2))) << p2; break;
      case 134: EXPECT_TRUE(has("Scene", std::stoi(p3))) << p3; break;
      case 149: EXPECT_TRUE(has("SI-Function", std::stoi(p2))) << p2; break;
      default: break;
    }
  }
  // Every command kind is used somewhere, except the heads-up refresh of a puzzle's buttons, which only
  // works inside a particular puzzle.
  for (int kind : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 121, 122, 123, 131, 132, 133, 134,
                   135, 136, 137, 141, 142, 144, 145, 146, 147, 148, 149})
    EXPECT_TRUE(kinds.count(kind)) << "no chain uses command kind " << kind;

  // Joins a scene item, the chain it starts and the item it asks for. The first two are required,
  // while a needItem of 0 means that no item is needed.
  for (const auto& [id, row] : table("SI-Interact")) {
    EXPECT_TRUE(has("SceneItem", row.at("sceneItem").get<int>())) << "SI-Interact " << id;
    EXPECT_TRUE(has("SI-Function", row.at("function").get<int>())) << "SI-Interact " << id;
    const int item = row.at("needItem").get<int>();
    EXPECT_TRUE(item == 0 || has("item", item)) << "SI-Interact " << id;
  }
  // Either cell may be 0 for an item that starts no chain of its own; SI-Interact rows can still
  // give it one.
  for (const auto& [id, row] : table("SceneItem")) {
    for (const char* cell : {"firstFunc", "otherFunc"}) {
      const int f = row.at(cell).get<int>();
      EXPECT_TRUE(f == 0 || has("SI-Function", f)) << "SceneItem " << id << " " << cell;
    }
  }
  for (const auto& [id, row] : table("Sc-Interact")) {
    EXPECT_TRUE(has("Scene", row.at("scene").get<int>())) << "Sc-Interact " << id;
    EXPECT_TRUE(has("SI-Function", row.at("function").get<int>())) << "Sc-Interact " << id;
  }
}

TEST_F(SampleContent, EveryTextIdHasALanguageRow) {
  // Treats 0 as "no text", for cells that may be left blank. Columns that must have a text, a
  // dialog's content and a hint's msg, skip this helper and call has() directly, so a 0 there
  // fails unless a row 0 exists.
  auto text = [](int id, const std::string& where) { EXPECT_TRUE(id == 0 || has("language", id)) << where << ": " << id; };
  for (const auto& [id, row] : table("chapter")) {
    // The chapter table stores these two ids as strings, unlike the numeric text ids of the other
    // tables, hence the conversion before the lookup.
    text(std::stoi(row.at("name").get<std::string>()), "chapter name");
    text(std::stoi(row.at("title").get<std::string>()), "chapter title");
  }
  for (const auto& [id, row] : table("dialog")) {
    text(row.at("name").get<int>(), "dialog " + std::to_string(id));
    EXPECT_TRUE(has("language", row.at("content").get<int>())) << "dialog " << id;
  }
  for (const auto& [id, row] : table("item")) {
    text(row.at("idxTips1").get<int>(), "item " + std::to_string(id));
    text(row.at("idxTips2").get<int>(), "item " + std::to_string(id));
  }
  for (const auto& [id, row] : table("Tip")) EXPECT_TRUE(has("language", row.at("msg").get<int>())) << "Tip " << id;
  for (const char* t : {"book", "paper"}) {
    for (const auto& [id, row] : table(t)) text(row.at("languageId").get<int>(), std::string(t) + " " + std::to_string(id));
  }
  // the texts the program itself shows by id: the guide steps, the loading bar, the clue-missing
  // toast and the folding screen's panels
  for (int id : {29901, 29902, 29903, 29904, 29905, 29906, 29907, 29908, 29909, 29910, 29911, 29912, 29913, 29914,
                 29964, 29965, 29915, 29949, 20128, 20109, 20129,
                 GameCattailHassock::kResetText})
    EXPECT_TRUE(has("language", id)) << id;
}

TEST_F(SampleContent, EachChaptersHintChainEndsAndStartsAtAHintThatExists) {
  for (const auto& [chapter, row] : table("chapter")) {
    // Holds the hints already visited in this chapter's chain. It is made anew for each chapter,
    // so two chapters may share a hint without being taken for a loop.
    std::set<int> seen;
    int tip = row.at("firstTip").get<int>();
    // Hint chains end at -1, not at 0 as the function chains do. A 0 here is looked up as a hint
    // id like any other number.
    while (tip != -1) {
      // Fatal on purpose: the at() further down would throw for a hint that doesn't exist. An
      // ASSERT leaves the whole test, so the chapters after this one are not checked until it is
      // mended.
      ASSERT_TRUE(has("Tip", tip)) << "chapter " << chapter << " names hint " << tip;
      // insert() reports false for a hint seen before, which is what stops this loop on a circular
      // chain. With hints 5, 6, 5 the first two go in, the third is refused and the test ends
      // instead of running forever.
      ASSERT_TRUE(seen.insert(tip).second) << "chapter " << chapter << "'s hint chain loops at " << tip;
      tip = table("Tip").at(tip).at("next").get<int>();
    }
    // Fails for a chapter whose firstTip is already -1, so each chapter needs at least one hint.
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(has("Scene", row.at("firstScene").get<int>())) << "chapter " << chapter;
  }
}

TEST_F(SampleContent, TemplatesPicturesAndSoundsNamedByTheTablesAreInTheContent) {
  // Gathered once up front, because the test asks for sounds hundreds of times and each gathering
  // walks the whole folder.
  const std::set<std::string> sounds = filesNamed("sound", ".mp3");
  // Names carry neither folder nor ending. An empty name passes as "no sound", which the table
  // cells rely on; it also means that a sound constant of a puzzle would pass if it were empty.
  auto sound = [&sounds](const std::string& name, const std::string& where) {
    EXPECT_TRUE(name.empty() || sounds.count(name)) << where << ": sound " << name;
  };
  for (const auto& [id, row] : table("Scene")) {
    EXPECT_FALSE(templateFile(row.at("path")).empty()) << "Scene " << id << ": template " << row.at("path");
    sound(row.at("audio"), "Scene " + std::to_string(id));
  }
  for (const auto& [id, row] : table("Sc-Audio")) sound(row.at("audio"), "Sc-Audio " + std::to_string(id));
  for (const auto& [id, row] : table("SI-Function")) {
    sound(row.at("audio1"), "SI-Function " + std::to_string(id));
    sound(row.at("audio2"), "SI-Function " + std::to_string(id));
  }
  for (const auto& [id, row] : table("dialog")) {
    // Dubbing is a number whose decimal text is the sound file's name: 7 stands for 7.mp3, and 0
    // for a line without a voice. The img cell below works the same way with the portrait
    // pictures.
    const int dub = row.at("dubbing").get<int>();
    if (dub != 0) sound(std::to_string(dub), "dialog " + std::to_string(id));
    const int img = row.at("img").get<int>();
    if (img != 0) {
      EXPECT_TRUE(fs::exists(kSample / "sprites/portrait" / (std::to_string(img) + ".png"))) << "dialog " << id;
    }
  }
  for (const auto& [id, row] : table("item"))
    EXPECT_TRUE(fs::exists(kSample / "sprites/propicon" / (std::to_string(row.at("icon").get<int>()) + ".png")))
        << "item " << id;
  for (const auto& [id, row] : table("Tip")) {
    // The picture folders count from 0 while the chapters column counts from 1, so a hint of
    // chapter 1 is looked for in cp0 and one of chapter 3 in cp2.
    const fs::path folder = kSample / ("sprites/ui/tips_pic/cp" + std::to_string(row.at("chapters").get<int>() - 1));
    EXPECT_TRUE(fs::exists(folder / (std::to_string(row.at("content").get<int>()) + ".png"))) << "Tip " << id;
  }
  for (const auto& [id, row] : table("chapter")) {
    for (const char* cell : {"beginning", "ending"})
      EXPECT_FALSE(templateFile(row.at(cell)).empty()) << "chapter " << id << " " << cell;
  }
  // the sounds the program itself plays by name, the puzzles' included
  for (const char* name : {"BGM-Login", "Rain", "huilaoye", "Startgame", "Setting_UI2", "select_things", "Get_things",
                           "Turn_page2", "Pingfeng_change",
                           // the puzzles' own, one line each
                           GameLock58::kStepSound,
                           GameWall::kMoveSound,
                           DollMouth::kSewSound,
                           GameSpringLock::kPushSound,
                           GameSpringLock::kOpenSound,
                           GasRoom::kWheelSound,
                           NewChasingButterfly::kLandSound,
                           NewChasingButterfly::kLightSound,
                           NewBaguaGameView::kSelectSound,
                           NewBaguaGameView::kChangeSound,
                           NewBaguaGameView::kClothSound,
                           NewBaguaGameView::kRevolveSound,
                           Game_Puzzle1_2::kExchangeSound,
                           Game_Puzzle1_2::kPreviewSound,
                           Game_Puzzle1_2::kTurnSound,
                           GameMouth::kPressSound,
                           GameCattailHassock::kMoveSound,
                           GameBox4::kSlideSound,
                           GameBox4::kOpenSound,
                           GamePutOutFire::kWaterSound,
                           GamePutOutFire::kSteamSound,
                           Season::kMoveSound,
                           Season::kChangeSound,
                           Game_DrumPanel::kBellSound,
                           Game_DrumPanel::kDrumSound,
                           Game_DrumPanel::kFinishSound,
                           FuJiWenGua::kStrokeSound,
                           FuJiWenGua::kShakeSound,
                           DuZhuo::kCardSound,
                           GameLock::kExchangeSound,
                           BoGuJia::kClickSound,
                           ChaDian::kPutSound,
                           FoKanGameControl::kLockOnSound,
                           FoKanGameControl::kChangeSound,
                           FoKanGameControl::kOpenSound,
                           stump::kClickSound,
                           XiLouMengSuo::kStepSound,
                           XiLouMengSuo::kLightSound,
                           VaultDoor::kStepSound,
                           BirdcageLock::kStepSound,
                           BirdcageLock::kOpenSound,
                           GameMailBox::kRollSound,
                           GameMailBox::kOpenSound,
                           GameBoxChapter4::kPressSound,
                           GameBoxChapter4::kOpenSound,
                           Flowerpot::kTapSound,
                           Tangram::kSnapSound,
                           Tangram::kApplause,
                           Puzzle::kFlipSound,
                           GameColorN::kTurnSound,
                           GameLock56::kTurnSound,
                           GoldenToad::kTurnSound,
                           GoldenToad::kSolvedSound,
                           ScreenPuzzle::kTurnSound,
                           ScreenPuzzle::kLightSound,
                           NewStarPeak::kStoneSound,
                           NewStarPeak::kEndSound,
                           GameLockChapter52::kSwapSound,
                           GameLockChapter52::kTurnSound,
                           GameLockChapter52::kLightSound,
                           HuaiBiao::kWinSound,
                           SealPuzzle::kLoopSound,
                           SealPuzzle::kWinSound,
                           VaultTieDoor::kLightSound,
                           ArmillarySphere::kStepSound,
                           Cabinet_Right1_2::kLockSound,
                           Cabinet_Right1_2::kTurnSound,
                           Cabinet_Right1_2::kFireSound,
                           Cabinet_Right1_2::kDoorSound,
                           Cabinet_Left1_2::kKnockSound,
                           GameFilm::kDigitSound,
                           GameFilm::kRevealSound,
                           GameFilm::kFilmSound,
                           Coffin_Game1_6::kPutSound,
                           Maze::kTurnSound,
                           Maze::kMoveSound,
                           ShiZiQi::kJumpSound,
                           ShiZiQi::kWinSound,
                           YiBiHua::kCellSound,
                           Leaf::kDripSound,
                           StoneShengKe::kStoneSound,
                       })
    sound(name, "the program");
  // Goes through the shrine's own array, so a call added to the rules is checked without a change
  // here. The lists written out by name in this test have to be extended by hand.
  for (const char* call : FoKanSnakeRules::calls) sound(call, "the shrine");
  // the picture frame's clips, loop and music
  for (const char* name : {"Put_chair", "Jingju", "Prison", "Friction", "Rock", "Lady_cry", "Baby", "Tree", "Rice",
                           "Scene-Open_door", "Sea", "Fall_water", "Throw_paper", "Suitcase", "Leaf_fall", "Laugh2",
                           "Zhazhen", "Ji_ang", "Laugh", "Fall", "Match", "Fall2", "BGM-Chapter3"})
    sound(name, "the picture frame");
  for (const char* name : {YinHunDeng::kBgm, YinHunDeng::kSpawnSound, YinHunDeng::kFirstCatchSound, YinHunDeng::kScareSound})
    sound(name, "the ghost lanterns");
  for (const char* name : {GameCamera::kTurnSound, GameCamera::kChangeSound, GameCamera::kFallSound,
                           GameCameraBallCollider::kRollSound})
    sound(name, "the tilting board");
  // Each film carries its own bird sound, so these names come from the film table instead of from
  // constants of the class.
  for (const CameraFilm& film : GameCameraRules::Films()) sound(film.birdSound, "the tilting board");
  for (const char* name : {TanDanZhu::kCupSound, TanDanZhu::kApplause, HoodleShoot::kStrikeSound, DanZhuBullet::kMarbleSound})
    sound(name, "the marbles");
  for (const char* name : {Forge_Iron_1_5::kStrikeSound, Dominoes::kGemSound, Dominoes::kCardSound, Dominoes::kCardEndSound,
                           Dominoes::kRevealSound, GameBoat::kRowSound})
    sound(name, "the back yard");
  for (const char* name : {Dangong::kFlySound, Dangong::kShootSound, Dangong::kHitSound}) sound(name, "the slingshot");
  // the pictures the puzzles load by number from their own folders
  struct Numbered {
    const char* spriteDir;
    // The run is first to first + count - 1: with first 10 and count 3 the files are 10.png,
    // 11.png and 12.png.
    int first, count;
  };
  // One row per unbroken run of numbers, so a puzzle whose pictures lie in several runs has
  // several rows, as ColorWheels has three. First and count mostly come from the puzzle's own
  // constants, which keeps the check in step when a puzzle gains pictures.
  const Numbered numbered[] = {
      {GameLock58::spriteDir, GameLock58::kFirstPicture, GameLock58::kPictures},
      {GameSpringLock::spriteDir, SpringLockRules::kFirstPicture, 4},
      {Game_Puzzle1_2::spriteDir, Game_Puzzle1_2::kFirstPiece, 40},
      {GameCattailHassock::spriteDir, GameCattailHassock::kFirstPicture, CattailHassockRules::kKinds},
      {DuZhuo::spriteDir, DuZhuo::kFirstStyle, DuZhuo::kStyles},
      {DuZhuo::spriteDir, DuZhuo::kFirstNumber, DuZhuo::kNumbers},
      {GameLock::spriteDir, GameLock::kFirstPicture, GameLockRules::kSlots},
      {XiLouMengSuo::spriteDir, XiLouMengSuo::kFirstPicture, XiLouMengSuo::kPictures},
      {VaultDoor::spriteDir, VaultDoor::kOuterFirst, VaultDoorRules::kGlyphs},
      {VaultDoor::spriteDir, VaultDoor::kMiddleFirst, VaultDoorRules::kGlyphs},
      {BirdcageLock::spriteDir, BirdcageLock::kFirstPicture, BirdcageLockRules::kValues},
      {GameMailBox::spriteDir, GameMailBox::kFirstPicture, GameMailBox::kPictures},
      {ColorWheels::spriteDir, ColorWheels::kFirstPatchPicture, ColorWheels::kPatchPictures},
      {ColorWheels::spriteDir, ColorWheels::kFirstPlainPicture, ColorWheels::kPositions},
      {ColorWheels::spriteDir, ColorWheels::kFirstOverlapPicture, ColorWheels::kPositions},
      {Cabinet_Right1_2::spriteDir, Cabinet_Right1_2::kFirstPicture, Cabinet_Right1_2::kPictures},
      {Dominoes::spriteDir, Dominoes::kFirstFront, static_cast<int>(Dominoes::kMaxTiles)},
      {Dominoes::spriteDir, Dominoes::kFirstBack, static_cast<int>(Dominoes::kMaxTiles)},
  };
  for (const Numbered& n : numbered) {
    std::string folder = std::string("sprites/") + n.spriteDir;
    // The content folders are in lower case while spriteDir may have capitals, and a
    // case-sensitive file system would not find the folder otherwise. The lambda takes an unsigned
    // char because std::tolower is undefined for negative values.
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::tolower(c); });
    for (int i = 0; i < n.count; ++i)
      EXPECT_TRUE(fs::exists(kSample / folder / (std::to_string(n.first + i) + ".png"))) << folder << " " << n.first + i;
  }
}

// Finds a path of child names below a template node ("a/b").
const json* childAt(const json& node, const std::string& path) {
  // Points into the caller's document and copies nothing, so the result is valid only while that
  // document lives. Callers keep the parsed template in a named variable for this reason.
  const json* at = &node;
  // Splits the path at each slash. For "a/b" the first round looks for "a" among the children of
  // the start node and the second for "b" among the children of "a". The start node's own name is
  // not part of the path, and an empty path returns the start node itself.
  std::stringstream in(path);
  for (std::string name; std::getline(in, name, '/');) {
    const json* found = nullptr;
    for (const json& c : (*at)["children"]) {
      // Among siblings of the same name the first wins, and there is no going back: if the first
      // "a" has no "b", the path fails even when a second "a" has one.
      if (c.value("name", "") == name) {
        found = &c;
        break;
      }
    }
    if (!found) return nullptr;
    at = found;
  }
  return at;
}

// Looks at the node itself and not at its children, so a button on a child object doesn't count. A
// node without a components list is treated as having none.
bool hasComponent(const json& node, const std::string& type) {
  for (const json& c : node.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// Follows each item from its row to its scene, from the scene to its template file, and then down
// the item's path inside that template. A break in this route is fatal, since the next step needs
// its result; a missing button is not, so the remaining items are still checked.
TEST_F(SampleContent, SceneItemsAreTappableObjectsOfTheirScenesTemplates) {
  for (const auto& [id, row] : table("SceneItem")) {
    SCOPED_TRACE("SceneItem " + std::to_string(id));
    const int scene = row.at("scene").get<int>();
    ASSERT_TRUE(has("Scene", scene));
    const fs::path file = templateFile(table("Scene").at(scene).at("path"));
    ASSERT_FALSE(file.empty());
    const json doc = readJson(file);
    const json* item = childAt(doc, row.at("path"));
    ASSERT_NE(item, nullptr) << "no object " << row.at("path") << " in " << file.filename();
    // an item the player taps needs a button; one only shown and hidden by tasks does not
    const bool tapped = row.at("firstFunc").get<int>() != 0 || row.at("otherFunc").get<int>() != 0 ||
                        std::any_of(table("SI-Interact").begin(), table("SI-Interact").end(),
                                    [id](const std::pair<const int, json>& r) { return r.second.at("sceneItem") == id; });
    // The third condition matters for an item that reacts only to something used on it: both of
    // its function cells are 0, yet an SI-Interact row names it, so it has to receive taps too.
    if (tapped) {
      EXPECT_TRUE(hasComponent(*item, "Button")) << row.at("path");
    }
  }
  // the photo's sides and the paper's sheet named by the "paper" table are in their templates
  for (const auto& [id, row] : table("paper")) {
    // Goes from the paper's sceneId to the scene's template. The at() throws if that scene has no
    // row, which also fails the test.
    const json doc = readJson(templateFile(table("Scene").at(row.at("sceneId").get<int>()).at("path")));
    EXPECT_NE(childAt(doc, row.at("path")), nullptr) << "paper " << id;
  }
}

TEST_F(SampleContent, PicturesNamedInTheSceneTemplatesExist) {
  // Missing pictures are collected and compared once at the end, so a single run lists them all
  // with their templates.
  std::vector<std::string> missing;
  for (const auto& e : fs::recursive_directory_iterator(kSample / "prefabs" / "scenes")) {
    if (e.path().extension() != ".prefab") continue;
    // Has to be a std::function captured by reference: the lambda calls itself for the children,
    // and an auto variable can't be used inside its own initializer.
    std::function<void(const json&)> walk = [&](const json& node) {
      for (const json& c : node.value("components", json::array())) {
        const json fields = c.value("fields", json::object());
        // A component without a sprite field, or with a null one, shows no named picture and is
        // passed over.
        if (fields.contains("sprite") && fields["sprite"].is_string()) {
          const std::string name = fields["sprite"];
          // The name is relative to the sprites folder and may include subfolders; the ending is
          // added here.
          if (!fs::exists(kSample / "sprites" / (name + ".png"))) missing.push_back(e.path().filename().string() + ": " + name);
        }
      }
      for (const json& child : node.value("children", json::array())) walk(child);
    };
    // A template that doesn't parse arrives as a discarded value, on which value() throws, so a
    // broken file fails the test instead of passing as one without pictures.
    walk(readJson(e.path()));
  }
  EXPECT_THAT(missing, testing::IsEmpty());
}

// The ids the puzzles use by number: the story functions they run, the tasks they test or grant, the
// hints, items, texts and scenes they name, and the id blocks of chapter 3's puzzle rooms (one
// block per room, docs/puzzles.md). The sample's own ids of chapters 1 and 2 live in 7000-7999,
// which none of them uses, so a puzzle added later never has to move them.
struct IdRange {
  // Both ends belong to the range, so a single id is written with from equal to to, as in {2137,
  // 2137}.
  int from, to;
};
// The ranges may stand in any order, as reserved() tries them one after the other.
struct ReservedIds {
  const char* table;
  std::vector<IdRange> ids;
};
// Written out as plain numbers, so it doesn't follow the constants in the puzzle classes: a puzzle
// that starts to use another id needs that id added here. For a table that isn't listed no id
// counts as reserved.
const ReservedIds kPuzzleIds[] = {
    {"SI-Function",
     {{1002, 1004}, {1006, 1006}, {1009, 1010}, {1021, 1021}, {1023, 1023}, {1025, 1025}, {1027, 1027}, {1029, 1029},
      {1031, 1031}, {1035, 1035}, {1038, 1038}, {1046, 1046}, {1048, 1048}, {1052, 1052}, {1055, 1055}, {1060, 1060},
      {1066, 1066}, {1070, 1070}, {1085, 1088}, {1101, 1103}, {1106, 1111}, {3366, 3366},
      {4100, 5599}}},  // the rooms' chains
    {"Task",
     {{1001, 1005}, {1008, 1009}, {1014, 1035}, {1085, 1085}, {2010, 2010}, {2013, 2013}, {2015, 2015}, {2024, 2024},
      {2032, 2032}, {2137, 2137}, {3021, 3021}, {3028, 3029}, {3076, 3077}, {3100, 3101},
      {3610, 3759}}},  // the rooms' tasks
    {"Tip", {{15, 16}, {18, 18}, {114, 114}, {117, 117}, {123, 123}, {222, 246}, {290, 290}, {294, 296}, {303, 303},
             {307, 309}, {315, 315}}},
    {"item", {{2033, 2033}, {2037, 2039}, {2041, 2042}, {2053, 2054}}},
    {"language", {{20064, 20065}, {20097, 20097}, {20104, 20104}, {20136, 20136}}},
    {"Scene", {{223, 223}, {244, 245},
               {301, 315}, {30101, 31599}}},  // the rooms and their puzzles
};

// Table names are compared by content, since one side is a std::string. For "Task", 1014 lies in
// {1014, 1035} and is reserved, while 1006 falls between {1001, 1005} and {1008, 1009} and is
// free.
bool reserved(const std::string& table, int id) {
  for (const ReservedIds& r : kPuzzleIds)
    if (table == r.table)
      for (const IdRange& range : r.ids)
        if (id >= range.from && id <= range.to) return true;
  return false;
}

// What the sample gives a puzzle by the number the puzzle runs or tests, one line each.
const std::pair<const char*, int> kPuzzleOwnIds[] = {
    {"SI-Function", GameLock58::kStoryFunction},
    {"SI-Function", GasRoom::kStoryFunction},
    {"Task", ChasingButterfly::kFirstTask},
    {"Task", ChasingButterfly::kSecondTask},
    {"SI-Function", NewBaguaGameView::kStoryFunction},
    {"Task", NewBaguaGameView::kStageOneTask},
    {"Task", NewBaguaGameView::kStarClue},
    {"Tip", NewBaguaGameView::kStageOneTip},
    {"Task", Game_Puzzle1_2::kStageOneTask},
    {"Task", Game_Puzzle1_2::kCharacterClue},
    {"Tip", Game_Puzzle1_2::kStageOneTip},
    {"Tip", Game_Puzzle1_2::kStageTwoTip},
    {"language", GameCattailHassock::kResetText},
    {"SI-Function", Flowerpot::kStoryFunction},
    {"SI-Function", GameColorN::kStoryFunction},
    {"SI-Function", GameLock56::kStoryFunction},
    {"SI-Function", ScreenPuzzle::kStoryFunction},
    {"Task", ScreenPuzzle::kStoryTask},
    {"SI-Function", GameDesk::kStoryFunction},
    {"Task", NewStarPeak::kNewGameTask},
    {"SI-Function", GameLockChapter52::kStoryFunction},
    {"Task", SealPuzzle::kRedEyeTask},
    {"Task", SealPuzzle::kSealTask},
    {"Task", Forge_Iron_1_5::kAnvilHiddenTask},
    {"Task", Dominoes::kFlipTask},
    {"language", Dangong::kFlewAwayText},
};

// Matches the pair of table and id, so a number listed for "Task" exempts nothing in
// "SI-Function". The ids come from the puzzle classes, so when a constant changes, the exemption
// moves with it.
bool puzzleOwnId(const std::string& table, int id) {
  for (const auto& [t, own] : kPuzzleOwnIds)
    if (table == t && id == own) return true;
  return false;
}

// The picture frame's own rows (room 310): the story functions it runs, its opening task, its hints.
bool pictureFrameRow(const std::string& table, int id) {
  // The ids are listed singly because other reserved ids lie between them: 1021 is reserved for
  // SI-Function but isn't the frame's, so a range here would exempt too much.
  static const std::set<int> kStory{1023, 1025, 1027, 1029, 1031, 1035, 1038, 1046, 1048, 1052,
                                    1055, 1060, 1066, 1070, 1085, 1086, 1087, 1088, 3366};
  if (table == "SI-Function") return kStory.count(id) != 0;
  if (table == "Task") return id == Gorogoa::kIntroTask;
  if (table == "Tip") return id >= 222 && id <= 246;
  return false;
}

// Rows of chapter 3 that carry a reserved id: its rooms, and what the sample gives a puzzle by the
// number the puzzle runs or tests.
// The tasks and tips the camera's films load, test, grant and cancel.
bool cameraRow(const std::string& table, int id) {
  // Reads the same film table the puzzle's rules provide, so a film added there brings its
  // exemptions along.
  for (const CameraFilm& film : GameCameraRules::Films()) {
    if (table == "Tip" && id == film.tip) return true;
    if (table == "Task" && (id == film.loadTask || id == film.clueTask ||
                            std::find(film.successTasks.begin(), film.successTasks.end(), id) != film.successTasks.end()))
      return true;
  }
  // This task stands outside the films, so it is compared once after the loop.
  return table == "Task" && id == GameCameraRules::kCancelledTask;
}

// Room 311: the seasons' tasks and hints, the board's repeat closed by 3100, the drums' task and
// story, the planchettes' tasks, stories and dream scene, the cards' stories and verdict texts.
bool bellTowerRow(const std::string& table, int id) {
  // Generic, because the id lists are of different types; std::begin and std::end accept
  // containers and plain arrays alike.
  auto in = [id](const auto& ids) { return std::find(std::begin(ids), std::end(ids), id) != std::end(ids); };
  const FuJiState fuji[] = {FuJiState::Dream, FuJiState::Ghost};
  // Takes a rule that maps a planchette state to an id and asks whether either of the two states
  // yields this id. The same helper thus serves for the tasks and for the story functions.
  auto fujiUses = [&](int (*of)(FuJiState)) { return std::any_of(std::begin(fuji), std::end(fuji), [&](FuJiState v) { return of(v) == id; }); };
  if (table == "Task" && (in(SeasonRules::taskIdList) || id == SeasonRules::kFinishedTask || id == Game_DrumPanel::kDarkTask ||
                          fujiUses(&FuJiRules::EnablingTask)))
    return true;
  if (table == "Tip" && in(SeasonRules::hintIds)) return true;
  if (table == "SI-Function" && (id == Game_DrumPanel::kStoryFunction || fujiUses(&FuJiRules::StoryFunction) ||
                                  id == DuZhuo::kWinStory || id == DuZhuo::kFinishStory))
    return true;
  if (table == "Scene" && id == FuJiRules::kDreamScene) return true;
  if (table == "language" && (id == TwentyOneRules::kBustText || id == TwentyOneRules::kLowerText || id == TwentyOneRules::kTieText))
    return true;
  return false;
}

// Room 307: the film panel's story functions, the tasks they finish, the clues its codes need and the
// hints they finish; the coffin's offerings.
bool mourningHallRow(const std::string& table, int id) {
  auto in = [id](const auto& ids) { return std::find(std::begin(ids), std::end(ids), id) != std::end(ids); };
  if (table == "SI-Function") return in(GameFilm::kStoryFunctions);
  // The clues and hints are kept in two lists each, so both are searched; leaving out one would
  // make its rows look like collisions.
  if (table == "Task") return in(GameFilm::kStoryTasks) || in(GameFilm::kClues[0]) || in(GameFilm::kClues[1]);
  if (table == "Tip") return in(GameFilm::kTips[0]) || in(GameFilm::kTips[1]);
  if (table == "item") return CoffinRules::IsOffering(id);
  return false;
}

// Answers whether a row is allowed to hold a reserved id. The room helpers come first and the id
// blocks after them, but the order doesn't affect the result, as a yes from any of them is enough.
// Items have no block here: mourningHallRow alone can accept one.
bool chapterThreeRow(const std::string& table, int id) {
  if (bellTowerRow(table, id)) return true;
  if (mourningHallRow(table, id)) return true;
  if (cameraRow(table, id)) return true;
  if (pictureFrameRow(table, id)) return true;
  if (table == "SI-Function")
    return (id >= 4100 && id <= 5599) || puzzleOwnId(table, id);
  if (table == "Task") return (id >= 3610 && id <= 3759) || puzzleOwnId(table, id);
  if (table == "Tip" || table == "language") return puzzleOwnId(table, id);
  if (table == "Scene") return (id >= 301 && id <= 315) || (id >= 30101 && id <= 31599);
  return false;
}

// Checks from two sides. First, no row may sit on a reserved id unless chapterThreeRow exempts it;
// then each remaining chain, task and item has to lie in 7000-7999. Task 3650 is exempt through
// the block 3610-3759, while Task 7003 passes both checks on its own number.
TEST_F(SampleContent, TheSamplesOwnIdsStayClearOfTheIdsThePuzzlesUse) {
  for (const ReservedIds& r : kPuzzleIds) {
    for (const auto& [id, row] : table(r.table)) {
      if (chapterThreeRow(r.table, id)) continue;
      EXPECT_FALSE(reserved(r.table, id)) << r.table << " " << id << " is an id a puzzle uses";
    }
  }
  // the sample's own chains, tasks and items (chapters 1 and 2, and chapter 3 outside its rooms)
  for (const char* t : {"SI-Function", "Task", "item"}) {
    // The second check covers these three tables, so a language or Scene row outside the block is
    // not reported; those tables only have to stay off the reserved ids.
    for (const auto& [id, row] : table(t)) {
      if (chapterThreeRow(t, id)) continue;
      if (std::string(t) == "item" && id == 1002) continue;  // the photo: the guide's step 14 puts item 1002 in the hand
      EXPECT_TRUE(id >= 7000 && id <= 7999) << t << " " << id << " is outside the sample's own block";
    }
  }
  // and the test itself notices a collision
  EXPECT_TRUE(reserved("SI-Function", 1003));
  // A range of one id, which would be missed if either comparison in reserved() became exclusive.
  EXPECT_TRUE(reserved("Task", 2137));
  // The opposite case: without it a reserved() that says yes to everything would pass the two
  // checks above.
  EXPECT_FALSE(reserved("Task", 7003));
}

// In the network mode an archive reaches the player only through a pack ("init" at every login,
// "cp<k>" for chapter k+1): every archive of the packed sample's list is in exactly one pack, and
// every archive a pack names is on the list.
TEST_F(SampleContent, EveryPackedArchiveIsInExactlyOnePack) {
  // Unlike the tests above, this one needs the packing step to have run. Without it both reads
  // give discarded values, and the ASSERTs below stop the test with a message that says so.
  const json list = readJson(test::sampleContent() / "archiveList.json");
  const json packs = readJson(test::sampleContent() / "abPackages.json");
  ASSERT_TRUE(list.is_object()) << "the sample is not packed: " << test::sampleContent();
  ASSERT_TRUE(packs.is_object());
  std::map<std::string, std::vector<std::string>> packsOf;
  // Naming the key is enough to create an empty list for it. Without these entries an archive that
  // no pack mentions would be absent from the map and never be noticed; this way it is counted as
  // 0.
  for (const auto& [archive, info] : list.items()) packsOf[archive];
  for (const auto& [pack, archives] : packs.items()) {
    for (const json& a : archives) {
      const std::string archive = a.get<std::string>();
      // Not fatal, so the other archives are still compared. The unknown archive is recorded all
      // the same and counted by the loop below.
      EXPECT_TRUE(list.contains(archive)) << "pack " << pack << " names " << archive << ", which is not on the list";
      packsOf[archive].push_back(pack);
    }
  }
  // An archive in both "init" and "cp1" has two entries and fails with both names in the message;
  // one listed twice in the same pack fails as well, with that name repeated.
  for (const auto& [archive, in] : packsOf)
    EXPECT_EQ(in.size(), 1u) << archive << " is in the packs [" << testing::PrintToString(in) << "]";
}

}  // namespace
