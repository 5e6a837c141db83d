/*
 * Covers which addresses count as web addresses and what the browser implementations do with them.
 * The desktop browser starts an external opener, so its tests use small shell scripts that leave
 * files behind as evidence of what was started and with which arguments. The logging and recording
 * browsers apply the same address rule without starting anything. The last test swaps the global
 * browser for a recording one within a scope and checks that the desktop one returns afterwards.
 */
#include "engine/platform/browser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "support/common/recording_browser.h"
#include "support/common/temp_dir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(WebUrl, OnlyHttpAndHttpsWithAHost) {
  // The scheme matches in any letter case, and shell characters in the query are allowed, since
  // the address is handed over as a plain argument.
  for (std::string_view ok : {"https://apps.apple.com/cn/app/id1234567890", "http://example.com",
                              "HTTPS://Example.COM/Path?q=1#top", "http://127.0.0.1:8080/x", "https://user@host/",
                              "http://[::1]/", "https://example.com/a?x=$(id);rm&y='1'"})
    EXPECT_TRUE(engine::isWebUrl(ok)) << ok;
  const std::string_view bad[] = {"", "file:///etc/passwd", "javascript:alert(1)", "-oProxyCommand=evil",
                                  "--help", "ftp://example.com", "mailto:a@b.c", "http://", "https://",
                                  "https:///path", "http://:80/", "http://user@/", "http://[]/", "http:/x.com",
                                  "http ://x.com", "http://exa mple.com", "http://x.com\n", "http://x.com\t",
                                  std::string_view("http://x.com\0y", 14), "httpx://x.com", " http://x.com"};
  for (std::string_view url : bad) EXPECT_FALSE(engine::isWebUrl(url)) << url;
}

// The opener gets the address as one argument; no shell ever reads it.
TEST(DesktopBrowser, PassesTheAddressAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  const std::string out = dir.file("argv");
  const std::string marker = dir.file("pwned");
  // The "opener" writes its argument count and arguments to a file.
  engine::DesktopBrowser browser({"/bin/sh", "-c", "printf '%s|%s' \"$#\" \"$1\" > '" + out + "'", "opener"});
  // If a shell expanded this address, the touch commands would create the marker file; ${IFS}
  // supplies the blank between command and path without putting a space in the address.
  const std::string url = "https://example.com/p?a=1&b=$(touch${IFS}" + marker + ");touch${IFS}" + marker + "#'x'";
  ASSERT_TRUE(browser.open(url).ok());

  // open does not wait for the opener to finish, so poll for its output for up to 1000 * 10 ms =
  // 10 seconds.
  for (int i = 0; i < 1000 && engine::realFileSystem().length(out) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // With sh -c, the word after the script becomes $0, here "opener", so the appended address is $1
  // and the count is 1.
  EXPECT_EQ(engine::realFileSystem().readAll(out).valueOr(std::string("<opener never ran>")), "1|" + url);
  EXPECT_FALSE(engine::realFileSystem().exists(marker));
}

TEST(DesktopBrowser, RefusesOtherAddressesWithoutStartingAnything) {
  test::TempDir dir;
  const std::string out = dir.file("ran");
  // This script ignores its arguments: if it is started at all, the file appears.
  engine::DesktopBrowser browser({"/bin/sh", "-c", "touch '" + out + "'"});
  for (std::string_view url : {"file:///etc/passwd", "-v", "javascript:x"}) {
    auto s = browser.open(url);
    ASSERT_FALSE(s.ok()) << url;
    EXPECT_THAT(s.error(), HasSubstr("not a web address"));
  }
  // A refused call returned before spawning; give a wrongly started opener time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(engine::realFileSystem().exists(out));
}

TEST(DesktopBrowser, AMissingOpenerIsAnError) {
  engine::DesktopBrowser browser({"no-such-opener-program-here"});
  auto s = browser.open("https://example.com");
  ASSERT_FALSE(s.ok());
  // The failed start is reported by open itself, and the message names the program.
  EXPECT_THAT(s.error(), HasSubstr("no-such-opener-program-here"));
}

TEST(LoggingBrowser, LogsWebAddressesAndRefusesOthers) {
  engine::LogCapture log;
  engine::LoggingBrowser browser;
  EXPECT_TRUE(browser.open("https://example.com/more").ok());
  EXPECT_FALSE(browser.open("file:///x").ok());
  EXPECT_TRUE(log.contains("open url https://example.com/more", engine::LogLevel::Info));
  EXPECT_FALSE(log.contains("file:///x", engine::LogLevel::Info));
}

TEST(BrowserService, TestsReplaceTheBrowser) {
  test::RecordingBrowser fake;
  {
    // The inner block ends the replacement before the final check, which expects the default
    // browser back.
    engine::ScopedBrowser use(fake);
    EXPECT_TRUE(engine::browser().open("https://a.example/store").ok());
    EXPECT_FALSE(engine::browser().open("javascript:void(0)").ok());
  }
  // Requests are recorded whether accepted or not; only accepted ones count as opened.
  EXPECT_THAT(fake.requested(), ElementsAre("https://a.example/store", "javascript:void(0)"));
  EXPECT_THAT(fake.opened(), ElementsAre("https://a.example/store"));
  EXPECT_NE(dynamic_cast<engine::DesktopBrowser*>(&engine::browser()), nullptr);
}

}  // namespace
