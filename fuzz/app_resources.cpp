// The app-resource document, as the server sends it and as "appResConfig.json" keeps it: any bytes
// give an error value or the model; a model writes a document that reads back to the same model,
// and every pack path it kept is a safe archive path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "resources/ArchivePath.h"
#include "resources/UpdateModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto doc = AppResConfigModel::FromJson(fuzz::text(data, size));
  if (!doc) {
    FUZZ_CHECK(!doc.error().empty(), "a refused document needs a reason");
    return 0;
  }
  if (doc->abPackages)
    for (const auto& [pack, paths] : *doc->abPackages)
      for (const auto& path : paths) FUZZ_CHECK(IsValidArchivePath(path), pack + ": " + path);
  const std::string stored = engine::dumpJson(doc->ToJson());
  auto again = AppResConfigModel::FromJson(stored);
  FUZZ_CHECK(again.ok(), again.ok() ? stored : again.error());
  FUZZ_CHECK(engine::dumpJson(again->ToJson()) == stored, stored);
  return 0;
}
