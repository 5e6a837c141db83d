/*
 * Checks how table texts become typed rows and how a table hands those rows out. The first half
 * calls ReadJsonRows directly and fixes the rules for matching keys, converting values and
 * reporting bad text. The second half goes through table objects, which ask for their text at the
 * first use, keep the rows, and look one up by id. Bad text gives a TableReadError and an absent
 * id a MissingRowError, both of which name the table.
 */
#include <gtest/gtest.h>

#include "core/tables/CardTable.h"
#include "core/tables/ChapterTable.h"
#include "core/tables/DialogueTable.h"
#include "core/tables/FunctionTable.h"
#include "core/tables/LanguageTable.h"
#include "core/tables/SceneItemTable.h"
#include "core/tables/TipTable.h"
#include "support/game/TableTexts.h"

namespace {

TEST(JsonRows, KeysMatchExactlyThenIgnoringCaseAndValuesConvert) {
  // The key "Next" still fills the field next, the text "7" becomes a number, 101 becomes a text,
  // and the unknown key zzz is passed over.
  const auto rows = ReadJsonRows<FunctionData>(R"([{"index":"7","para1":101,"Next":3,"zzz":1}])", "FunctionTable");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].index, 7);
  EXPECT_EQ(rows[0].para1, "101");
  EXPECT_EQ(rows[0].next, 3);
  EXPECT_EQ(rows[0].audio1, "");  // absent: default
  EXPECT_EQ(rows[0].function, 0);
}

TEST(JsonRows, TextsTakeNumbersAsWritten) {
  const auto rows = ReadJsonRows<FunctionData>(
      R"([{"index":1,"para1":1.50,"para2":-0.0,"para3":1e5,"para4":2147483648123,"audio1":true,"audio2":null}])",
      "FunctionTable");
  ASSERT_EQ(rows.size(), 1u);
  // The digits are kept as they stand in the file. Going through a floating-point number would
  // turn 1.50 into 1.5, and para4 is too large for a 32-bit integer.
  EXPECT_EQ(rows[0].para1, "1.50");
  EXPECT_EQ(rows[0].para2, "-0.0");
  EXPECT_EQ(rows[0].para3, "1e5");
  EXPECT_EQ(rows[0].para4, "2147483648123");
  EXPECT_EQ(rows[0].audio1, "True");
  EXPECT_EQ(rows[0].audio2, "");
}

TEST(JsonRows, NumberFieldsTakeNumbersAndNumericTexts) {
  const auto rows = ReadJsonRows<SceneItemData>(
      R"([{"index":3.0,"scene":" -12 ","time1":"1.5","time2":2,"task1":-1,"enable":"+4"}])", "SceneItemTable");
  ASSERT_EQ(rows.size(), 1u);
  // 3.0 is taken as an integer because nothing follows the point; 2.5 is refused further down.
  // Spaces around the number and a leading plus sign are allowed in texts.
  EXPECT_EQ(rows[0].index, 3);
  EXPECT_EQ(rows[0].scene, -12);
  EXPECT_FLOAT_EQ(rows[0].time1, 1.5f);
  EXPECT_FLOAT_EQ(rows[0].time2, 2.0f);
  EXPECT_EQ(rows[0].task1, -1);
  EXPECT_EQ(rows[0].enable, 4);
}

TEST(JsonRows, BooleansAndIntegerArrays) {
  const auto tips = ReadJsonRows<TipData>(
      R"([{"index":1,"isfinish":true},{"index":2,"isfinish":"False"},{"index":3,"isfinish":1},{"index":4}])",
      "TipTable");
  ASSERT_EQ(tips.size(), 4u);
  EXPECT_TRUE(tips[0].isfinish);
  EXPECT_FALSE(tips[1].isfinish);
  EXPECT_TRUE(tips[2].isfinish);
  EXPECT_FALSE(tips[3].isfinish);

  const auto lines = ReadJsonRows<DialogueData>(
      R"([{"index":1,"branch":[]},{"index":2},{"index":3,"branch":[4,"5",-6]},{"index":4,"branch":null}])",
      "DialogueTable");
  ASSERT_EQ(lines.size(), 4u);
  // An empty list and no list are different results: [] gives a list without entries, while an
  // absent key or null gives no value at all.
  EXPECT_EQ(lines[0].branch, (IntList{std::vector<int>{}}));
  EXPECT_FALSE(lines[1].branch.has_value());
  EXPECT_EQ(lines[2].branch, (IntList{std::vector<int>{4, 5, -6}}));
  EXPECT_FALSE(lines[3].branch.has_value());
  // The row names no icon, so the path ends in the default 0.
  EXPECT_EQ(lines[2].IconPath(), "Sprites/portrait/0");
}

TEST(JsonRows, UnknownKeysAreSkippedWhateverTheyHold) {
  const auto rows = ReadJsonRows<LanguageData>(
      "\xEF\xBB\xBF"  // a byte-order mark is allowed
      R"([{"index":1,"extra":{"a":[1,{"b":[2,3]}],"c":null},"cn":"甲","more":[[1],[2]]},{"index":2,"cn":"乙"}])",
      "LanguageTable");
  ASSERT_EQ(rows.size(), 2u);
  // The skipped objects and arrays are nested, so the reader has to find their real end before it
  // can reach cn or the next row.
  EXPECT_EQ(rows[0].cn, "甲");
  EXPECT_EQ(rows[1].cn, "乙");
}

