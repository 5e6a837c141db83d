// Download and MD5 throughput, each against the ordinary command-line tool doing the same work:
// the HTTP client fetching a file from a loopback server to disk, against `curl` fetching it from
// the same server; the MD5 of a 100 MB file, against `md5sum`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/net/http.h"
#include "engine/platform/file_system.h"
#include "engine/platform/md5.h"
#include "support/common/loopback_server.h"
#include "support/common/temp_dir.h"

namespace {

constexpr size_t kDownloadBytes = 64u * 1024 * 1024;
constexpr size_t kHashBytes = 100u * 1024 * 1024;

std::string pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

struct Fixture {
  test::TempDir dir;
  test::LoopbackServer server;
  Fixture() {
    server.serve("/archive", pattern(kDownloadBytes));
    (void)engine::fs().writeAll(dir.file("hash.bin"), pattern(kHashBytes));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DownloadToFile(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string target = f.dir.file("download.bin");
  for (auto _ : state) {
    auto r = engine::HttpRequest::get(f.server.url("/archive"));
    r->allowPlainHttp().rangeFrom(0).bodyToFile(target, engine::WriteMode::Truncate).send();
    // As the frame loop does it, polling without blocking; the sleep stands for the rest of a frame.
    while (!r->isDone()) {
      engine::HttpClient::instance().poll();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (!r->ok()) state.SkipWithError(r->error().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_DownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlToolDownload(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string command = "curl -s -o '" + f.dir.file("curl.bin") + "' '" + f.server.url("/archive") + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_CurlToolDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5OfFile(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string path = f.dir.file("hash.bin");
  for (auto _ : state) benchmark::DoNotOptimize(engine::md5OfFile(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kHashBytes));
}
BENCHMARK(BM_Md5OfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sumTool(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string command = "md5sum '" + f.dir.file("hash.bin") + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kHashBytes));
}
BENCHMARK(BM_Md5sumTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
