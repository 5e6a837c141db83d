// Object templates: parsing and instantiating a document from outside must fail with our own error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/register.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The initialiser of a function-local static runs once per process, so the log level is not set
  // again for each input.
  static bool once = [] {
    engine::log::setMinimumLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)once;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto tpl = engine::Template::parse("Fuzz", text);
    if (!tpl) return 0;
    // Each input gets its own world, destroyed when the try block is left, also by a
    // TemplateError, so no objects carry over.
    engine::World world;
    engine::InstantiateOptions options;
    options.world = &world;
    engine::instantiate(*tpl, nullptr, options);
    world.runFrames(2);
  } catch (const engine::TemplateError&) {
  }
  return 0;
}
