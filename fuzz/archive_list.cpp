// The game server's archive list: any answer gives an error value or a list whose paths are all
// valid archive paths and whose MD5s are in lower case; the list writes a document that reads
// back to the same list.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "resources/ArchivePath.h"
#include "resources/UpdateModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto list = ParseABList(fuzz::text(data, size));
  if (!list) {
    FUZZ_CHECK(!list.error().empty(), "a refused list needs a reason");
    return 0;
  }
  for (const auto& [path, info] : *list) {
    FUZZ_CHECK(IsValidArchivePath(path), path);
    FUZZ_CHECK(info.abMD5.find_first_of("ABCDEF") == std::string::npos, info.abMD5);
    FUZZ_CHECK(std::isfinite(info.abSize) && info.abSize >= 0, path);
  }
  const std::string written = engine::dumpJson(ABListToJson(*list));
  auto again = ParseABList(written);
  FUZZ_CHECK(again.ok(), again.ok() ? written : again.error());
  FUZZ_CHECK(*again == *list, written);
  return 0;
}
