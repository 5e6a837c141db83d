// The save file: any bytes read as a save give an error value or a save, and a save that was read
// writes back to a document that reads again to the same save.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GameDataXml.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto read = GameDataFromXml(fuzz::text(data, size));
  if (!read) {
    FUZZ_CHECK(!read.error().empty(), "an unreadable save needs a reason");
    return 0;
  }
  // Compared as text: a float field may hold NaN, which never equals itself.
  const std::string written = GameDataToXml(*read);
  auto again = GameDataFromXml(written);
  FUZZ_CHECK(again.ok(), again.ok() ? written : again.error() + "\n" + written);
  const std::string rewritten = GameDataToXml(*again);
  FUZZ_CHECK(rewritten == written, written + "\n----\n" + rewritten);
  return 0;
}
