#pragma once
// Small helpers shared by the fuzz targets: a log that discards its lines (the parsers log every
// rejected input, which would only slow the fuzzer down) and a check that stops the run with a
// message when a property of the parsed input does not hold, so the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/platform/log.h"

namespace fuzz {

class DiscardSink final : public engine::LogSink {
 public:
  void write(const engine::LogLine&) override {}
};

// Installs the discarding sink once per process.
inline void quietLog() {
  static const bool installed = [] {
    engine::log::setSink(std::make_shared<DiscardSink>());
    return true;
  }();
  (void)installed;
}

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz property failed: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline std::string_view text(const unsigned char* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail) \
  do {                           \
    if (!(cond)) ::fuzz::fail(#cond, detail); \
  } while (0)
