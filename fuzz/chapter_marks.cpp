// "downloadChapter.json", the downloaded chapter packs: any file content gives an error value or
// the marks, which write back to a file that reads to the same marks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "resources/UpdateModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto marks = ParseChapterMarks(fuzz::text(data, size));
  if (!marks) {
    FUZZ_CHECK(!marks.error().empty(), "a refused file needs a reason");
    return 0;
  }
  const std::string written = engine::dumpJson(ChapterMarksToJson(*marks));
  auto again = ParseChapterMarks(written);
  FUZZ_CHECK(again.ok(), again.ok() ? written : again.error());
  FUZZ_CHECK(*again == *marks, written);
  return 0;
}
