#include "engine/render/register.h"

#include <memory>

#include "engine/render/mixer_backend.h"
#include "engine/render/offscreen.h"
#include "engine/render/window.h"

namespace engine {

void registerEngineRender(Registry& registry) {
  // One offscreen target per registry, made on the first screenshot (the font is opened then, so
  // runs that take no screenshot need none).
  struct Shots {
    std::unique_ptr<render::OffscreenRenderer> renderer;
  };
  auto shots = std::make_shared<Shots>();
  registry.setScreenshot([shots](World& world, const std::string& file) -> Status {
    if (!shots->renderer) {
      auto fonts = render::FontSet::openDefault();
      if (!fonts) return Error{"no font to draw text with: " + fonts.error()};
      shots->renderer = std::make_unique<render::OffscreenRenderer>(*fonts);
    }
    return shots->renderer->screenshot(world, file);
  });
  registry.setWindowedRunner(render::runWindowed);
  registry.addStartup("sound output", [](World& world, const LaunchSettings& settings) {
    if (!settings.headless) render::installMixerOutput(world);
  });
}

}  // namespace engine
