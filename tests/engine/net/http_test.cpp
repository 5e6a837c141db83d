/*
 * Exercises HttpRequest against a server on the loopback interface that can also misbehave on
 * demand. A request is configured, sent, advanced by polling the shared HttpClient until it is
 * done, and only then inspected. Failures are reported through ok() and error() instead of
 * exceptions. Several tests also compare the file on disk or the requests the server saw. The last
 * test lets World ticks do the polling, with a routine awaiting the request.
 */
#include "engine/net/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/file_system.h"
#include "support/common/loopback_server.h"
#include "support/common/temp_dir.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::WriteMode;
using test::LoopbackServer;
using testing::HasSubstr;
using namespace std::chrono_literals;

using Fault = LoopbackServer::Fault;

// Builds repeatable content whose letters step by 7 and shift by one more every 251 bytes, which
// helps to expose lost or misplaced blocks. Index 0 gives 'a', index 1 gives 'h', and index 251
// gives 'q' where the plain cycle would give 'p'.
std::string patterned(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return s;
}

// Polls like the frame loop does until the request ends. The bound only keeps a broken transfer
// from hanging the suite.
void pump(HttpRequest& request) {
  // A steady clock keeps the limit correct even if the system time is changed during the run.
  auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!request.isDone() && std::chrono::steady_clock::now() < giveUp) {
    // poll belongs to the shared client and takes no request, so other transfers may move on while
    // this one is being waited for.
    HttpClient::instance().poll();
    std::this_thread::sleep_for(1ms);
  }
  // A failed ASSERT returns from pump only. The calling test continues, so it still has to check
  // the result itself.
  ASSERT_TRUE(request.isDone()) << "request never ended: " << request.url();
}

// The caller has to hold on to the returned pointer, since destroying the request stops its
// transfer. The fixture's server speaks plain http, which a request refuses unless it is allowed.
std::shared_ptr<HttpRequest> sendGet(const std::string& url) {
  auto r = HttpRequest::get(url);
  r->allowPlainHttp();
  r->send();
  return r;
}

// The placeholder keeps a file that cannot be read distinct from one that exists and is empty.
std::string readFile(const std::string& path) { return engine::fs().readAll(path).valueOr(std::string("<missing>")); }

class Http : public testing::Test {
 protected:
  // Every test gets its own server and folder, so paths, faults and recorded requests do not carry
  // over.
  LoopbackServer server;
  test::TempDir dir;
};

TEST_F(Http, GetKeepsTheBodyAndTheResponseHeaders) {
  server.serve("/doc.json", R"({"appVer": 3})");
  auto r = sendGet(server.url("/doc.json"));
  pump(*r);
  EXPECT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->body(), R"({"appVer": 3})");
  EXPECT_EQ(r->headers().get("content-type"), "application/octet-stream");
  // The JSON text is 13 bytes long, so the announced length and the received count have to agree
  // on 13.
  EXPECT_EQ(r->expectedLength(), 13);
  EXPECT_EQ(r->bytesReceived(), 13u);
  EXPECT_FLOAT_EQ(r->progress(), 1.0f);
}

TEST_F(Http, FailuresAreValuesWithAReadableError) {
  server.fault("/broken", Fault::Fail500);
  auto error500 = sendGet(server.url("/broken"));
  auto missing = sendGet(server.url("/nothing-here"));
  std::string deadUrl;
  {
    // The server is shut down at the end of this block, which leaves an address with nobody
    // listening.
    LoopbackServer gone;
    deadUrl = gone.url("/x");
  }
  auto refused = sendGet(deadUrl);
  for (auto* r : {error500.get(), missing.get(), refused.get()}) pump(*r);

  EXPECT_FALSE(error500->ok());
  EXPECT_EQ(error500->error(), "HTTP 500");
  EXPECT_EQ(error500->status(), 500);
  EXPECT_EQ(missing->error(), "HTTP 404");
  EXPECT_FALSE(refused->ok());
  EXPECT_FALSE(refused->error().empty());
  // No response ever arrived, so the status stays 0 and the error text is the only sign of what
  // happened.
  EXPECT_EQ(refused->status(), 0);
}

TEST_F(Http, HeadGivesTheLengthWithoutABody) {
  server.serve("/prefabs/cp0", patterned(40000));
  auto r = HttpRequest::head(server.url("/prefabs/cp0"));
  r->allowPlainHttp().send();
  pump(*r);
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->headers().get("Content-Length"), "40000");
  // The length comes from the response header, since a HEAD answer carries no body to count.
  EXPECT_EQ(r->expectedLength(), 40000);
  EXPECT_TRUE(r->body().empty());
  EXPECT_EQ(server.requests("HEAD", "/prefabs/cp0").size(), 1u);
}

