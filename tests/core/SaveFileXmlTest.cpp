// The save file's XML form: the shape a general object serializer gives GameData, and the forms of
// such files the reader has to take.
#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "support/game/TableTexts.h"
#include "tests/core/SaveTestEnv.h"

namespace {

using test::SaveTestEnv;

// The element names of the file in the order they are written, odd spellings included: a save is
// read by these names, so correcting one would lose the field from existing saves. The list is
// compared with all children of the root, so a field added to the save has to be added here at its
// place.
const std::vector<std::string> kFieldOrder = {
    "beginningAnimation", "sceneItemfirstFunction", "scenePanels", "scendIDs", "finishTask", "finishTips",
    "unlockTips", "unlockItemTips", "bagList", "freeTimes", "freeTimesCD", "chapterId", "sceneId", "season",
    "seaons_list", "drum", "baGuaGameType", "puzzleGameType", "BaGuaGameTwoId", "GorogoaGameId", "TangramGameId",
    "currentChapterFinish", "reserveList1", "reserveList2"};

std::vector<std::string> childNames(pugi::xml_node node) {
  std::vector<std::string> names;
  for (pugi::xml_node c : node.children()) {
    // Text between elements is passed over, so indentation does not count as a child.
    if (c.type() == pugi::node_element) names.push_back(c.name());
  }
  return names;
}

SceneObjectVO sceneObject(std::string name, std::string path, engine::Vec3 pos, engine::Quat rot, engine::Color colour) {
  SceneObjectVO vo;
  vo.name = std::move(name);
  vo.path = std::move(path);
  vo.position = pos;
  vo.rotation = rot;
  // Fixed at 1. The name and path always hold a value here; tests that need an object without them
  // build it directly.
  vo.scale = {1, 1, 1};
  vo.color = colour;
  return vo;
}

std::string readFixture(const std::string& relative) {
  auto text = engine::realFileSystem().readAll(test::fixturePath(relative));
  // A missing fixture is reported here, and the caller goes on with an empty text, which the
  // reader then refuses as well.
  EXPECT_TRUE(text.ok()) << text.error();
  return text ? *text : std::string();
}

// A document with the two namespaces and the given children of GameData.
std::string doc(const std::string& body) {
  // Binds the prefixes xsi and xsd, so the children given can use them. They are inserted as they
  // are and must already be escaped.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<GameData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">" +
         body + "</GameData>";
}

// Uses the save environment for its fixed clock, on which the advert moment in the reserve list
// depends.
class SaveFileXml : public SaveTestEnv {};

TEST_F(SaveFileXml, WrittenSaveHasTheSerializerShapeAndReadsBackEqual) {
  GameData save(true);
  save.chapterId = 2;
  save.finishTask = {101, 102};
  save.scendIDs = {201};
  // One scene with two objects, so that both levels of the nested list are written. scendIDs has
  // one entry for it, matching the one panel list.
  save.scenePanels.push_back({sceneObject("Panel", "Panel", {1.5f, -2, 0}, {0, 0, 0.38268343f, 0.9238795f}, {0.68f, 0, 0, 1}),
                              sceneObject("A", "Panel/A", {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0})});
  // Puts the present moment of the test clock into the first slot of reserveList1.
  save.SetADLastWatch();

  const std::string xml = GameDataToXml(save);
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(xml.c_str()));
  pugi::xml_node root = parsed.document_element();
  EXPECT_STREQ(root.name(), "GameData");
  EXPECT_STREQ(root.attribute("xmlns:xsi").value(), "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_STREQ(root.attribute("xmlns:xsd").value(), "http://www.w3.org/2001/XMLSchema");
  EXPECT_EQ(childNames(root), kFieldOrder);  // field order, and no endingAnimation

  // Enumerators are written by name and not by number, and again the spelling in the code is the
  // spelling in the file.
  EXPECT_STREQ(root.child("drum").text().get(), "THRICE");
  EXPECT_STREQ(root.child("baGuaGameType").text().get(), "gameOne");
  EXPECT_STREQ(root.child("puzzleGameType").text().get(), "gmaeOne");
  EXPECT_EQ(childNames(root.child("finishTask")), (std::vector<std::string>{"int", "int"}));
  EXPECT_STREQ(root.child("finishTask").first_child().text().get(), "101");
  // An empty list still has its element, as the order check above requires, but with nothing in
  // it.
  EXPECT_TRUE(root.child("finishTips").empty() || !root.child("finishTips").first_child());

  pugi::xml_node first = root.child("scenePanels").child("ArrayOfSceneObjectVO").child("SceneObjectVO");
  EXPECT_EQ(childNames(first), (std::vector<std::string>{"name", "path", "position", "rotation", "scale", "color"}));
  EXPECT_EQ(childNames(first.child("position")), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(childNames(first.child("rotation")), (std::vector<std::string>{"x", "y", "z", "w"}));
  EXPECT_EQ(childNames(first.child("color")), (std::vector<std::string>{"r", "g", "b", "a"}));
  // Numbers are written in their shortest form: 1.5 and -2, without trailing zeros or a decimal
  // point that is not needed.
  EXPECT_STREQ(first.child("position").child("x").text().get(), "1.5");
  EXPECT_STREQ(first.child("position").child("y").text().get(), "-2");
  EXPECT_STREQ(first.child("color").child("r").text().get(), "0.68");

  int nil = 0;
  int dateTimes = 0;
  // Searches the whole document, not just one list. The 30 slots of reserveList1 are one moment
  // and 29 empty ones, and those are the counts expected below.
  for (pugi::xpath_node n : parsed.select_nodes("//anyType")) {
    if (std::string_view(n.node().attribute("xsi:nil").value()) == "true") ++nil;
    if (std::string_view(n.node().attribute("xsi:type").value()) == "xsd:dateTime") ++dateTimes;
  }
  EXPECT_EQ(nil, 29);
  EXPECT_EQ(dateTimes, 1);
  EXPECT_STREQ(root.child("reserveList1").first_child().text().get(), "2024-05-01T10:00:00+08:00");
  // reserveList2 holds 30 lists, which are elements of another name and so do not enter the counts
  // above.
  EXPECT_EQ(childNames(root.child("reserveList2")).size(), 30u);

  auto back = GameDataFromXml(xml);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, save);
}

// Compares the text itself, because a parser would hide what matters here: two spaces of
// indentation, the space in " />", and line ends without a carriage return.
TEST_F(SaveFileXml, NewGameMatchesTheDocumentedShape) {
  GameData save(true);
  save.chapterId = 2;
  save.scendIDs = {201};
  save.scenePanels.push_back({sceneObject("Panel", "Panel", {0, 1.5f, 0}, {0, 0, 0, 1}, {1, 1, 1, 1})});
  // Sets a fixed early date instead of the present moment. It has no zone, so it is written
  // without an offset, unlike the one from SetADLastWatch.
  save.InitADLastWatch();
  const std::string xml = GameDataToXml(save);
  const std::string expectedStart =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<GameData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
      "  <beginningAnimation />\n"
      "  <sceneItemfirstFunction />\n"
      "  <scenePanels>\n"
      "    <ArrayOfSceneObjectVO>\n"
      "      <SceneObjectVO>\n"
      "        <name>Panel</name>\n"
      "        <path>Panel</path>\n"
      "        <position>\n"
      "          <x>0</x>\n"
      "          <y>1.5</y>\n";
  // The start is compared at position 0, so a byte order mark or a different declaration would
  // fail as well.
  EXPECT_EQ(xml.substr(0, expectedStart.size()), expectedStart);
  // The fields are searched for as one run of text, which also checks that nothing is written
  // between them.
  EXPECT_NE(xml.find("  <freeTimes>0</freeTimes>\n  <freeTimesCD>180</freeTimesCD>\n  <chapterId>2</chapterId>\n"
                     "  <sceneId>0</sceneId>\n  <season>4</season>\n  <seaons_list>\n    <int>4</int>\n  </seaons_list>\n"
                     "  <drum>THRICE</drum>\n  <baGuaGameType>gameOne</baGuaGameType>\n"
                     "  <puzzleGameType>gmaeOne</puzzleGameType>\n  <BaGuaGameTwoId>-1</BaGuaGameTwoId>\n"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("  <reserveList1>\n    <anyType xsi:type=\"xsd:dateTime\">2023-09-26T00:00:00</anyType>\n"
                     "    <anyType xsi:nil=\"true\" />\n"),
            std::string::npos);
  // An empty inner list is written as an element closed at once and is not left out, so the number
  // of slots survives.
  EXPECT_NE(xml.find("  <reserveList2>\n    <ArrayOfAnyType />\n"), std::string::npos);
}

TEST_F(SaveFileXml, NamesAndPathsWithoutValueAreLeftOut) {
  GameData save;
  SceneObjectVO unnamed;  // no name, no path, no image
  save.scenePanels.push_back({unnamed});
  save.scendIDs = {5};
  const std::string xml = GameDataToXml(save);
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(xml.c_str()));
  pugi::xml_node vo = parsed.document_element().child("scenePanels").child("ArrayOfSceneObjectVO").child("SceneObjectVO");
  // Only the name and path may be absent. The position, rotation, scale and colour are plain
  // values and are written even when they were never set.
  EXPECT_EQ(childNames(vo), (std::vector<std::string>{"position", "rotation", "scale", "color"}));
  EXPECT_STREQ(vo.child("color").child("a").text().get(), "0");
  auto back = GameDataFromXml(xml);
  ASSERT_TRUE(back.ok());
  // An absent name must come back as no value and not as an empty string, or a save would change
  // merely by being read and written.
  EXPECT_FALSE(back->scenePanels.at(0).at(0).name.has_value());
  EXPECT_EQ(back->scenePanels.at(0).at(0).color, (engine::Color{0, 0, 0, 0}));
}

TEST_F(SaveFileXml, FloatsRoundTripExactlyIncludingSpecialValues) {
  // Chosen for the places where printing a float goes wrong: 0.1 and a third have no exact decimal
  // form, -0 has a sign that is easily lost, and the others are the largest finite value, the
  // smallest normal one, a subnormal one and both infinities.
  const std::vector<float> values = {0.1f, 1.0f / 3.0f, 1e-5f, -0.0f, 3.4028235e38f, 1.17549435e-38f, 7e-45f, 123456.789f,
                                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  GameData save;
  save.scendIDs = {1};
  std::vector<SceneObjectVO> list;
  for (float v : values) {
    SceneObjectVO vo;
    vo.position = {v, -v, v};
    list.push_back(vo);
  }
  SceneObjectVO notANumber;
  // Kept out of the list of values because NaN is not equal to itself and would fail the
  // comparison in the loop.
  notANumber.scale.x = std::numeric_limits<float>::quiet_NaN();
  list.push_back(notANumber);
  save.scenePanels.push_back(list);

  auto back = GameDataFromXml(GameDataToXml(save));
  ASSERT_TRUE(back.ok()) << back.error();
  for (size_t i = 0; i < values.size(); ++i) {
    const float got = back->scenePanels[0][i].position.x;
    // 0 and -0 compare as equal, so the sign has to be checked by itself.
    EXPECT_EQ(std::signbit(got), std::signbit(values[i])) << i;
    EXPECT_EQ(got, values[i]) << i;
  }
  EXPECT_TRUE(std::isnan(back->scenePanels[0].back().scale.x));
}

TEST_F(SaveFileXml, ReadsAHandWrittenFileInTheSerializersOwnStyle) {
  // BOM, CRLF line ends, xsd declared before xsi, "1E-05", INF/-INF/NaN, a dateTime with a 7-digit
  // fraction and an offset, another xsi:type kept, an unknown element, TangramGameId missing.
  auto read = GameDataFromXml(readFixture("save/serializer_style.xml"));
  ASSERT_TRUE(read.ok()) << read.error();
  const GameData& d = *read;
  EXPECT_EQ(d.beginningAnimation, (std::vector<int>{2, 3}));
  EXPECT_EQ(d.sceneItemfirstFunction, (std::vector<int>{10101}));
  // The field is not part of the file, so reading leaves it without a value.
  EXPECT_FALSE(d.endingAnimation.has_value());
  ASSERT_EQ(d.scenePanels.size(), 1u);
  ASSERT_EQ(d.scenePanels[0].size(), 2u);
  const SceneObjectVO& panel = d.scenePanels[0][0];
  EXPECT_EQ(panel.name, "Panel");
  EXPECT_EQ(panel.path, "Panel");
  EXPECT_EQ(panel.position, (engine::Vec3{1e-05f, -2.5f, 0}));
  EXPECT_EQ(panel.rotation, (engine::Quat{0, 0, 0.7071068f, 0.7071068f}));
  EXPECT_EQ(panel.color, (engine::Color{1, 0.5f, 0, 1}));
  const SceneObjectVO& lamp = d.scenePanels[0][1];
  EXPECT_EQ(lamp.path, "Panel/lamp");
  EXPECT_EQ(lamp.position.x, -325.0f);
  EXPECT_EQ(lamp.scale.x, std::numeric_limits<float>::infinity());
  EXPECT_EQ(lamp.scale.y, -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(lamp.scale.z));
  EXPECT_EQ(lamp.color, (engine::Color{0, 0, 0, 0}));  // no color element
  EXPECT_EQ(d.scendIDs, (std::vector<int>{301}));
  EXPECT_EQ(d.finishTask, (std::vector<int>{30101, 30102, 30105}));
  EXPECT_TRUE(d.finishTips.empty());
  EXPECT_EQ(d.unlockTips, (std::vector<int>{12}));
  EXPECT_EQ(d.bagList, (std::vector<int>{5, 7}));
  EXPECT_EQ(d.freeTimes, 2);
  EXPECT_EQ(d.freeTimesCD, 95);
  EXPECT_EQ(d.chapterId, 3);
  EXPECT_EQ(d.sceneId, 460);
  // The stored id stays 460 as read, while GetSceneId answers 405 for it. The raw field and the
  // method therefore must not be used in place of each other.
  EXPECT_EQ(d.GetSceneId(), 405);
  EXPECT_EQ(d.seaons_list, (std::vector<int>{4, 1}));
  EXPECT_EQ(d.drum, DRUM_NUM::END);
  EXPECT_EQ(d.baGuaGameType, BaGuaType::gameTwo);
  EXPECT_EQ(d.puzzleGameType, PuzzleGameType::gmaeTwo);
  EXPECT_EQ(d.BaGuaGameTwoId, 2);
  EXPECT_EQ(d.GorogoaGameId, 5);
  // Its element is missing from the file, which is no error and leaves the field at 0.
  EXPECT_EQ(d.TangramGameId, 0);
  EXPECT_EQ(d.currentChapterFinish, 1);

  ASSERT_EQ(d.reserveList1.size(), 30u);
  ASSERT_EQ(d.reserveList1[0].kind, ReserveValue::Kind::DateTime);
  const SaveDateTime& when = d.reserveList1[0].dateTime;
  // The fraction is held in units of a ten millionth of a second, so .1234567 becomes 1234567
  // ticks. Milliseconds would lose the last four digits when the save is written again.
  EXPECT_EQ((std::vector<int>{when.year, when.month, when.day, when.hour, when.minute, when.second, when.ticks}),
            (std::vector<int>{2024, 5, 1, 10, 11, 12, 1234567}));
  EXPECT_EQ(when.zone, SaveDateTime::Zone::Offset);
  // The offset is in minutes: +08:00 is 8 times 60.
  EXPECT_EQ(when.offsetMinutes, 480);
  // A type the game does not use is kept as its type name and content text. It is not converted,
  // so 42 is a string here.
  EXPECT_EQ(d.reserveList1[1].kind, ReserveValue::Kind::Other);
  EXPECT_EQ(d.reserveList1[1].type, "xsd:int");
  EXPECT_EQ(d.reserveList1[1].content, "42");
  EXPECT_TRUE(d.reserveList1[2].IsEmpty());
  // The reader has to deliver the full 30 slots of both lists.
  EXPECT_EQ(d.reserveList2.size(), 30u);

  // Written again, the foreign slot and the moment come back as they were.
  const std::string again = GameDataToXml(d);
  EXPECT_NE(again.find("<anyType xsi:type=\"xsd:dateTime\">2024-05-01T10:11:12.1234567+08:00</anyType>"), std::string::npos);
  EXPECT_NE(again.find("<anyType xsi:type=\"xsd:int\">42</anyType>"), std::string::npos);
}

TEST_F(SaveFileXml, ForeignReserveSlotsComeBackUnchangedSaveAfterSave) {
  // Text with characters the file must escape, mixed content, a dateTime the reader cannot use, and
  // a type of another namespace under the prefix this writer gives the schema, and type text with an
  // empty prefix and white space: each is kept as it was read, however often the save is written again.
  const std::string original = doc(
      "<chapterId>2</chapterId><reserveList1>"
      "<anyType xsi:type=\"xsd:string\">a &amp; b &lt;c&gt; \"d\"</anyType>"
      "<anyType xsi:type=\"xsd:dateTime\">2023-02-29T00:00:00&amp;</anyType>"
      "<anyType><v>1</v> &amp; more</anyType>"
      "<anyType xmlns:xsd=\"urn:other\" xsi:type=\"xsd:dateTime\">2024-05-01T10:11:12</anyType>"
      "<anyType xsi:type=\"dateTime:\">x</anyType>"
      "<anyType xsi:type=\"p:Thing\">y</anyType>"
      "<anyType xsi:type=\" :&#9; Thing\">z</anyType>"
      "</reserveList1>");
  auto first = GameDataFromXml(original);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_EQ(first->reserveList1.size(), 7u);
  // The prefix is xsd, but this element binds it to another namespace, so the value is no schema
  // dateTime although its text would parse as one. Types have to be told apart by namespace and
  // not by prefix.
  EXPECT_EQ(first->reserveList1[3].kind, ReserveValue::Kind::Other);
  std::string written = GameDataToXml(*first);
  EXPECT_NE(written.find("<anyType xsi:type=\"xsd:string\">a &amp; b &lt;c&gt; \"d\"</anyType>"), std::string::npos)
      << written;
  // The comparison is with the first written text and not with the original, as the writer may lay
  // out a slot differently from its source. From then on nothing may change: a slot escaped twice,
  // for example, would turn &amp; into &amp;amp; and grow with each save.
  for (int round = 0; round < 3; ++round) {
    auto again = GameDataFromXml(written);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->reserveList1, first->reserveList1) << "round " << round;
    const std::string rewritten = GameDataToXml(*again);
    // A hard assertion, so one difference is not reported again for every round.
    ASSERT_EQ(rewritten, written) << "round " << round;
  }
}

TEST_F(SaveFileXml, ReaderToleratesOtherPrefixesAndFormsOfValues) {
  struct Case {
    const char* what;
    std::string xml;
    int chapter;
    ReserveValue::Kind slotKind;
  };
  // The prefixes are free as long as they are bound to the right namespaces, " +7 " with line
  // breaks around it is the int 7, and the order of elements has no meaning. The 29th of February
  // 2023 does not exist, so that slot becomes Other and keeps its text instead of failing the
  // whole save.
  const std::vector<Case> cases = {
      {"prefixes other than xsi/xsd",
       "<GameData xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\">"
       "<chapterId>4</chapterId><reserveList1><anyType i:type=\"s:dateTime\">2024-01-02T03:04:05Z</anyType>"
       "<anyType i:nil=\"1\"/></reserveList1></GameData>",
       4, ReserveValue::Kind::DateTime},
      {"white space around numbers and a plus sign",
       doc("<chapterId>\n  +7 </chapterId><reserveList1><anyType xsi:type=\"xsd:dateTime\"> 2024-01-02T03:04:05.5 "
           "</anyType></reserveList1>"),
       7, ReserveValue::Kind::DateTime},
      {"a dateTime that does not exist is kept verbatim",
       doc("<chapterId>2</chapterId><reserveList1><anyType xsi:type=\"xsd:dateTime\">2023-02-29T00:00:00</anyType>"
           "</reserveList1>"),
       2, ReserveValue::Kind::Other},
      {"elements in another order",
       doc("<reserveList1><anyType xsi:nil=\"true\"/></reserveList1><chapterId>9</chapterId>"), 9, ReserveValue::Kind::Empty},
  };
  for (const Case& c : cases) {
    auto read = GameDataFromXml(c.xml);
    ASSERT_TRUE(read.ok()) << c.what << ": " << read.error();
    EXPECT_EQ(read->chapterId, c.chapter) << c.what;
    // Guards the access to slot 0 on the next line.
    ASSERT_FALSE(read->reserveList1.empty()) << c.what;
    EXPECT_EQ(read->reserveList1[0].kind, c.slotKind) << c.what;
  }
}

TEST_F(SaveFileXml, UnreadableDocumentsAreErrorValues) {
  // Each text breaks one rule. The cut after 120 characters falls inside the second namespace
  // declaration, before any field. 2147483648 is one more than the largest int and has to be
  // refused, not wrapped. "1,5" shows that a decimal comma is not accepted and that reading does
  // not stop quietly at the 1.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"cut off in the middle", doc("<chapterId>2</chapterId>").substr(0, 120)},
      {"another root", "<Save><chapterId>2</chapterId></Save>"},
      {"an int that is not one", doc("<chapterId>two</chapterId>")},
      {"an int out of range", doc("<freeTimes>2147483648</freeTimes>")},
      {"a list entry that is not an int", doc("<finishTask><int>1</int><int>1.5</int></finishTask>")},
      {"an unknown enumerator", doc("<drum>FOURTH</drum>")},
      {"a float that is not one", doc("<scenePanels><ArrayOfSceneObjectVO><SceneObjectVO><position><x>1,5</x></position>"
                                      "</SceneObjectVO></ArrayOfSceneObjectVO></scenePanels>")},
  };
  for (const auto& [what, xml] : cases) {
    // Failure is a returned error with a text, and no exception, so the launch can go on to the
    // second save file.
    auto read = GameDataFromXml(xml);
    EXPECT_FALSE(read.ok()) << what;
    EXPECT_FALSE(read.error().empty()) << what;
  }
  // The message names the element at fault, not just the bad value.
  EXPECT_NE(GameDataFromXml(doc("<chapterId>two</chapterId>")).error().find("chapterId"), std::string::npos);
}

