// The command framework: the factory's table of kinds, cell readers, the default wait between
// commands and the nesting of a chain, and when a command counts as busy.
#include <gtest/gtest.h>

#include <typeindex>

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "story/FunctionFactory.h"
#include "story/FunctionParams.h"
#include "story/commands/FunctionActiveItem.h"
#include "story/commands/FunctionAnimation.h"
#include "story/commands/FunctionAudio.h"
#include "story/commands/FunctionChapterEnd.h"
#include "story/commands/FunctionColor.h"
#include "story/commands/FunctionConditionJudge.h"
#include "story/commands/FunctionDelay.h"
#include "story/commands/FunctionDeleteItem.h"
#include "story/commands/FunctionDialogue.h"
#include "story/commands/FunctionGameViev.h"
#include "story/commands/FunctionGetItem.h"
#include "story/commands/FunctionGorogoa.h"
#include "story/commands/FunctionGorogoaDialogue.h"
#include "story/commands/FunctionGorogoaGuide.h"
#include "story/commands/FunctionGuide.h"
#include "story/commands/FunctionInactiveItem.h"
#include "story/commands/FunctionMiniGame.h"
#include "story/commands/FunctionMove.h"
#include "story/commands/FunctionNearScene.h"
#include "story/commands/FunctionNearSceneLoad.h"
#include "story/commands/FunctionNoSave.h"
#include "story/commands/FunctionOS.h"
#include "story/commands/FunctionOpenIOSComment.h"
#include "story/commands/FunctionPreLoadScenePanel.h"
#include "story/commands/FunctionReturn.h"
#include "story/commands/FunctionSceneLoad.h"
#include "story/commands/FunctionScreenFade.h"
#include "story/commands/FunctionShowInnerAD.h"
#include "story/commands/FunctionShowInnerADTip.h"
#include "story/commands/FunctionStory.h"
#include "story/commands/FunctionTask.h"
#include "story/commands/FunctionTip.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "tests/story/ChainFixture.h"

namespace {

using storytest::Lines;

class Framework : public storytest::ChainFixture {};

// Rows are numbered kind * 10, for example 1010 for kind 101, so mixing up the row index and the
// kind would fail the checks. A new kind needs an entry here to be covered.
TEST_F(Framework, TheFactoryBuildsTheClassOfEachKind) {
  const std::vector<std::pair<int, std::type_index>> kinds = {
      {101, typeid(FunctionAnimation)},    {102, typeid(FunctionDialogue)},        {103, typeid(FunctionTip)},
      {104, typeid(FunctionStory)},        {105, typeid(FunctionTask)},            {106, typeid(FunctionAudio)},
      {107, typeid(FunctionDelay)},        {108, typeid(FunctionGuide)},           {109, typeid(FunctionChapterEnd)},
      {110, typeid(FunctionNoSave)},       {111, typeid(FunctionGetItem)},         {112, typeid(FunctionDeleteItem)},
      {113, typeid(FunctionOS)},           {121, typeid(FunctionActiveItem)},      {122, typeid(FunctionInactiveItem)},
      {123, typeid(FunctionConditionJudge)}, {131, typeid(FunctionSceneLoad)},     {132, typeid(FunctionNearScene)},
      {133, typeid(FunctionMiniGame)},     {134, typeid(FunctionMove)},            {135, typeid(FunctionNearSceneLoad)},
      {136, typeid(FunctionPreLoadScenePanel)}, {137, typeid(FunctionScreenFade)}, {141, typeid(FunctionColor)},
      {142, typeid(FunctionReturn)},       {143, typeid(FunctionGameViev)},        {144, typeid(FunctionGorogoaDialogue)},
      {145, typeid(FunctionGorogoa)},      {146, typeid(FunctionGorogoaGuide)},    {147, typeid(FunctionOpenIOSComment)},
      {148, typeid(FunctionShowInnerADTip)}, {149, typeid(FunctionShowInnerAD)}};
  std::string rows = "[";
  for (const auto& [kind, type] : kinds) {
    // The string starts as "[", so a size above 1 means a row is already there and a comma is
    // needed. The four parameter cells hold "1" because a numeric cell left empty can throw while
    // it is read.
    rows += std::string(rows.size() > 1 ? "," : "") + R"({"index":)" + std::to_string(kind * 10) + R"(,"function":)" +
            std::to_string(kind) + R"(,"para1":"1","para2":"1","para3":"1","para4":"1","next":5,"audio1":"a","audio2":"b"})";
  }
  table("SI-Function", rows + "]");
  loadTables();
  for (const auto& [kind, type] : kinds) {
    std::unique_ptr<FunctionBase> f = FunctionFactory::CreateFunction(kind * 10);
    ASSERT_NE(f, nullptr) << kind;
    // Dereferencing the base pointer makes typeid give the class actually built, not FunctionBase.
    // The exact class is compared, so a subclass would not pass.
    EXPECT_EQ(std::type_index(typeid(*f)), type) << kind;
    EXPECT_EQ(f->type, kind);
    EXPECT_EQ(f->index, kind * 10);
    EXPECT_EQ(f->next, 5);
    EXPECT_EQ(f->audio1, "a");
    EXPECT_EQ(f->audio2, "b");
  }
}

// Both cases return null, but only the missing row leaves an error. Kind 150 is one past the
// highest kind in the table above, so its row exists and just has no class. Callers must therefore
// test for null and not rely on the log.
TEST_F(Framework, AMissingRowIsLoggedAndAnUnknownKindIsNot) {
  table("SI-Function", R"([{"index":1,"function":150},{"index":2,"function":107,"para1":"0.1","next":9999}])");
  loadTables();
  engine::LogCapture log;
  EXPECT_EQ(FunctionFactory::CreateFunction(9999), nullptr);
  EXPECT_TRUE(log.contains("未正确配置方法id9999", engine::LogLevel::Error));
  log.clear();
  EXPECT_EQ(FunctionFactory::CreateFunction(1), nullptr);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);

