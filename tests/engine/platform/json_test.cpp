/*
 * Checks the JSON and XML helpers, which report bad input as an error value instead of throwing.
 * Text goes through parse and dump directly, while the file variants read and write via the
 * installed file system, replaced here by a memory disk for the length of a test.
 */
#include "engine/platform/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "support/common/memory_file_system.h"

namespace {

using ::testing::HasSubstr;

TEST(Json, MalformedTextIsAnErrorValue) {
  // The last sample is well-formed JSON syntax around a byte that is not valid UTF-8, which has to
  // be refused as well.
  for (std::string_view bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} trailing", "\"\xff\""}) {
    auto r = engine::parseJson(bad);
    EXPECT_FALSE(r.ok()) << bad;
    EXPECT_FALSE(r.error().empty());
  }
  auto r = engine::parseJson("{\"a\": [1, 2,]}");
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error(), HasSubstr("parse error"));
}

// The parser quotes what it last read; from a server's document that can be the rest of the text.
TEST(Json, AnErrorQuotesOnlyTheStartOfWhatTheParserLastRead) {
  // A string of 1,048,576 bytes that is never closed, so the parser's last token is nearly the
  // whole document.
  const std::string unterminated = "{\"key\": \"" + std::string(1 << 20, 'v');
  auto r = engine::parseJson(unterminated);
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error(), HasSubstr("parse error"));
  EXPECT_THAT(r.error(), HasSubstr("last read: '\"vvv"));
  EXPECT_THAT(r.error(), HasSubstr(" bytes)'"));
  // The bound covers the entire message, so an error can be logged whatever the size of the input.
  EXPECT_LT(r.error().size(), 600u);
}

TEST(Json, OrderedParseKeepsDocumentOrder) {
  auto r = engine::parseOrderedJson(R"({"zeta":1,"alpha":2,"mid":3})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(engine::dumpJson(*r), R"({"zeta":1,"alpha":2,"mid":3})");
  // The plain type sorts its keys, so text whose member order matters has to go through the
  // ordered parse.
  auto sorted = engine::parseJson(R"({"zeta":1,"alpha":2,"mid":3})");
  EXPECT_EQ(engine::dumpJson(*sorted), R"({"alpha":2,"mid":3,"zeta":1})");
}

TEST(Json, DumpingInvalidUtf8DoesNotThrow) {
  engine::Json j = {{"name", std::string("bad\xff")}};
  std::string out;
  EXPECT_NO_THROW(out = engine::dumpJson(j));
  // EF BF BD is U+FFFD, the replacement character, in UTF-8: the one bad byte became three, so the
  // dump is valid but does not round-trip.
  EXPECT_EQ(out, "{\"name\":\"bad\xEF\xBF\xBD\"}");
}

TEST(Json, FilesGoThroughTheFileLayerAndNameThePathOnError) {
  test::MemoryFileSystem disk;
  engine::ScopedFileSystem use(disk);
  engine::OrderedJson doc;
  doc["appName"] = "x";
  // A null member has to be written out and read back as null, not dropped.
  doc["appResVer"] = nullptr;
  ASSERT_TRUE(engine::writeJsonFile("/cfg.json", doc).ok());
  EXPECT_EQ(disk.readAll("/cfg.json").value(), R"({"appName":"x","appResVer":null})");
  auto back = engine::readOrderedJsonFile("/cfg.json");
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE((*back)["appResVer"].is_null());

  ASSERT_TRUE(disk.writeAll("/broken.json", "{\"a\":").ok());
  auto broken = engine::readJsonFile("/broken.json");
  ASSERT_FALSE(broken.ok());
  // The parser sees only text, so the file helper has to add the path to its error.
  EXPECT_THAT(broken.error(), HasSubstr("/broken.json"));
  auto missing = engine::readJsonFile("/none.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), HasSubstr("/none.json"));
}

TEST(Xml, ParsesRoundTripsAndReportsErrors) {
  pugi::xml_document doc;
  ASSERT_TRUE(engine::parseXml(doc, "<GameData><chapterId>3</chapterId><name>第一章</name></GameData>").ok());
  EXPECT_EQ(doc.child("GameData").child("chapterId").text().as_int(), 3);
  std::string text = engine::xmlToString(doc);
  // Non-ASCII text is written as it is, not as numeric character references.
  EXPECT_THAT(text, HasSubstr("<name>第一章</name>"));
  pugi::xml_document again;
  ASSERT_TRUE(engine::parseXml(again, text).ok());
  EXPECT_STREQ(again.child("GameData").child("name").text().get(), "第一章");

  // doc still holds the first tree, so the check below also shows that a failed parse discards
  // earlier content.
  auto bad = engine::parseXml(doc, "<GameData><chapterId>3</GameData>");
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.error(), HasSubstr("offset"));
  EXPECT_FALSE(doc.first_child()) << "a failed parse leaves an empty document, not half a tree";

  test::MemoryFileSystem disk;
  engine::ScopedFileSystem use(disk);
  EXPECT_FALSE(engine::readXmlFile(doc, "/save.xml").ok());
  ASSERT_TRUE(disk.writeAll("/save.xml", "<a><b/></a>").ok());
  ASSERT_TRUE(engine::readXmlFile(doc, "/save.xml").ok());
  EXPECT_TRUE(doc.child("a").child("b"));
}

}  // namespace