// The file is outside input: an error quotes at most the start of a value or a name, with its length.
TEST_F(SaveFileXml, AHugeValueOrNameIsQuotedByItsStartAndLength) {
  // About a million characters each. The x put in front below makes the value fail as no number at
  // all, whatever its length.
  const std::string huge(1 << 20, '7');
  const std::string name(1 << 20, 'n');
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an int", doc("<chapterId>x" + huge + "</chapterId>")},
      {"an enumerator", doc("<drum>x" + huge + "</drum>")},
      {"a float", doc("<scenePanels><ArrayOfSceneObjectVO><SceneObjectVO><position><x>x" + huge +
                      "</x></position></SceneObjectVO></ArrayOfSceneObjectVO></scenePanels>")},
      {"the root's name", "<" + name + "/>"},
  };
  for (const auto& [what, xml] : cases) {
    auto read = GameDataFromXml(xml);
    ASSERT_FALSE(read.ok()) << what;
    // Under 1000 bytes for a value of more than a million: the error quotes the start and states
    // the length in bytes, so a bad file cannot flood the log or a notice.
    EXPECT_LT(read.error().size(), 1000u) << what;
    EXPECT_NE(read.error().find(" bytes"), std::string::npos) << what << ": " << read.error();
  }
}

TEST_F(SaveFileXml, ControlCharactersInNamesDoNotMakeTheFileUnreadable) {
  GameData save;
  SceneObjectVO vo;
  // The length of 8 counts lamp, the control character and the three marks. XML 1.0 cannot hold
  // the character U+0001 even as a reference, so writing it would make the whole save unreadable.
  vo.name = std::string("lamp\x01<&>", 8);
  vo.path = "Panel/lamp";
  save.scenePanels.push_back({vo});
  save.scendIDs = {1};
  auto back = GameDataFromXml(GameDataToXml(save));
  ASSERT_TRUE(back.ok()) << back.error();
  // The control character is dropped and the three marks survive through escaping, so such a name
  // comes back changed, but the save can be read.
  EXPECT_EQ(back->scenePanels[0][0].name, "lamp<&>");
}