  // A next that names a missing row ends the chain in the normal way: the finish is still reported
  // for the starting row 2, and nothing is left running.
  start(2);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.last(CustomType::Finish_Func)->args, "2");
  EXPECT_TRUE(idle());
}

// The sounds start at 0, 0.1 and 0.2 s. Row 4 has an empty sound name and plays nothing, yet it
// still takes its tenth, which moves the finish to 0.4 s. Row 1 is the sole row reported as
// finished, after the nested rows are done.
TEST_F(Framework, EachCommandWaitsOneTenthAndEndsOnlyAfterTheOnesItRan) {
  table("SI-Function", R"([
    {"index":1,"function":106,"audio1":"a","next":2},
    {"index":2,"function":106,"audio1":"b","next":3},
    {"index":3,"function":106,"audio1":"c","next":4},
    {"index":4,"function":106,"audio1":""}])");
  loadTables();
  // The save is placed in a chapter so that the absence of Save_Data can be checked for a chain of
  // sounds alone.
  SaveManager::currentData.chapterId = 2;
  avg()->fType = FunctionType::Delay;
  start(1);
  ASSERT_TRUE(runChains());
  // Save_Data is in the filter although none is expected; a save would appear as an extra line and
  // break the comparison. The filter also fixes the order, with the finish after the last sound.
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound, CustomType::Save_Data, CustomType::Finish_Func}),
            (Lines{"Play_EffectSound \"a\"", "Play_EffectSound \"b\"", "Play_EffectSound \"c\"", "Finish_Func 1"}));
  EXPECT_NEAR(timeOf("Play_EffectSound \"a\""), 0.0, 1e-6);
  EXPECT_NEAR(timeOf("Play_EffectSound \"b\""), 0.1, 0.01);
  EXPECT_NEAR(timeOf("Play_EffectSound \"c\""), 0.2, 0.01);
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 0.4, 0.01);
  EXPECT_EQ(avg()->fType, FunctionType::Delay);
}

// The delay is in para1 for kind 107 and in para4 for the scene kinds. Kinds 133 and 142 leave
// bFunctionOver true while they wait; kind 131, although it changes the scene too, counts as busy
// like a plain delay.
TEST_F(Framework, ACommandIsBusyWhileItWorksAndTheSceneCommandsAcceptTapsDuringTheirDelay) {
  table("SI-Function", R"([
    {"index":1,"function":107,"para1":"0.5"},
    {"index":2,"function":133,"para1":"103","para2":"0","para3":"","para4":"0.5"},
    {"index":3,"function":142,"para2":"0","para3":"","para4":"0.5"},
    {"index":4,"function":131,"para1":"201","para2":"0","para3":"","para4":"0.5"}])");
  table("Scene", R"([{"index":101,"path":"Street","type":0,"parent":0},{"index":103,"path":"Lock","type":2,"parent":101},
                     {"index":201,"path":"Hall","type":0,"parent":0}])");
  table("MiniGame", R"([{"index":103}])");
  loadTables();
  // The street is the scene the player starts in, so its panel stays active. The lock and the hall
  // start hidden, ready to be opened by rows 2 and 4.
  addRootPanel(101);
  addChildPanel<MiniGameBase>(103)->setActive(false);
  addRootPanel(201)->setActive(false);
  avg()->currentSceneId = 101;
  struct Case {
    int row;
    bool overDuringDelay;
  };
  // The cases share one world and run in this order, so each begins in the scene the one before it
  // left. Reordering them changes what the return in row 3 starts from.
  for (Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
    trace.clear();
    start(c.row);
    // A sample at 0.2 s falls well inside the 0.5 s delay, so the flag is read while the command
    // is still waiting.
    runFor(0.2);
    EXPECT_EQ(avg()->bFunctionOver, c.overDuringDelay) << c.row;
    ASSERT_TRUE(runChains()) << c.row;
    EXPECT_TRUE(avg()->bFunctionOver) << c.row;
    runFor(0.2);  // the scene's own show function, if any
  }
}

