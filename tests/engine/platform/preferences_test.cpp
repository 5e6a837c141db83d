/*
 * Exercises the in-memory and the JSON-file preference stores through the same typed getters and
 * setters. Setters change memory, and save() is the step that makes the values last. The file
 * tests share a memory disk within each test, so a second store opened on the same path plays the
 * restarted game. Fault-injecting wrappers around that disk make a save fail or stop part way. The
 * last test covers how the default store is chosen from the paths and replaced for a scope.
 */
#include "engine/platform/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "support/common/fault_file_system.h"
#include "support/common/memory_file_system.h"
#include "support/common/temp_dir.h"

namespace {

using engine::JsonFilePreferences;
using engine::MemoryPreferences;
using ::testing::HasSubstr;

TEST(Preferences, MissingKeysAndOtherTypesReadAsTheFallback) {
  MemoryPreferences p;
  EXPECT_EQ(p.getInt("musicVolume"), 0);
  EXPECT_EQ(p.getInt("musicVolume", 100), 100);
  EXPECT_EQ(p.getFloat("f"), 0.0f);
  EXPECT_EQ(p.getString("dailyADKey"), "");
  EXPECT_FALSE(p.has("musicVolume"));

  // The text would parse as a number, yet a value is read back just as the type it was set with,
  // so the int and float getters give their fallbacks.
  p.setString("k", "12");
  EXPECT_TRUE(p.has("k"));
  EXPECT_EQ(p.getInt("k", -1), -1) << "a text is not read as an int";
  EXPECT_EQ(p.getFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(p.getString("k"), "12");

  // Setting another type replaces the value and its type.
  p.setInt("k", 7);
  EXPECT_EQ(p.getInt("k"), 7);
  EXPECT_EQ(p.getString("k", "none"), "none");
  p.setFloat("k", 0.25f);
  EXPECT_EQ(p.getFloat("k"), 0.25f);
  EXPECT_EQ(p.getInt("k", -3), -3);
}

TEST(Preferences, RemoveDropsOneKeyAndRemoveAllEveryKey) {
  MemoryPreferences p;
  for (int chapter = 1; chapter <= 6; ++chapter) p.setInt("ShowADSuccess_" + std::to_string(chapter), 1);
  for (int chapter = 2; chapter <= 6; ++chapter) p.remove("ShowADSuccess_" + std::to_string(chapter));
  EXPECT_TRUE(p.has("ShowADSuccess_1"));
  for (int chapter = 2; chapter <= 6; ++chapter) EXPECT_FALSE(p.has("ShowADSuccess_" + std::to_string(chapter)));
  // Removing an unknown key must neither fail nor add an entry: the one left is ShowADSuccess_1.
  p.remove("never-set");
  EXPECT_EQ(p.values().size(), 1u);
  p.removeAll();
  EXPECT_TRUE(p.values().empty());
}

TEST(MemoryPreferences, SavedHoldsOnlyWhatWasFlushed) {
  MemoryPreferences p;
  p.setInt("musicMute", 1);
  EXPECT_TRUE(p.saved().empty());
  ASSERT_TRUE(p.save().ok());
  p.setInt("musicMute", 0);
  p.setInt("effectMute", 1);
  // The snapshot dates from the one save(): musicMute is still 1 there although memory now holds
  // 0, and effectMute, set later, is absent.
  auto saved = p.saved();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(std::get<int>(saved.at("musicMute")), 1);
  EXPECT_EQ(p.saveCount(), 1);
}

class JsonFilePreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(disk_.createDirectories("/data").ok()); }
  // Builds a store that loads the file afresh, so it sees what earlier stores saved and not what
  // they merely set. The store works through the given pointer, so a wrapper passed as files must
  // outlive it.
  std::unique_ptr<JsonFilePreferences> open(engine::FileSystem* files = nullptr) {
    return std::make_unique<JsonFilePreferences>("/data/preferences.json", files ? files : &disk_);
  }
  test::MemoryFileSystem disk_;
};