// With 30000 of 100000 bytes on disk, the request asks for the remainder and appends it.
// bytesReceived counts this transfer alone, hence 70000, and the file comparison covers the seam
// between the two parts.
TEST_F(Http, RangedGetAppendsTheRestOfTheFile) {
  const std::string full = patterned(100000);
  server.serve("/sound/cp1", full);
  const std::string local = dir.file("cp1.part");
  ASSERT_TRUE(engine::fs().writeAll(local, full.substr(0, 30000)).ok());

  auto r = HttpRequest::get(server.url("/sound/cp1"));
  r->allowPlainHttp().rangeFrom(30000).bodyToFile(local, WriteMode::Append).send();
  pump(*r);
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->status(), 206);
  EXPECT_FALSE(r->restartedFromZero());
  EXPECT_EQ(r->bytesReceived(), 70000u);
  EXPECT_EQ(readFile(local), full);
  EXPECT_EQ(server.requests("GET", "/sound/cp1").at(0).range, "bytes=30000-");
}

// The server answers 200 with all 50000 bytes. Appending them to the 20000 on disk would give
// 70000, so the request has to start the file over, and it reports that through restartedFromZero.
TEST_F(Http, AServerIgnoringTheRangeStillLeavesTheExactFile) {
  const std::string full = patterned(50000);
  server.serve("/a", full);
  server.fault("/a", Fault::IgnoreRange);
  const std::string local = dir.file("a.part");
  ASSERT_TRUE(engine::fs().writeAll(local, full.substr(0, 20000)).ok());
  auto r = HttpRequest::get(server.url("/a"));
  r->allowPlainHttp().rangeFrom(20000).bodyToFile(local, WriteMode::Append).send();
  pump(*r);
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_TRUE(r->restartedFromZero());
  EXPECT_EQ(readFile(local), full);
}

// An error response can carry a body of its own, and appending that would spoil a partial
// download. The offset of 4 matches the four bytes of "kept", which must be unchanged afterwards.
TEST_F(Http, ErrorAnswersNeverReachTheFile) {
  server.serve("/a", patterned(1000));
  const std::string local = dir.file("a.part");
  for (Fault f : {Fault::Answer416, Fault::Fail500}) {
    // Written again for each fault, so the second round does not depend on what the first one left
    // behind.
    ASSERT_TRUE(engine::fs().writeAll(local, "kept").ok());
    server.fault("/a", f, 1);
    auto r = HttpRequest::get(server.url("/a"));
    r->allowPlainHttp().rangeFrom(4).bodyToFile(local, WriteMode::Append).send();
    pump(*r);
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), f == Fault::Answer416 ? "HTTP 416" : "HTTP 500");
    EXPECT_EQ(readFile(local), "kept");
  }
}

// The partial file has to be an exact prefix of the full content, and its size has to equal
// bytesReceived. A later ranged request can then continue from that size.
TEST_F(Http, ACutTransferFailsAndKeepsWhatArrived) {
  const std::string full = patterned(200000);
  server.serve("/big", full);
  server.fault("/big", Fault::CutHalfway, 1);
  const std::string local = dir.file("big.part");
  auto r = HttpRequest::get(server.url("/big"));
  r->allowPlainHttp().bodyToFile(local, WriteMode::Truncate).send();
  pump(*r);
  EXPECT_FALSE(r->ok());
  EXPECT_FALSE(r->error().empty());
  std::string got = readFile(local);
  EXPECT_EQ(got.size(), r->bytesReceived());
  EXPECT_LT(got.size(), full.size());
  EXPECT_EQ(got, full.substr(0, got.size()));
}

TEST_F(Http, TruncateModeReplacesAnOldFileAndAnEmptyBodyStillLeavesOne) {
  server.serve("/a", "new");
  server.serve("/empty", "");
  const std::string a = dir.file("a"), empty = dir.file("empty");
  ASSERT_TRUE(engine::fs().writeAll(a, "old old old").ok());
  auto r1 = HttpRequest::get(server.url("/a"));
  r1->allowPlainHttp().bodyToFile(a, WriteMode::Truncate).send();
  // An empty body brings no data to write, so the file has to be created regardless of whether any
  // bytes arrive.
  auto r2 = HttpRequest::get(server.url("/empty"));
  r2->allowPlainHttp().bodyToFile(empty, WriteMode::Truncate).send();
  pump(*r1);
  pump(*r2);
  EXPECT_TRUE(r1->ok() && r2->ok()) << r1->error() << r2->error();
  EXPECT_EQ(readFile(a), "new");
  EXPECT_TRUE(engine::fs().isFile(empty));
  EXPECT_EQ(readFile(empty), "");
}

