/*
 * Prepares the story layer in two independent calls. registerStoryComponents ties component
 * classes to name strings in the registry it is given, while StartStoryServices takes no registry
 * and brings the interpreter, task and hint singletons into being.
 */
#include "story/StoryComponents.h"

#include "engine/ui/registry.h"
#include "story/AvgManager.h"
#include "story/decorations/AnimDecorations.h"
#include "story/decorations/SceneDecorations.h"
#include "story/fades/NewTranSparency.h"
#include "story/fades/TranSparency.h"
#include "story/guides/GuideManager.h"
#include "story/scenes/BookScene.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "story/scenes/PaperScene.h"
#include "story/scenes/PhotoScene.h"
#include "story/scenes/PiYingInteract.h"
#include "story/scenes/ScreenScene.h"
#include "story/tasks/TaskManager.h"

// The strings are the keys templates refer to, separate from the C++ names. Renaming a class
// leaves templates working as long as its string stays; changing a string breaks those that use
// it. Case counts too, as in "budsShake" beside "AnimIdle".
void registerStoryComponents(engine::ComponentRegistry& registry) {
  registry.add<AvgManager>("AvgManager");

  // Scenes (SceneBase is abstract: usable in references only).
  registry.add<SceneBase>("SceneBase");
  registry.add<GameScene>("GameScene");
  registry.add<NearScene>("NearScene");
  registry.add<BookScene>("BookScene");
  registry.add<PaperScene>("PaperScene");
  registry.add<PhotoScene>("PhotoScene");
  registry.add<ScreenScene>("ScreenScene");
  registry.add<MiniGameBase>("MiniGameBase");
  registry.add<PiYingInteract>("PiYingInteract");
  registry.add<PiYingTrigger>("PiYingTrigger");

  // Services and guides.
  registry.add<TaskManager>("TaskManager");
  registry.add<TipsManager>("TipsManager");
  registry.add<GuideManager>("GuideManager");
  registry.add<GorogoaGuideManager>("GorogoaGuideManager");

  // Fades.
  registry.add<NewTranSparency>("NewTranSparency");
  registry.add<TranSparency>("TranSparency");

  // Decorations.
  registry.add<AnimColorChange>("AnimColorChange");
  registry.add<AnimIdle>("AnimIdle");
  registry.add<AnimSelfClose>("AnimSelfClose");
  registry.add<AnimTextChange>("AnimTextChange");
  registry.add<AnimationEventListener>("AnimationEventListener");
  registry.add<PlayOtherAnim>("PlayOtherAnim");
  registry.add<budsShake>("budsShake");
  registry.add<eyeGlassMove>("eyeGlassMove");
  registry.add<shakeCommon>("shakeCommon");
  registry.add<Effect_Glow>("Effect_Glow");
  registry.add<CameraCtl>("CameraCtl");
  registry.add<LightIntensity>("LightIntensity");
  registry.add<MakeChild>("MakeChild");
  registry.add<MakeChildSet>("MakeChildSet");
  registry.add<MakeParent>("MakeParent");
  registry.add<Test_BgScroll>("Test_BgScroll");
  registry.add<NoChangeColor>("NoChangeColor");
  registry.add<burnValue>("burnValue");
  registry.add<fireSet>("fireSet");
  registry.add<fogAlpha>("fogAlpha");
  registry.add<matAnimControl>("matAnimControl");
}

void StartStoryServices() {
  // The hooks go in before the interpreter is created, so they are already in place when it wakes.
  AvgManager::InstallLayerHooks();
  AvgManager::Instance();
  // The returned references are dropped because the calls matter only for creating the services.
  // Left to first use, a service would miss bus events emitted before that.
  TaskManager::Instance();
  TipsManager::Instance();
}
