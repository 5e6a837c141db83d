/*
 * Pairs component types of the UI, along with Camera and Light2D, with text keys in the registry
 * passed in. Each key spells its class name, but it is a separate string, so renaming a class does
 * not change its key. No state is kept here.
 */
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "engine/ui/widgets.h"

namespace engine {

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<GraphicRaycaster>("GraphicRaycaster");
  registry.add<CanvasGroup>("CanvasGroup");
  registry.add<SortingGroup>("SortingGroup");
  registry.add<RectMask2D>("RectMask2D");
  registry.add<Graphic>("Graphic");
  registry.add<Image>("Image");
  registry.add<RawImage>("RawImage");
  registry.add<Text>("Text");
  registry.add<Selectable>("Selectable");
  registry.add<Button>("Button");
  registry.add<Toggle>("Toggle");
  registry.add<ToggleGroup>("ToggleGroup");
  registry.add<Slider>("Slider");
  registry.add<ScrollRect>("ScrollRect");
  registry.add<Camera>("Camera");
  registry.add<Light2D>("Light2D");
}

}  // namespace engine