TEST(JsonRows, MalformedTextsAreReadErrors) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Unlike a text field, an integer field refuses an empty text, null and true. 2147483648 is one
  // more than a 32-bit int can hold. Faults in a row are named by its number counted from 1, and a
  // text that is cut short or goes on after the array is reported as bad JSON.
  const Case cases[] = {
      {R"([{"index":""}])", "index"},
      {R"([{"index":null}])", "index"},
      {R"([{"index":true}])", "index"},
      {R"([{"index":2.5}])", "index"},
      {R"([{"index":2147483648}])", "index"},
      {R"([{"index":"x1"}])", "index"},
      {R"([{"index":1,"value":{}}])", "value"},
      {R"([{"index":1,"type":[1]}])", "type"},
      {R"([1])", "row 1"},
      {R"([{"index":1},[]])", "row 2"},
      {R"({"index":1})", "array"},
      {R"("text")", "array"},
      {R"([{"index":1})", "JSON"},
      {R"([{"index":1}] trailing)", "JSON"},
      {"", "JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadJsonRows<CardData>(c.text, "CardTable");
      ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
      EXPECT_NE(std::string(e.what()).find("CardTable"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // An integer array's elements follow the integer rules.
  EXPECT_THROW(ReadJsonRows<DialogueData>(R"([{"index":1,"branch":[1,"x"]}])", "DialogueTable"), TableReadError);
  // An element must itself be an integer, so a nested array is refused, and so is a bare 5 in
  // place of the array below.
  EXPECT_THROW(ReadJsonRows<DialogueData>(R"([{"index":1,"branch":[[1]]}])", "DialogueTable"), TableReadError);
  EXPECT_THROW(ReadJsonRows<DialogueData>(R"([{"index":1,"branch":5}])", "DialogueTable"), TableReadError);
}

// A table text may come from a server: an error quotes at most the start of the bad text.
TEST(JsonRows, AHugeBadCellIsQuotedByItsStartAndLength) {
  const std::string huge(1 << 20, 'x');
  // The first text is valid JSON with a bad integer of 1048576 characters. The second never closes
  // its string, so the error comes from the parser instead, and both paths must shorten the quote.
  for (const std::string& text : {R"([{"index":")" + huge + R"("}])", R"([{"index":1,"name":")" + huge}) {
    try {
      ReadJsonRows<CardData>(text, "CardTable");
      ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
      EXPECT_LT(std::string(e.what()).size(), 1000u);
      // The length is given in bytes, so a reader can tell that the quoted text was cut.
      EXPECT_NE(std::string(e.what()).find(" bytes)"), std::string::npos) << e.what();
    }
  }
}

class JsonTableTest : public ::testing::Test {
 protected:
  test::TableTexts texts;
};

TEST_F(JsonTableTest, RowsAreReadOnFirstUseAndOnlyOnce) {
  texts.set("chapter", R"([{"index":1,"firstTip":10},{"index":2,"firstTip":20},{"index":2,"firstTip":99}])");
  ChapterTable table;
  // Building the table asks for nothing; the first GetData does.
  EXPECT_TRUE(texts.requests().empty());
  EXPECT_EQ(table.GetData(2).firstTip, 20);  // the earlier of two rows with one id
  EXPECT_EQ(table.GetData(1).firstTip, 10);
  // The duplicate with id 2 stays in the full list even though the lookup never returns it.
  EXPECT_EQ(table.Datas().size(), 3u);
  EXPECT_EQ(texts.requests(), (std::vector<std::string>{"chapter"}));
}

TEST_F(JsonTableTest, AMissingRowNamesTheTableAndTheId) {
  texts.set("chapter", R"([{"index":1}])");
  ChapterTable table;
  try {
    table.GetData(0);
    FAIL() << "no error";
  } catch (const MissingRowError& e) {
    // The message uses the name of the table type, not the name of its text, which for CardTable
    // is game010.
    EXPECT_STREQ(e.what(), "ChapterTable未正确配置index0");
  }
  texts.set("game010", "[]");
  CardTable empty;
  // An empty array is a valid table, so reading it succeeds and only the lookup of a row fails.
  EXPECT_TRUE(empty.Datas().empty());
  EXPECT_THROW(empty.GetData(1), MissingRowError);
  try {
    // Caught below as a ContentError, so callers can handle a missing row through that more
    // general type.
    empty.GetData(-3);
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "CardTable未正确配置index-3");
  }
}

TEST_F(JsonTableTest, AFailedReadIsTriedAgainAtTheNextUse) {
  texts.set("SI-Function", R"([{"index":""}])");
  FunctionTable table;
  EXPECT_THROW(table.GetData(1), TableReadError);
  // A failed read must not mark the table as read, or the corrected text would never be asked for.
  // The two requests at the end show the second attempt.
  EXPECT_FALSE(table.IsRead());
  texts.set("SI-Function", R"([{"index":1,"next":2}])");
  EXPECT_EQ(table.GetData(1).next, 2);
  EXPECT_EQ(texts.requests(), (std::vector<std::string>{"SI-Function", "SI-Function"}));
}

TEST_F(JsonTableTest, AMissingTextIsAReadError) {
  LanguageTable table;
  try {
    // No text was set for this table, and the error has to say which one was wanted.
    table.Datas();
    FAIL() << "no error";
  } catch (const TableReadError& e) {
    EXPECT_NE(std::string(e.what()).find("language"), std::string::npos);
  }
  EXPECT_EQ(texts.requests(), (std::vector<std::string>{"language"}));
}

}  // namespace