// These cells have a fallback instead of an error. A cover colour needs exactly three numbers and
// is always opaque; two parts, four parts or letters give black. Fade times need exactly two
// numbers, otherwise both become 0.
TEST(FunctionParams, TransitionCells) {
  struct ColorCase {
    const char* cell;
    engine::Color color;
  };
  const engine::Color black{0, 0, 0, 1};
  for (ColorCase c : {ColorCase{"0", black}, ColorCase{"1,1,1", {1, 1, 1, 1}}, ColorCase{"1,1", black},
                      ColorCase{"", black}, ColorCase{"1,1,1,0.5", black}, ColorCase{"a,b,c", black},
                      ColorCase{"0.5,0.25,0", {0.5f, 0.25f, 0, 1}}}) {
    engine::Color got = SceneTransition::CoverColor(c.cell);
    EXPECT_EQ(got.r, c.color.r) << c.cell;
    EXPECT_EQ(got.g, c.color.g) << c.cell;
    EXPECT_EQ(got.b, c.color.b) << c.cell;
    EXPECT_EQ(got.a, c.color.a) << c.cell;
  }
  struct FadeCase {
    const char* cell;
    float in, out;
  };
  for (FadeCase c : {FadeCase{"", 0, 0}, FadeCase{"1,2", 1, 2}, FadeCase{"1", 0, 0}, FadeCase{"1,2,3", 0, 0},
                     FadeCase{"x,1", 0, 0}, FadeCase{"0.5,0", 0.5f, 0}}) {
    // Starting from -1, which no case expects, shows that both outputs are written even when the
    // cell cannot be used. For "x,1" the valid second number is dropped as well, so the result is
    // 0 and 0, not 0 and 1.
    float in = -1, out = -1;
    SceneTransition::FadeTimes(c.cell, in, out);
    EXPECT_EQ(in, c.in) << c.cell;
    EXPECT_EQ(out, c.out) << c.cell;
  }
  FunctionData row;
  // Unlike the colour and fade cells, para4 has no fallback: an empty cell throws, so a scene row
  // must always give it, with "0" for no delay.
  row.para4 = "";
  EXPECT_THROW(SceneTransition::Parse(row), FormatError);
}

// Length is counted in UTF-16 units, not bytes or characters: the three Chinese characters are
// nine bytes but 3 units, and the four-byte emoji needs a surrogate pair, so 2. Bytes that do not
// form a character count one each: "a", 0xFF and "z" make 3, and a three-byte sequence cut to two
// bytes makes 2.
TEST(FunctionParams, TextLengthInUtf16Units) {
  struct Case {
    const char* text;
    int units;
  };
  for (Case c : {Case{"", 0}, Case{"abc", 3}, Case{"甲乙丙", 3}, Case{"\xF0\x9F\x98\x80", 2}, Case{"a\xFFz", 3},
                 Case{"\xE7\x94", 2}}) {
    EXPECT_EQ(FunctionParams::Utf16Length(c.text), c.units) << c.text;
  }
}

TEST(FunctionParams, ListCells) {
  // An empty cell means no list at all, which is kept apart from "0", a list holding the id 0.
  // Callers have to check for the missing value before reading the list.
  EXPECT_EQ(FunctionParams::IdList(""), std::nullopt);
  EXPECT_EQ(FunctionParams::IdList("0"), (IntList{{0}}));
  EXPECT_EQ(FunctionParams::IdList("3, 4"), (IntList{{3, 4}}));
  // An empty element inside a list of ids is an error, while the list of names below skips it:
  // "Keep,,Lamp" gives two names.
  EXPECT_THROW(FunctionParams::IdList("3,,4"), FormatError);
  // An empty single id reads as 0 and surrounding spaces are ignored, but the whole cell must be a
  // number, so "7a" throws instead of giving 7. Number is stricter on the empty cell and throws
  // there too.
  EXPECT_EQ(FunctionParams::Id(""), 0);
  EXPECT_EQ(FunctionParams::Id(" 7 "), 7);
  EXPECT_THROW(FunctionParams::Id("7a"), FormatError);
  EXPECT_THROW(FunctionParams::Number(""), FormatError);
  EXPECT_EQ(FunctionParams::Names(""), (std::vector<std::string>{}));
  EXPECT_EQ(FunctionParams::Names("Keep,,Lamp"), (std::vector<std::string>{"Keep", "Lamp"}));
}

}  // namespace