// Checks parsing and writing together: an accepted text must give the expected parts and then the
// expected text again.
TEST(SaveDateTimeText, ParsesTheSchemaFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    bool ok;
    int ticks;
    SaveDateTime::Zone zone;
    int offset;
    const char* written;
  };
  using Z = SaveDateTime::Zone;
  // A fraction is filled up to seven digits, so .5 is 5000000 ticks, and written without its
  // trailing zeros. Longer ones are cut and not rounded: .123456789 gives 1234567 where rounding
  // would give 1234568. The sign of an offset covers its minutes too, so -05:30 is -330. Refused
  // are days and months that do not exist, a space for the T, missing seconds, a point without
  // digits, a one digit offset hour and an offset of 15 hours, beyond the 14 the schema allows.
  const std::vector<Case> cases = {
      {"2023-09-26T00:00:00", true, 0, Z::None, 0, "2023-09-26T00:00:00"},
      {"2024-05-01T10:11:12.1234567+08:00", true, 1234567, Z::Offset, 480, "2024-05-01T10:11:12.1234567+08:00"},
      {"2024-05-01T10:11:12.5Z", true, 5000000, Z::Utc, 0, "2024-05-01T10:11:12.5Z"},
      {"2024-05-01T10:11:12.123456789-05:30", true, 1234567, Z::Offset, -330, "2024-05-01T10:11:12.1234567-05:30"},
      {"2024-02-29T23:59:59", true, 0, Z::None, 0, "2024-02-29T23:59:59"},
      {"2023-02-29T00:00:00", false, 0, Z::None, 0, ""},
      {"2024-13-01T00:00:00", false, 0, Z::None, 0, ""},
      {"2024-05-01 10:11:12", false, 0, Z::None, 0, ""},
      {"2024-05-01T10:11", false, 0, Z::None, 0, ""},
      {"2024-05-01T10:11:12.", false, 0, Z::None, 0, ""},
      {"2024-05-01T10:11:12+8:00", false, 0, Z::None, 0, ""},
      {"2024-05-01T10:11:12+15:00", false, 0, Z::None, 0, ""},
      {"", false, 0, Z::None, 0, ""},
  };
  for (const Case& c : cases) {
    auto v = SaveDateTime::Parse(c.text);
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    // The remaining columns of a refused text are only fillers and are not compared.
    if (!v) continue;
    EXPECT_EQ(v->ticks, c.ticks) << c.text;
    EXPECT_EQ(v->zone, c.zone) << c.text;
    EXPECT_EQ(v->offsetMinutes, c.offset) << c.text;
    EXPECT_EQ(v->ToString(), c.written) << c.text;
  }
}