TEST_F(Http, FileInAMissingFolderIsAnError) {
  server.serve("/a", "x");
  auto r = HttpRequest::get(server.url("/a"));
  r->allowPlainHttp().bodyToFile(dir.file("no/such/folder/a"), WriteMode::Truncate).send();
  pump(*r);
  EXPECT_FALSE(r->ok());
  // The error names the local path, which tells a disk problem from a network one.
  EXPECT_THAT(r->error(), HasSubstr("no/such/folder/a"));
}

TEST_F(Http, PostsFormFieldsAndJsonWithTheirHeaders) {
  // Echoes the body inside a small JSON wrapper, so the reply shows what the server actually
  // received.
  server.onPost("/api/login", [](const LoopbackServer::Seen& s) { return std::pair{200, "{\"ok\":" + s.body + "}"}; });
  auto form = HttpRequest::postForm(server.url("/api/login"), {{"user", "张三"}, {"note", "a&b=c d"}});
  form->allowPlainHttp().header("X-Channel", "test").send();
  auto json = HttpRequest::postJson(server.url("/api/login"), R"({"id":7})");
  json->allowPlainHttp().send();
  pump(*form);
  pump(*json);
  ASSERT_TRUE(form->ok()) << form->error();
  ASSERT_TRUE(json->ok()) << json->error();
  auto seen = server.requests("POST", "/api/login");
  ASSERT_EQ(seen.size(), 2u);
  // The two transfers run side by side, so they may arrive in either order.
  const bool formFirst = seen[0].headers.at("Content-Type") != "application/json";
  const auto& f = formFirst ? seen[0] : seen[1];
  const auto& j = formFirst ? seen[1] : seen[0];
  // Values are percent-encoded from their UTF-8 bytes. Unescaped, the & and = inside the note
  // would read as another field; a space becomes %20, not a plus sign.
  EXPECT_EQ(f.body, "user=%E5%BC%A0%E4%B8%89&note=a%26b%3Dc%20d");
  EXPECT_EQ(f.headers.at("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(f.headers.at("X-Channel"), "test");
  EXPECT_EQ(j.body, R"({"id":7})");
  EXPECT_EQ(j.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(json->body(), R"({"ok":{"id":7}})");
}

// timeout limits the transfer as a whole, while stallTimeout ends one that has stopped receiving
// data. The server sends nothing here, so each limit has to end its own request.
TEST_F(Http, TimeOutsEndAStalledTransfer) {
  server.fault("/slow", Fault::Stall);
  auto whole = HttpRequest::get(server.url("/slow"));
  whole->allowPlainHttp().timeout(300ms).send();
  auto idle = HttpRequest::get(server.url("/slow"));
  idle->allowPlainHttp().stallTimeout(1s).send();
  pump(*whole);
  pump(*idle);
  // Frees the stalled connections only after both requests have ended; earlier, the server could
  // answer before the limits apply.
  server.releaseStalls();
  EXPECT_FALSE(whole->ok());
  // Leaves out the first letter so that both "Timeout" and "timeout" match.
  EXPECT_THAT(whole->error(), HasSubstr("imeout"));
  EXPECT_FALSE(idle->ok());
  EXPECT_FALSE(idle->error().empty());
}

// Both ways of stopping take effect without another poll: abort() finishes the request at once
// with the error "aborted", and dropping the last reference removes the other from the client.
TEST_F(Http, AbortAndDestructionStopTheTransfer) {
  server.fault("/slow", Fault::Stall);
  auto aborted = sendGet(server.url("/slow"));
  auto dropped = sendGet(server.url("/slow"));
  // pump cannot be used here because it waits for an end that a stalled transfer never reaches. A
  // few polls are enough to get both under way.
  for (int i = 0; i < 20; ++i) HttpClient::instance().poll();
  EXPECT_EQ(HttpClient::instance().active(), 2u);
  aborted->abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), "aborted");
  dropped.reset();
  EXPECT_EQ(HttpClient::instance().active(), 0u);
  server.releaseStalls();
}

// The other rows allow plain http, so their refusal has to come from the address itself. send()
// finishes the request on the spot, and the server's empty request list confirms that nothing went
// out.
TEST_F(Http, RefusesAddressesItMustNotFetch) {
  struct Case {
    std::string url;
    bool allowPlain;
    const char* mentions;
  } cases[] = {
      {server.url("/a"), false, "plain http refused"},
      {"file:///etc/passwd", true, "unsupported address"},
      {"ftp://127.0.0.1/a", true, "unsupported address"},
      {"", true, "unsupported address"},
  };
  for (const auto& c : cases) {
    auto r = HttpRequest::get(c.url);
    r->allowPlainHttp(c.allowPlain).send();
    EXPECT_TRUE(r->isDone()) << c.url;  // refused before any transfer
    EXPECT_THAT(r->error(), HasSubstr(c.mentions)) << c.url;
  }
  EXPECT_TRUE(server.requests().empty());
}

// The body is 5000 bytes against a limit of 1000. The transfer fails with an error that states the
// limit, instead of handing over a shortened body as a success.
TEST_F(Http, LargeBodiesAreCappedInMemory) {
  server.serve("/a", patterned(5000));
  auto r = HttpRequest::get(server.url("/a"));
  r->allowPlainHttp().maxBodySize(1000).send();
  pump(*r);
  EXPECT_FALSE(r->ok());
  EXPECT_THAT(r->error(), HasSubstr("larger than 1000"));
}

// Polls in its own loop instead of calling pump, because progress has to be sampled after every
// poll.
TEST_F(Http, ProgressRisesToOneAsTheBodyArrives) {
  server.serve("/big", patterned(4 * 1024 * 1024));
  auto r = sendGet(server.url("/big"));
  float last = 0;
  bool monotonic = true;
  auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!r->isDone() && std::chrono::steady_clock::now() < giveUp) {
    HttpClient::instance().poll();
    float p = r->progress();
    // Once false, the flag stays false, so a single step backwards or a value above 1 fails the
    // test after the loop.
    monotonic = monotonic && p >= last && p <= 1.0f;
    last = p;
  }
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(r->bytesReceived(), 4u * 1024 * 1024);
  EXPECT_EQ(r->body(), patterned(4 * 1024 * 1024));
}