TEST_F(JsonFilePreferencesTest, SavedValuesComeBackExactlyInANewStore) {
  // The smallest positive float, about 1.4e-45, comes back equal if the file keeps enough digits
  // and reading does not round it to zero.
  const float tiny = std::numeric_limits<float>::denorm_min();
  {
    auto p = open();
    p->setInt("min", INT_MIN);
    p->setInt("max", INT_MAX);
    p->setFloat("third", 1.0f / 3.0f);
    p->setFloat("tiny", tiny);
    // JSON has no number for NaN or infinity, so the store needs a form of its own for this value
    // and the next.
    p->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    p->setFloat("-inf", -std::numeric_limits<float>::infinity());
    p->setString("dailyADKey", "20240305-6");
    p->setString("名字", "第一章 \"引号\"\n换行");
    p->setString("empty", "");
    ASSERT_TRUE(p->save().ok());
  }
  auto p = open();
  EXPECT_EQ(p->getInt("min"), INT_MIN);
  EXPECT_EQ(p->getInt("max"), INT_MAX);
  EXPECT_EQ(p->getFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(p->getFloat("tiny"), tiny);
  // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct value.
  EXPECT_TRUE(std::isnan(p->getFloat("nan")));
  EXPECT_EQ(p->getFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(p->getString("dailyADKey"), "20240305-6");
  EXPECT_EQ(p->getString("名字"), "第一章 \"引号\"\n换行");
  // An empty text is also what getString() gives for a missing key, so has() is needed to tell the
  // two apart.
  EXPECT_TRUE(p->has("empty"));
  EXPECT_EQ(p->values().size(), 9u);
}

TEST_F(JsonFilePreferencesTest, OnlySaveReachesTheFile) {
  {
    // This store is destroyed with unsaved changes. Destruction must not write them, so the file
    // still has a as 1 and no b.
    auto p = open();
    p->setInt("a", 1);
    ASSERT_TRUE(p->save().ok());
    p->setInt("a", 2);
    p->setInt("b", 3);
    p->remove("a");
  }
  auto p = open();
  EXPECT_EQ(p->getInt("a"), 1);
  EXPECT_FALSE(p->has("b"));

  p->remove("a");
  ASSERT_TRUE(p->save().ok());
  EXPECT_FALSE(open()->has("a")) << "a deleted key stays deleted after save";
}

TEST_F(JsonFilePreferencesTest, CreatesTheMissingPersistentFolder) {
  // SetUp made /data alone, so save() has to create both /fresh and /fresh/user.
  JsonFilePreferences p("/fresh/user/preferences.json", &disk_);
  p.setInt("x", 5);
  ASSERT_TRUE(p.save().ok());
  EXPECT_EQ(JsonFilePreferences("/fresh/user/preferences.json", &disk_).getInt("x"), 5);
}

TEST_F(JsonFilePreferencesTest, ADamagedFileIsLoggedAndReplacedOnTheNextSave) {
  // An empty file, JSON without its last brace, valid JSON whose top level is an array or null,
  // and bytes that are no JSON.
  for (std::string_view damaged : {"", "{\"int\":{\"a\":1}", "[]", "null", "\x01garbage"}) {
    ASSERT_TRUE(disk_.writeAll("/data/preferences.json", damaged).ok());
    engine::LogCapture log;
    auto p = open();
    EXPECT_TRUE(p->values().empty()) << damaged;
    EXPECT_TRUE(log.contains("preferences", engine::LogLevel::Error)) << damaged;
    p->setInt("a", 4);
    ASSERT_TRUE(p->save().ok());
    EXPECT_EQ(open()->getInt("a"), 4);
  }
}

TEST_F(JsonFilePreferencesTest, BadEntriesAreSkippedAndTheRestKept) {
  // The value of huge is 2^32, which would turn into 0 if cut to 32 bits, so it has to be refused
  // and not converted.
  ASSERT_TRUE(disk_.writeAll("/data/preferences.json", R"({
    "int": {"ok": 3, "fraction": 1.5, "text": "7", "huge": 4294967296},
    "float": {"f": 2, "word": "fast", "list": [1]},
    "string": {"s": "v", "n": 5},
    "unknown": 1
  })").ok());
  engine::LogCapture log;
  auto p = open();
  EXPECT_EQ(p->getInt("ok"), 3);
  // The whole number 2 is accepted as a float, while 1.5 is not accepted as an int.
  EXPECT_EQ(p->getFloat("f"), 2.0f);
  EXPECT_EQ(p->getString("s"), "v");
  EXPECT_EQ(p->values().size(), 3u);
  // The count equals the rejected entries: fraction, text and huge as ints, word and list as
  // floats, n as a string. The unknown section adds none.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 6u);
  EXPECT_TRUE(log.contains("\"huge\""));
}

TEST_F(JsonFilePreferencesTest, AFailedSaveReportsAndKeepsBothTheFileAndTheValues) {
  {
    auto p = open();
    p->setInt("musicVolume", 80);
    ASSERT_TRUE(p->save().ok());
  }
  test::FaultyFileSystem faulty(disk_);
  auto p = open(&faulty);
  p->setInt("musicVolume", 20);
  // Three bytes cannot hold a document with this key in it, so the save has to fail.
  faulty.setDiskSpace(3);
  auto s = p->save();
  ASSERT_FALSE(s.ok());
  EXPECT_THAT(s.error(), HasSubstr("No space left"));
  // This store reads disk_ directly, past the faulty wrapper, and so sees what the failed save
  // left in the file.
  EXPECT_EQ(open()->getInt("musicVolume"), 80);
  EXPECT_EQ(p->getInt("musicVolume"), 20) << "the value is still set in memory";

  faulty.reset();
  ASSERT_TRUE(p->save().ok()) << "a later save stores it";
  EXPECT_EQ(open()->getInt("musicVolume"), 20);
}

// A kill at any point of a save leaves the file with the old values or the new ones: it always
// parses and never reads back empty.
TEST_F(JsonFilePreferencesTest, KillDuringSaveLeavesTheOldOrTheNewValues) {
  // Repeats one save, letting the kill come a step later each time, until a run finishes before
  // its kill. The bound of 200 keeps the loop finite; reaching it without such a run fails the
  // last check.
  bool completed = false;
  for (size_t step = 0; step < 200 && !completed; ++step) {
    // A new disk for each step, so the old values are in place again and nothing is left over from
    // the previous killed save.
    test::MemoryFileSystem disk;
    ASSERT_TRUE(disk.createDirectories("/data").ok());
    {
      JsonFilePreferences first("/data/preferences.json", &disk);
      first.setInt("musicVolume", 100);
      first.setString("dailyADKey", "20240101-1");
      ASSERT_TRUE(first.save().ok());
    }
    test::FaultyFileSystem faulty(disk);
    faulty.setShortWrites(8);
    JsonFilePreferences p("/data/preferences.json", &faulty);
    p.setInt("musicVolume", 35);
    p.setString("dailyADKey", "20240102-2");
    // Armed after the store was built, so the steps are spent on the save and not on loading.
    faulty.killAfter(step);
    (void)p.save();
    completed = !faulty.killed();

    // What a restarted game finds.
    auto text = disk.readAll("/data/preferences.json");
    ASSERT_TRUE(text.ok()) << "step " << step << ": the file is gone";
    // Opening a store on a damaged file gives empty values, so the text is parsed directly to show
    // that it is whole.
    auto parsed = JsonFilePreferences::parse(*text);
    ASSERT_TRUE(parsed.ok()) << "step " << step << ": " << parsed.error() << "\n" << *text;
    JsonFilePreferences restarted("/data/preferences.json", &disk);
    int volume = restarted.getInt("musicVolume", -1);
    std::string key = restarted.getString("dailyADKey");
    // Both keys must come from the same save: volume 35 with key 20240101-1 is neither old nor
    // fresh and fails.
    bool old = volume == 100 && key == "20240101-1";
    bool fresh = volume == 35 && key == "20240102-2";
    EXPECT_TRUE(old || fresh) << "step " << step << ": volume " << volume << ", key " << key;
    if (completed) {
      EXPECT_TRUE(fresh) << "a completed save must leave the new values";
    }
  }
  EXPECT_TRUE(completed) << "the save never ran to its end";
}

TEST_F(JsonFilePreferencesTest, ItsFileWorksOnTheRealDisk) {
  test::TempDir dir;
  const std::string path = dir.file("user/preferences.json");
  {
    JsonFilePreferences p(path, &engine::realFileSystem());
    p.setString("FAKE_APPSTORE_SCORE", "5");
    ASSERT_TRUE(p.save().ok());
  }
  EXPECT_EQ(JsonFilePreferences(path, &engine::realFileSystem()).getString("FAKE_APPSTORE_SCORE"), "5");
}

TEST(PreferencesService, DefaultStoreFollowsThePathsAndTestsCanReplaceIt) {
  auto inMemory = engine::makePreferences(engine::Paths{});
  EXPECT_NE(dynamic_cast<MemoryPreferences*>(inMemory.get()), nullptr);

  test::MemoryFileSystem disk;
  engine::ScopedFileSystem useDisk(disk);
  auto onDisk = engine::makePreferences(engine::Paths{"/home/p/.local/share/game", "/pkg", "id"});
  auto* file = dynamic_cast<JsonFilePreferences*>(onDisk.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->filePath(), "/home/p/.local/share/game/preferences.json");
  file->setInt("a", 1);
  ASSERT_TRUE(file->save().ok());
  EXPECT_TRUE(disk.isFile("/home/p/.local/share/game/preferences.json")) << "writes go through engine::fs()";

  // Declared outside the scope because the override refers to this object: the value set through
  // engine::preferences() is still in it afterwards.
  MemoryPreferences replacement;
  {
    engine::ScopedPreferences use(replacement);
    engine::preferences().setInt("x", 9);
    EXPECT_EQ(&engine::preferences(), &replacement);
  }
  EXPECT_EQ(replacement.getInt("x"), 9);
  EXPECT_NE(&engine::preferences(), &replacement);
}

}  // namespace
