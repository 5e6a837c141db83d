// Packed resource archives: any bytes opened as a zip must give an error value or readable entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/archive/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto opened = engine::Archive::openMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!opened) return 0;
  const auto& archive = *opened;
  for (const auto& entry : archive->entries()) {
    auto bytes = archive->read(entry);
    (void)bytes;
  }
  return 0;
}