// Both requests go to the same server, and only one names its authority file. Trust is therefore
// set per request and must not leak into the other, which ends with an error and no body.
TEST(HttpTls, CertificatesAreVerifiedUnlessTheAuthorityIsTrusted) {
  LoopbackServer tls(true);
  tls.serve("/doc", "secret");
  auto untrusted = HttpRequest::get(tls.url("/doc"));
  untrusted->send();
  auto trusted = HttpRequest::get(tls.url("/doc"));
  trusted->caFile(tls.caFile()).send();
  pump(*untrusted);
  pump(*trusted);
  EXPECT_FALSE(untrusted->ok());
  // The wording depends on the TLS library, so either term is accepted.
  EXPECT_THAT(untrusted->error(), testing::AnyOf(HasSubstr("certificate"), HasSubstr("SSL")));
  EXPECT_TRUE(untrusted->body().empty());
  ASSERT_TRUE(trusted->ok()) << trusted->error();
  EXPECT_EQ(trusted->body(), "secret");
}

// A routine that owns a request: awaiting resumes once the body is in; stopping the routine
// destroys the request and with it the transfer.
class Fetcher : public engine::Component {
 public:
  // Has to be set before fetch() is started, because the routine builds its request from it.
  std::string url;
  std::string got;
  bool finished = false;
  bool destroyedRequest = false;

  engine::Routine fetch() {
    // The pointer lives in the coroutine frame, so the request exists exactly as long as the
    // routine does.
    auto request = HttpRequest::get(url);
    request->allowPlainHttp().send();
    co_await *request;
    // A failure is stored as text too, so a mismatch in the test shows the reason.
    got = request->ok() ? request->body() : "error: " + request->error();
    finished = true;
  }
};

TEST_F(Http, RoutinesAwaitRequestsAndStoppingOneAbortsItsTransfer) {
  engine::World world;
  auto* fetcher = world.createObject("fetcher")->addComponent<Fetcher>();
  server.serve("/doc", "hello");
  fetcher->url = server.url("/doc");
  fetcher->startRoutine(fetcher->fetch());
  auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!fetcher->finished && std::chrono::steady_clock::now() < giveUp) {
    // No poll is called here: the ticks alone have to move the transfer along and resume the
    // routine.
    world.tick();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(fetcher->got, "hello");

  server.fault("/slow", Fault::Stall);
  // Still true from the first fetch; without the reset, the last check could not tell whether the
  // stopped routine had gone on.
  fetcher->finished = false;
  fetcher->url = server.url("/slow");
  auto handle = fetcher->startRoutine(fetcher->fetch());
  for (int i = 0; i < 10; ++i) world.tick();
  EXPECT_EQ(HttpClient::instance().active(), 1u);
  // Destroys the suspended routine and the request it holds. The active count therefore drops from
  // 1 to 0 without another tick, and the code after co_await does not run.
  fetcher->stopAllRoutines();
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(HttpClient::instance().active(), 0u);
  EXPECT_FALSE(fetcher->finished);
  server.releaseStalls();
}

}  // namespace