TEST(SaveDateTimeText, ConvertsBetweenInstantsAndLocalTime) {
  // The offset of 480 minutes shifts the clock time shown and is stored with it. The 250
  // milliseconds become 2500000 ticks, written as .25.
  const SaveDateTime local = SaveDateTime::FromUtcMilliseconds(test::kTestNowMs + 250, 480);
  EXPECT_EQ(local.ToString(), "2024-05-01T10:00:00.25+08:00");
  // The 0 passed in has no effect, because this time carries its own offset; only a time without a
  // zone uses the argument.
  EXPECT_EQ(local.UtcMilliseconds(0), test::kTestNowMs + 250);
  // A time without a zone is read at the local offset given.
  auto naive = SaveDateTime::Parse("2024-05-01T10:00:00");
  ASSERT_TRUE(naive);
  EXPECT_EQ(naive->UtcMilliseconds(480), test::kTestNowMs);
  // Ten o'clock at offset 0 comes eight hours after ten o'clock at +08:00, hence the 8 * 3600 *
  // 1000 milliseconds added.
  EXPECT_EQ(naive->UtcMilliseconds(0), test::kTestNowMs + 8 * 3600 * 1000);
  // Before 1970 and across a year end.
  EXPECT_EQ(SaveDateTime::FromUtcMilliseconds(-1000, 0).ToString(), "1969-12-31T23:59:59+00:00");
  // A negative offset moves the start of 1970 back into the year before, so day, month and year
  // all have to be borrowed from. Division that rounds toward zero would give a wrong day for such
  // negative times.
  EXPECT_EQ(SaveDateTime::FromUtcMilliseconds(0, -60).ToString(), "1969-12-31T23:00:00-01:00");
}

}  // namespace
