/*
 * Ties the template names of the interface components to their C++ classes, in one pass over the
 * registry the caller hands in. Each name is a literal of its own, so renaming a class does not
 * change the name its templates must use. The function keeps no state between calls.
 */
#include "ui/UiRegistration.h"

#include "engine/ui/registry.h"
#include "ui/DemoSwitcher.h"
#include "ui/DevTest.h"
#include "ui/HidePanel.h"
#include "ui/KWImage.h"
#include "ui/MyButton.h"
#include "ui/RepeatButton.h"
#include "ui/UIContent.h"
#include "ui/ViewBase.h"
#include "ui/views/DialogueView.h"
#include "ui/views/GameRuleView.h"
#include "ui/views/GameView.h"
#include "ui/views/GorogoaTextBox.h"
#include "ui/views/OSView.h"
#include "ui/views/Tips.h"
#include "ui/views/ViewRegistration.h"

void registerUiComponents(engine::ComponentRegistry& registry) {
  // interface root and view base
  registry.add<UIContent>("UIContent");
  registry.add<ViewBase>("ViewBase");
  // input widgets
  registry.add<RepeatButton>("RepeatButton");
  registry.add<MyButton>("MyButton");
  registry.add<KWImage>("KWImage");
  registry.add<HidePanel>("HidePanel");
  // views
  registry.add<Tips>("Tips");
  registry.add<GameRuleView>("GameRuleView");
  registry.add<GameView>("GameView");
  registry.add<DialogueView>("DialogueView");
  registry.add<GorogoaTextBox>("GorogoaTextBox");
  registry.add<OSView>("OSView");
  // Adds further views to this same registry, so names used there and here share one set.
  registerViewComponents(registry);
  // developer tools
  registry.add<DevTest>("DevTest");
  registry.add<DemoSwitcher>("DemoSwitcher");
}
