// The game server's app-version document: any answer gives an error value or the model.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "resources/UpdateModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto doc = AppVerUpdateModel::FromJson(fuzz::text(data, size));
  if (!doc) FUZZ_CHECK(!doc.error().empty(), "a refused document needs a reason");
  return 0;
}
