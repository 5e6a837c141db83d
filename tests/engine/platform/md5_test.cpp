/*
 * Checks the MD5 code against known digests and then its two other ways in: feeding data in
 * pieces, and hashing a file through the file layer. The file helper has no error value, so the
 * tests fix an empty string as its sign of failure.
 */
#include "engine/platform/md5.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "support/common/fault_file_system.h"
#include "support/common/memory_file_system.h"
#include "support/common/temp_dir.h"

namespace {

using ::testing::Each;
using ::testing::Eq;

TEST(Md5, KnownDigests) {
  struct Case {
    // The input beside it is a std::string because one case begins with eight NUL bytes, which a C
    // string would cut to nothing.
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {std::string(8, '\0') + "1234567890", "f143166d0670f7e3315253074a252fc6"},
  };
  for (auto& c : cases) EXPECT_EQ(engine::md5Hex(c.input), c.digest) << c.input;
}

TEST(Md5, IncrementalEqualsWholeAndStartsOverAfterFinish) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 31);
  engine::Md5 md5;
  // MD5 works on 64-byte blocks and 777 is no multiple of 64, so blocks straddle the calls. 5000
  // bytes make six full pieces and one of 338, to which substr shortens the last.
  for (size_t at = 0; at < data.size(); at += 777) md5.update(std::string_view(data).substr(at, 777));
  EXPECT_EQ(md5.finish(), engine::md5Hex(data));
  md5.update("abc");
  EXPECT_EQ(md5.finish(), "900150983cd24fb0d6963f7d28e17f72");
  // finish() resets the state, so calling it again without data gives the digest of empty input.
  EXPECT_EQ(md5.finish(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, OfFileReadsSixteenKibBlocks) {
  test::MemoryFileSystem disk;
  test::FaultyFileSystem watched(disk);
  std::string data(16384 * 3 + 5, 'x');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
  ASSERT_TRUE(disk.writeAll("/pack.ab", data).ok());

  EXPECT_EQ(engine::md5OfFile("/pack.ab", &watched), engine::md5Hex(data));
  EXPECT_EQ(watched.readSizes().size(), 5u) << "three full blocks, the tail, and the end";
  // The sizes are those asked for, not those returned: the tail holds just 5 bytes and the last
  // read finds none.
  EXPECT_THAT(watched.readSizes(), Each(Eq(16384u)));
}

TEST(Md5, OfFileEmptyMissingAndUnreadable) {
  test::MemoryFileSystem disk;
  ASSERT_TRUE(disk.writeAll("/empty", "").ok());
  ASSERT_TRUE(disk.writeAll("/abc", "abc").ok());
  EXPECT_EQ(engine::md5OfFile("/empty", &disk), "d41d8cd98f00b204e9800998ecf8427e");
  // An empty file still has a digest, so an empty result means only that the file could not be
  // read.
  EXPECT_EQ(engine::md5OfFile("/missing", &disk), "");
  EXPECT_EQ(engine::md5OfFile("/", &disk), "") << "a folder has no digest";

  test::FaultyFileSystem failing(disk);
  // The file exists and opens by name, so the failure has to come from the read itself.
  failing.setFailReads(true);
  EXPECT_EQ(engine::md5OfFile("/abc", &failing), "") << "a read error must not pass for a digest";

  // Through the installed file layer by default.
  engine::ScopedFileSystem use(disk);
  EXPECT_EQ(engine::md5OfFile("/abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, OfARealFile) {
  test::TempDir dir;
  ASSERT_TRUE(engine::realFileSystem().writeAll(dir.file("f"), "abc").ok());
  EXPECT_EQ(engine::md5OfFile(dir.file("f"), &engine::realFileSystem()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
