/*
 * Checks how JsonManager loads the game's tables and what the tables answer once loaded. LoadJson
 * reads the four tables that carry a lookup index straight away and leaves the others to their
 * first use. Loading again swaps in new tables, while a failed load keeps the old ones and rows
 * already handed out stay readable. The remaining tests follow music rows, hint chains and book
 * pages, partly through the shared save and its pending hints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "support/game/TableTexts.h"

namespace {

class JsonManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { texts.loadFolder(test::fixturePath("tables/launch")); }

  // Loads explicitly, because the table getters throw until LoadJson has run.
  JsonManager& loaded() {
    JsonManager* m = JsonManager::Instance();
    m->LoadJson();
    return *m;
  }

  engine::World world;
  test::TableTexts texts;
};

TEST_F(JsonManagerTest, LoadReadsTheFourIndexedTablesInOrderAndTheRestOnFirstUse) {
  JsonManager& m = loaded();
  EXPECT_EQ(texts.requests(), (std::vector<std::string>{"Scene", "Sc-Interact", "Sc-Audio", "paper"}));

  // Dropping the four requests of the load leaves just those caused by the lookups below. The
  // chapter table is used twice but asked for once.
  texts.clearRequests();
  EXPECT_EQ(m.chapterTable()->GetData(1).firstTip, 10);
  EXPECT_EQ(m.chapterTable()->GetData(2).name, "200");  // a number read into a text
  EXPECT_EQ(m.languageTable()->GetData(101).cn, "{0}的书房");
  EXPECT_EQ(m.functionTable()->GetData(1001).para2, "0.50");
  EXPECT_EQ(texts.requests(), (std::vector<std::string>{"chapter", "language", "SI-Function"}));
  EXPECT_EQ(std::count(texts.requests().begin(), texts.requests().end(), "Task"), 0);
}

TEST_F(JsonManagerTest, TablesAreUnreadableBeforeLoad) {
  JsonManager* m = JsonManager::Instance();
  // Needs a manager that no earlier test has loaded.
  EXPECT_FALSE(m->IsLoaded());
  EXPECT_THROW(m->chapterTable(), ContentError);
}

TEST_F(JsonManagerTest, SceneIndexListsScenesByTheTaskThatDestroysThem) {
  JsonManager& m = loaded();
  // Maps a task id to the ids of the scenes that it destroys, so one task can list several scenes.
  const auto& dis = m.sceneTable()->sceneTableDis;
  EXPECT_EQ(dis.at(4501), (std::vector<int>{450, 451}));
  EXPECT_EQ(dis.at(4502), (std::vector<int>{452}));
  EXPECT_EQ(dis.size(), 2u);  // "" and absent are skipped
}

TEST_F(JsonManagerTest, SceneIndexesOfInteractionsMusicAndPapers) {
  JsonManager& m = loaded();
  // The key is a scene id and the values are the ids of its rows, here 1 and 3 for scene 201.
  EXPECT_EQ(m.scInteractionTable()->sceneIdIndexDic.at(201), (std::vector<int>{1, 3}));
  EXPECT_EQ(m.scInteractionTable()->sceneIdIndexDic.at(202), (std::vector<int>{2}));
  EXPECT_EQ(m.sceneAudioTable()->sceneAudioDic.at(201), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m.paperTable()->scenePaperDic.at(301), (std::vector<int>{1, 2}));
  EXPECT_EQ(m.paperTable()->scenePaperDic.at(302), (std::vector<int>{3}));
}

// A bad cell of the index map (`destory`) is named like a bad cell the reading meets: the table,
// its file, the row and the key; the load fails and the tables held before stay.
TEST_F(JsonManagerTest, ABadIndexMapCellIsNamedLikeAnyCellAndKeepsTheTablesHeldBefore) {
  JsonManager& m = loaded();
  // Kept to show by address that a failed load does not put new tables in place.
  ChapterTable* before = m.chapterTable();
  struct Case {
    const char* rows;
    const char* place;
  } cases[] = {
      {R"([{"index":450,"destory":""},{"index":"x","destory":"4501"}])", "SceneTable (Scene.json): row 2, key \"index\": "},
      {R"([{"index":450,"destory":""},{"index":451,"destory":"x"}])", "SceneTable (Scene.json): row 2, key \"destory\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    texts.set("Scene", c.rows);
    try {
      m.LoadJson();
      // Does not end the test, so the checks after the catch still run for this case.
      ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
      // rfind from position 0 finds the text only at the very start, so the message has to begin
      // with the table, file, row and key. Rows are counted from 1.
      EXPECT_EQ(std::string(e.what()).rfind(c.place, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"x\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(m.chapterTable(), before);
    // The index from the first good load must survive as well, not just the table pointers.
    EXPECT_EQ(m.sceneTable()->sceneTableDis.count(4501), 1u);
  }
}

TEST_F(JsonManagerTest, RowsHeldAcrossAReloadStayValid) {
  JsonManager& m = loaded();
  // References and pointers are taken before the reload on purpose: game code may hold a row while
  // the tables are replaced.
  const ChapterData& old = m.chapterTable()->GetData(1);
  const SceneData& oldScene = m.sceneTable()->GetData(201);
  ChapterTable* oldTable = m.chapterTable();

  texts.set("chapter", R"([{"index":1,"firstTip":77,"ending":"New"}])");
  m.LoadJson();
  // Comparing addresses is meaningful because the old table still exists, so the new one cannot
  // have been given its place in memory.
  EXPECT_NE(m.chapterTable(), oldTable);
  EXPECT_EQ(m.chapterTable()->GetData(1).firstTip, 77);
  // The replaced table and its rows are still alive (the sanitizer build checks the reads).
  EXPECT_EQ(old.firstTip, 10);
  EXPECT_EQ(old.ending, "ChapterEnd1");
  EXPECT_EQ(oldScene.audio, "BGM-201");
  EXPECT_EQ(oldTable->GetData(2).firstTip, 20);
}

TEST_F(JsonManagerTest, MusicIsTheFirstApplyingRowElseTheScenesOwn) {
  JsonManager& m = loaded();
  SceneAudioTable& audio = *m.sceneAudioTable();
  const SceneData& s201 = m.sceneTable()->GetData(201);
  const SceneData& s202 = m.sceneTable()->GetData(202);
  const SceneData& s450 = m.sceneTable()->GetData(450);
  std::set<int> done;
  // Stands in for the save's task query, so each step can choose its finished tasks by changing
  // done.
  auto finished = [&](int t) { return done.count(t) > 0; };

  // Row 1 needs 10; row 2 ("0" = no condition) applies while 11 is not finished.
  EXPECT_EQ(audio.ChooseAudio(s201, finished), "A-not-11");
  done = {10};
  EXPECT_EQ(audio.ChooseAudio(s201, finished), "A-needs-10");  // both apply: the earlier row
  done = {11};
  // Row 1 lacks task 10 and row 2 is ruled out by task 11, which leaves the third row.
  EXPECT_EQ(audio.ChooseAudio(s201, finished), "A-always");
  // Scene 202: all of 12 and 13 or nothing.
  done = {12};
  // Task 12 alone does not satisfy the row, so the scene's own music is used.
  EXPECT_EQ(audio.ChooseAudio(s202, finished), "BGM-202");
  done = {12, 13};
  EXPECT_EQ(audio.ChooseAudio(s202, finished), "B-12-and-13");
  // A scene without rows.
  EXPECT_EQ(audio.ChooseAudio(s450, finished), "");
}

TEST_F(JsonManagerTest, FirstAndNextHintOfAChain) {
  JsonManager& m = loaded();
  TipTable& tips = *m.tipTable();
  std::set<int> done;
  auto finished = [&](int t) { return done.count(t) > 0; };

  // The chain runs 10, 11, 12. The search starts at the given hint itself and stops at the first
  // unfinished one.
  EXPECT_EQ(tips.findFirstTipsIndex(10, finished), 10);
  done = {10, 11};
  EXPECT_EQ(tips.findFirstTipsIndex(10, finished), 12);
  done = {10, 11, 12};
  EXPECT_EQ(tips.findFirstTipsIndex(10, finished), 12);  // all finished: the last, not -1
  EXPECT_EQ(tips.FindNextTipsIndex(12, finished), -1);
  done = {11};
  // This search starts after the given hint, so it does not matter that 10 is unfinished. It skips
  // 11, which is done, and returns 12; with no hint left it gives -1.
  EXPECT_EQ(tips.FindNextTipsIndex(10, finished), 12);
  done = {};
  EXPECT_EQ(tips.FindNextTipsIndex(10, finished), 11);
  EXPECT_THROW(tips.FindNextTipsIndex(99, finished), MissingRowError);
}

TEST_F(JsonManagerTest, HintQueriesReadTheCurrentSaveWithItsPendingHints) {
  JsonManager& m = loaded();
  GameData saved;
  saved.chapterId = 1;
  saved.finishTips = {10};
  SaveManager::currentData = saved;
  GameDataManager::Instance()->tempPrompts = {11};  // finished since the last save
  // No start id is passed: chapter 1 begins its chain at hint 10. That one is saved as finished
  // and 11 is pending, so 12 is the first one open.
  EXPECT_EQ(m.tipTable()->findFirstTipsIndex(), 12);
  EXPECT_EQ(m.tipTable()->FindNextTipsIndex(10), 12);
  SaveManager::currentData.chapterId = 2;
  SaveManager::currentData.finishTips = {};
  GameDataManager::Instance()->tempPrompts.clear();
  EXPECT_EQ(m.tipTable()->findFirstTipsIndex(), 20);
  // The current save is shared state, so it is put back to an empty one for the tests that follow.
  SaveManager::currentData = GameData{};
}

TEST_F(JsonManagerTest, AHintChainThatLoopsStopsWithAnError) {
  JsonManager& m = loaded();
  TipTable& tips = *m.tipTable();
  engine::LogCapture logs;
  Utils::SetLogType(LogType::All);
  // With every hint finished the walk finds nowhere to stop, so only its own loop check can end
  // it.
  auto all = [](int) { return true; };
  // 20 -> 21 -> 20 ...
  const int first = tips.findFirstTipsIndex(20, all);
  EXPECT_TRUE(first == 20 || first == 21);
  EXPECT_EQ(tips.FindNextTipsIndex(20, all), -1);
  // One error from each of the two searches.
  EXPECT_EQ(logs.count(engine::LogLevel::Error), 2u);
  Utils::SetLogType(LogType::Log);
}

TEST_F(JsonManagerTest, BookPagesOfOneBook) {
  JsonManager& m = loaded();
  const auto pages = m.bookTable()->GetBookData(1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].index, 1);  // file order; the book scene sorts by page
  EXPECT_EQ(pages[1].index, 3);
  // An unknown book gives an empty list, whereas an unknown hint id throws.
  EXPECT_TRUE(m.bookTable()->GetBookData(9).empty());
}

}  // namespace
