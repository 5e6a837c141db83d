// The manifest: any document gives an error value or a manifest whose dependencies are closed,
// listed, never the archive itself; the manifest writes a document that reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/archive/manifest.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  auto manifest = engine::Manifest::parse(fuzz::text(data, size));
  if (!manifest) {
    FUZZ_CHECK(!manifest.error().empty(), "a refused manifest needs a reason");
    return 0;
  }
  for (const std::string& path : manifest->archives()) {
    FUZZ_CHECK(manifest->lists(path), path);
    for (const std::string& dep : manifest->dependencies(path)) {
      FUZZ_CHECK(dep != path, path);
      FUZZ_CHECK(manifest->lists(dep), path + " -> " + dep);
      // Closed: what a dependency needs, the archive needs too.
      const auto& mine = manifest->dependencies(path);
      for (const std::string& further : manifest->dependencies(dep))
        FUZZ_CHECK(further == path || std::find(mine.begin(), mine.end(), further) != mine.end(),
                   path + " -> " + dep + " -> " + further);
    }
  }
  const std::string written = manifest->toJson();
  auto again = engine::Manifest::parse(written);
  FUZZ_CHECK(again.ok(), again.ok() ? written : again.error());
  FUZZ_CHECK(again->archives() == manifest->archives(), written);
  for (const std::string& path : manifest->archives())
    FUZZ_CHECK(again->dependencies(path) == manifest->dependencies(path), written);
  return 0;
}
