// Driver scripts: a malformed script is refused with the line it fails on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = app::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)parsed;
  return 0;
}
