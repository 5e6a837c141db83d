// "abList.json", the MD5s of the verified downloads: any file content gives an error value or a
// list of valid archive paths, which writes back to a file that reads to the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "resources/ArchivePath.h"
#include "resources/UpdateModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto list = ParseMD5List(fuzz::text(data, size));
  if (!list) {
    FUZZ_CHECK(!list.error().empty(), "a refused file needs a reason");
    return 0;
  }
  for (const auto& [path, md5] : *list) FUZZ_CHECK(IsValidArchivePath(path), path);
  const std::string written = engine::dumpJson(MD5ListToJson(*list));
  auto again = ParseMD5List(written);
  FUZZ_CHECK(again.ok(), again.ok() ? written : again.error());
  FUZZ_CHECK(*again == *list, written);
  return 0;
}
