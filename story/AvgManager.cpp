/*
 * Runs story chains as coroutines, one at a time, and switches the main scene, near scenes and
 * puzzles that the chains play in. A request enters through ExcuteFunction, which either starts
 * CallFunc or parks the request in nextFunction for update to pick up. CallFunc works out the save
 * decision for the whole path first, then runs the rows, then hands the stored ChainEnd to the end
 * rules. StopChain takes that same ChainEnd when a chain is cut short, so its grants are applied
 * by one side only. Scene changes arrive as bus events and keep nearScene, currentSceneId and the
 * open puzzle in step with the panels.
 */
#include "story/AvgManager.h"

#include <algorithm>
#include <exception>

#include "core/Extension.h"
#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/records/SceneType.h"
#include "core/tables/JsonManager.h"
#include "engine/anim/animator.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "story/FunctionBase.h"
#include "story/FunctionFactory.h"
#include "story/FunctionParams.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/MiniGameBase.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- life

void AvgManager::awake() {
  Singleton<AvgManager>::awake();
  // Leaving before registration keeps a second instance off the bus, where it would handle every
  // scene event a second time.
  if (gameObject()->destroyRequested()) return;  // a duplicate
  RegisterEventListener();
  if (GameDataManager::Instance()->loginType == LoginType::OshSDK)
    OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_firststart, "0");
}

void AvgManager::onDestroy() { UnRegisterEventListener(); }

void AvgManager::RegisterEventListener() {
  // The flag makes registration idempotent: a repeated call adds nothing, so no event reaches a
  // handler twice.
  if (listening_) return;
  listening_ = true;
  EventCenter::AddEventListener(CustomType::Change_Scene, this, &AvgManager::OpenScene);
  EventCenter::AddEventListener(CustomType::Change_NearScene, this, &AvgManager::OpenNearScene);
  EventCenter::AddEventListener(CustomType::Item_Detail, this, &AvgManager::ShowItemDetail);
  EventCenter::AddEventListener(CustomType::Active_Scene_Item, this, &AvgManager::ActiveItem);
  EventCenter::AddEventListener(CustomType::InActive_Scene_Item, this, &AvgManager::InActiveItem);
  EventCenter::AddEventListener(CustomType::Active_Near_Scene, this, &AvgManager::ActiveNearScene);
  EventCenter::AddEventListener(CustomType::InActive_Near_Scene, this, &AvgManager::InActiveNearScene);
  EventCenter::AddEventListener(CustomType::Enter_MiniGame, this, &AvgManager::EnterMiniGame);
}

void AvgManager::UnRegisterEventListener() {
  if (!listening_) return;
  listening_ = false;
  EventCenter::RemoveListenersOf(this);
}

void AvgManager::InstallLayerHooks() {
  // The instance is looked up at each call, not captured, so the hook can be installed before the
  // manager exists and still answers 0 once it is gone.
  LayerHooks::currentSceneId = [] {
    AvgManager* avg = AvgManager::Existing();
    return avg ? avg->currentSceneId : 0;
  };
}

// ---------------------------------------------------------------- per frame

void AvgManager::update() {
  // Both tests are needed: current is assigned only after a chain's first step returns, while
  // bInteracting is already true during that step.
  if (!current.running() && !bInteracting && nextFunction.functionID != 0) {
    // Taken out of the slot before it starts: a request made during its first step is kept.
    FunctionStruct request = nextFunction;
    nextFunction.functionID = 0;
    ExcuteFunction(request.functionID, request.tasksID, request.promptsID, request.firstFunction);
  }

  if (!world().system<engine::Input>().pointerWentDown()) return;
  if (fType == FunctionType::Dialogue) {
    // Two taps move a dialogue on. The first, while the line is still appearing, only asks the
    // view to complete it; the view then sets bFunctionOver, and the next tap sets bSkipDialogue,
    // which makes CanSkipDialogue true.
    if (bFunctionOver) {
      bSkipDialogue = true;
      return;
    }
    EventCenter::Emit(CustomType::Skip_Avg_Dialogue);
  }
  if (fType == FunctionType::GorogoaDialogue) {
    if (!bFunctionOver) {
      EventCenter::Emit(CustomType::Skip_Avg_GorogoaDialogue);
    } else {
      bSkipDialogue = true;
    }
  }
}

// ---------------------------------------------------------------- chains

void AvgManager::ExcuteFunction(int functionId, IntList tasksId, IntList prompts, int firstFunction) {
  if (functionId == 0) return;
  // A command that asks for another chain during the first step finds current still empty, so
  // bInteracting is what sends its request to the slot. The slot holds one request: if 1000 and
  // then 2000 are asked for while a chain runs, only 2000 starts later.
  if (current.running() || bInteracting) {
    nextFunction = FunctionStruct(functionId, std::move(tasksId), std::move(prompts), firstFunction);
    return;
  }
  // The first step runs inside startRoutine; the running state is set there before any command,
  // and a chain that ended inside that step has already cleared it, so only a live chain is kept.
  engine::RoutineHandle handle = startRoutine(CallFunc(functionId, std::move(tasksId), std::move(prompts), firstFunction));
  if (handle.running()) current = handle;
}

bool AvgManager::EnterRow(int id) {
  if (std::find(chainRows_.begin(), chainRows_.end(), id) != chainRows_.end()) return false;
  chainRows_.push_back(id);
  return true;
}

engine::Routine AvgManager::CallFunc(int functionId, IntList tasksId, IntList prompts, int firstFunction) {
  // Set again for each chain, so a row that turned saving off affects just the chain it belongs
  // to.
  bSave = true;
  bInteracting = true;
  // Rows are unique within one chain only; without this reset a later chain could not run a row
  // that an earlier one had used.
  chainRows_.clear();
  // Kept with the pending progress: merged by the next save with tasks, dropped with it.
  if (firstFunction != 0) SaveManager::currentData.RunFirstFunction(firstFunction);
  // Stored before anything can throw, so a chain that fails while its path is read still has its
  // tasks and prompts to grant. Its save flag is false until the path has been judged.
  runningChain_ = ChainEnd{functionId, std::move(tasksId), std::move(prompts)};
  bool failed = false;
  try {
    // The decision covers the whole path before the first command runs, so a chain stopped halfway
    // saves as the complete chain would have.
    const std::vector<int> path = TraverseTotalPath(functionId);
    EnsureSaveCondition(path, runningChain_->save, runningChain_->saveScenes, runningChain_->sceneLists);
    co_await FunctionBase::RunRow(functionId);
  } catch (const ChainFailure& e) {
    // A ChainFailure carries the row that broke; the two handlers below know only the first row of
    // the chain and log that.
    failed = true;
    engine::log::error("方法链中断,方法id" + std::to_string(e.rowId()) + ": " + e.what(), gameObject()->path());
  } catch (const std::exception& e) {
    failed = true;
    engine::log::error("方法链中断,方法id" + std::to_string(functionId) + ": " + e.what(), gameObject()->path());
  } catch (...) {
    failed = true;
    engine::log::error("方法链中断,方法id" + std::to_string(functionId), gameObject()->path());
  }
  if (!runningChain_) co_return;  // stopped from inside one of its own steps: StopChain granted it
  // The state leaves the member before any event goes out, so a listener that calls StopChain
  // finds nothing left to grant a second time.
  const ChainEnd end = std::move(*runningChain_);
  runningChain_.reset();
  ApplyEndRules(end, failed);
}

namespace {
// Runs one end-rule step; a listener that throws is logged and the next step still runs.
template <class Step>
void guardedStep(const char* what, const engine::GameObject* where, Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::log::error(std::string(what) + ": " + e.what(), where->path());
  } catch (...) {
    engine::log::error(what, where->path());
  }
}
}  // namespace

void AvgManager::ApplyEndRules(const ChainEnd& end, bool failed) {
  if (failed) {
    // A command cut off by the failure never marked itself done nor lowered the input mask it
    // raised; neither may stay, or the player could no longer tap anything.
    bFunctionOver = true;
    guardedStep("ShowAnimationMask", gameObject(), [] { EventCenter::Emit(CustomType::ShowAnimationMask, false); });
    guardedStep("ShowFadeMask", gameObject(), [] { EventCenter::Emit(CustomType::ShowFadeMask, false); });
  }
  bInteracting = false;
  ApplyGrants(end);
  // Cleared before Finish_Func, so a listener that asks for the next chain is not held back by the
  // one that just ended.
  current = {};
  guardedStep("Finish_Func", gameObject(), [&] { EventCenter::Emit(CustomType::Finish_Func, end.functionId); });
}

void AvgManager::ApplyGrants(const ChainEnd& end) {
  guardedStep("Finish_Tasks", gameObject(), [&] {
    // A leading 0 means no tasks: an absent list, an empty one and {0} announce nothing, while {7}
    // is sent as it is.
    if (end.tasksId && !end.tasksId->empty() && end.tasksId->front() != 0) EventCenter::Emit(CustomType::Finish_Tasks, end.tasksId);
  });
  guardedStep("Finish_Tips", gameObject(), [&] {
    if (end.prompts && !end.prompts->empty() && end.prompts->front() != 0) EventCenter::Emit(CustomType::Finish_Tips, end.prompts);
  });
  guardedStep("Save_Data", gameObject(), [&] {
    // Both must agree: end.save is the verdict on the path made at the start, bSave is what the
    // commands left at run time.
    if (!end.save || !bSave) return;
    // Scene data goes along when the path changed a scene or when the request has a task list.
    // Only emptiness counts here, not the first id, so {0} also includes the scenes.
    const bool scenes = end.saveScenes || (end.tasksId && !end.tasksId->empty());
    // The scene data has to be prepared before Save_Data is emitted, as the event itself carries
    // just the two flags.
    if (scenes) SaveManager::PrepaerSceneSaveData(IntList(end.sceneLists));
    EventCenter::Emit(CustomType::Save_Data, true, scenes);
  });
}

void AvgManager::StopChain() {
  std::optional<ChainEnd> end = std::move(runningChain_);
  // Moving from an optional leaves it engaged with an emptied value. Without the reset, CallFunc
  // would take it for a live chain and apply the end rules again.
  runningChain_.reset();
  if (!current.running()) {
    // Ended, or stopped with every other routine of the interpreter (the way back to the login
    // screen, which drops the pending progress on purpose): nothing is granted.
    current = {};
    return;
  }
  // The routine is stopped and the busy state cleared before the grants, so their listeners see an
  // idle interpreter. A request waiting in nextFunction is left alone and starts from update.
  current.stop();
  current = {};
  bInteracting = false;
  if (end) ApplyGrants(*end);
}

// The result serves only the save decision; the rows themselves are run by FunctionBase. If rows
// 10 and 20 point at each other, the walk returns 10, 20 and logs the loop instead of spinning
// forever.
std::vector<int> AvgManager::TraverseTotalPath(int functionID) {
  std::vector<int> path;
  FunctionTable& table = *JsonManager::Instance()->functionTable();
  int id = functionID;
  while (id != 0) {
    if (std::find(path.begin(), path.end(), id) != path.end()) {
      Utils::LogError("方法链循环,方法id" + std::to_string(id));
      break;
    }
    const FunctionData* row = FunctionParams::FindRow(table, id);
    if (!row) break;
    path.push_back(row->index);
    id = row->next;
  }
  return path;
}

// One row outside the non-saving kinds is enough to save, and a ChapterEnd anywhere on the path
// cancels it. Tip, Audio gives no save; Tip, Animation gives a save with the scene from the
// animation's para2; Tip, Animation, ChapterEnd gives no save, although saveScenes stays true.
// Scene ids are collected in path order and repeats are kept.
void AvgManager::EnsureSaveCondition(const std::vector<int>& functionList, bool& save, bool& saveScenes,
                                     std::vector<int>& sceneLists) {
  save = false;
  saveScenes = false;
  sceneLists.clear();
  bool chapterEnd = false;
  FunctionTable& table = *JsonManager::Instance()->functionTable();
  for (int id : functionList) {
    const FunctionData* row = FunctionParams::FindRow(table, id);
    if (!row) continue;
    const auto kind = static_cast<FunctionType>(row->function);
    switch (kind) {
      case FunctionType::Tip:
      case FunctionType::Audio:
      case FunctionType::NearScene:
      case FunctionType::MiniGame:
      case FunctionType::Return:
        break;
      // A function type that is not listed above counts as progress worth saving, so a new type
      // which changes nothing has to be added to that list.
      default:
        save = true;
        if (kind == FunctionType::ChapterEnd) chapterEnd = true;
        break;
    }
    try {
      if (kind == FunctionType::Animation) {
        sceneLists.push_back(FunctionParams::Id(row->para2));
        saveScenes = true;
      } else if (kind == FunctionType::Color) {
        sceneLists.push_back(FunctionParams::Id(row->para1));
        saveScenes = true;
      }
    } catch (const std::exception& e) {
      // The outputs are the fields of the running ChainEnd, which is still applied after the
      // failure; clearing them keeps a half-judged path from being saved.
      save = false;
      saveScenes = false;
      throw ChainFailure(id, e.what());
    }
  }
  save = save && !chapterEnd;
}

void AvgManager::ClearDialogue() {
  // The view is hidden, not destroyed, so the next dialogue can show it again; the handle gives
  // null if the panel is already gone.
  if (engine::GameObject* view = dialogueView.get()) view->setActive(false);
}

void AvgManager::ClearGorogoaDialogue() {
  if (engine::GameObject* view = gorogoaDialogueView.get()) view->setActive(false);
}

// ---------------------------------------------------------------- story and chapters

void AvgManager::OnResLoaded() {
  EventCenter::Emit(CustomType::ScreenFadeEffect, engine::Color{0, 0, 0, 0}, engine::Color{0, 0, 0, 0}, 0.1f);
  // A chain cut off by a return to the login screen may have left an input mask up.
  EventCenter::Emit(CustomType::ShowAnimationMask, false);
  EventCenter::Emit(CustomType::ShowFadeMask, false);
  // A chain still running belongs to the previous session: it stops here, keeping only its grants.
  StopChain();
  // An entry still waiting for its start animation would otherwise resume later and open the first
  // scene over the new session.
  if (enterChapter_.running()) enterChapter_.stop();
  bInteracting = false;
  bCloseItemDetail = false;
  bFunctionOver = true;
  miniGameScript = {};
  currentSceneId = 0;
  currentMiniGameId = 0;
  inMiniGame = false;
  nearScene.clear();
  // A request left from the previous session is dropped, or update would start it inside the story
  // being entered now.
  nextFunction = FunctionStruct(0, std::vector<int>{}, std::vector<int>{});
  StartGame();
}

// The handle is kept so that OnResLoaded can stop this entry if the story is entered again before
// it finishes.
void AvgManager::StartGame() { enterChapter_ = startRoutine(EnterChapter(SaveManager::currentData.chapterId)); }

float AvgManager::FirstClipLength(engine::GameObject* panel) {
  if (!panel) return 0;
  engine::Animator* animator = panel->getComponent<engine::Animator>();
  if (!animator) animator = panel->getComponentInChildren<engine::Animator>(true);
  if (!animator || animator->animationClips().empty()) return 0;
  return animator->animationClips().front().duration();
}

engine::Routine AvgManager::EnterChapter(int index) {
  engine::log::info("EnterChapter " + std::to_string(index));
  // The reported number is one less than the chapter index and not below 0: index 1 gives
  // "chapter0", index 3 gives "chapter2".
  if (GameDataManager::Instance()->loginType == LoginType::OshSDK)
    OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_chaptershow,
                                            "chapter" + std::to_string(index < 2 ? 0 : index - 1));
  GameData& save = SaveManager::currentData;
  // Chapter 1 takes this branch whether or not it is marked as played, so it never shows a start
  // panel.
  if (save.ChapterStartAnimationPlayed(index) || index == 1) {
    // The saved chapter was already completed, so its end view opens in place of a scene, and the
    // player goes on from there.
    if (save.currentChapterFinish == 1) {
      UIManager::OpenChapterEnd(save.chapterId);
      co_return;
    }
    OpenFirstScene();
    co_return;
  }

  save.PlayChapterStartAnimation(index);
  engine::GameObject* panel = UIManager::OpenChapterStart(index);
  // The panel may be destroyed during the waits below; a handle then gives null where a raw
  // pointer would dangle.
  engine::Handle<engine::GameObject> start = panel ? panel->handle() : engine::Handle<engine::GameObject>();
  // A missing panel, animator or clip gives 0 seconds, so the entry goes on to the fade without
  // holding the panel.
  co_await engine::wait::seconds(FirstClipLength(panel));
  co_await EventCenter::EmitCoroutine(CustomType::Chapter_Effect, engine::Color{0, 0, 0, 1}, 1.0f, 1.0f);
  if (engine::GameObject* shown = start.get()) shown->destroy();
  EventCenter::Emit(CustomType::Save_Data, false, false);
  OpenFirstScene();
}

// Changes only the save data and opens nothing; the new chapter appears when the story is next
// entered. The finish mark must be cleared with the number, or EnterChapter would show the end
// view of the new chapter.
void AvgManager::EnterNextChapter() {
  GameData& save = SaveManager::currentData;
  save.chapterId += 1;
  save.currentChapterFinish = 0;
  save.SetSceneId(JsonManager::Instance()->chapterTable()->GetData(save.chapterId).firstScene);
}

void AvgManager::OpenFirstScene() {
  GameData& save = SaveManager::currentData;
  // A scene id carries its chapter in the hundreds: scene 305 belongs to chapter 3. If the saved
  // chapter is 4, that scene is stale and the chapter's first scene replaces it.
  if (save.chapterId != save.GetSceneId() / 100)
    save.SetSceneId(JsonManager::Instance()->chapterTable()->GetData(save.chapterId).firstScene);
  InitPanel();
  if (save.chapterId == 1) UIManager::OpenNormalPanel("GuideView", UILayer::UIGuide, {});
  currentSceneId = save.GetSceneId();
  engine::GameObject* panel = UIManager::OpenScenePanel(currentSceneId, UILayer::Scene);
  GameScene* scene = panel ? panel->getComponent<GameScene>() : nullptr;
  if (!scene) return;
  int functionId = 0;
  IntList tasksId = std::vector<int>{};
  IntList promptsId = std::vector<int>{};
  // The scene fills in the three values. If it has nothing to run, functionId stays 0 and
  // ExcuteFunction ignores the call.
  scene->DoSceneShowFunction(functionId, tasksId, promptsId);
  ExcuteFunction(functionId, tasksId, promptsId);
}

// The dialogue and caption views are opened and hidden at once, so their handles are ready before
// a chain needs them; only the game view stays visible.
void AvgManager::InitPanel() {
  engine::GameObject* dialogue = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue, {});
  dialogueView = dialogue ? dialogue->handle() : engine::Handle<engine::GameObject>();
  if (dialogue) dialogue->setActive(false);
  engine::GameObject* caption = UIManager::OpenNormalPanel("Gorogoa-texBox", UILayer::UIDialogue, {});
  gorogoaDialogueView = caption ? caption->handle() : engine::Handle<engine::GameObject>();
  if (caption) caption->setActive(false);
  engine::GameObject* hud = UIManager::OpenNormalPanel("GameView", UILayer::UIView, {});
  GamePanel = hud ? hud->handle() : engine::Handle<engine::GameObject>();

  ResourcesManager* resources = ResourcesManager::Instance();
  if (!resources->_isBackendDownload && resources->CheckIsDownloadChapter() > 0)
    resources->DoChapterDownload(DownloadABScene::GameView);
}

// ---------------------------------------------------------------- scene listeners

bool AvgManager::IsMiniGame(int sceneId) {
  return JsonManager::Instance()->sceneTable()->GetData(sceneId).type == static_cast<int>(SceneType::MiniGame);
}

// Listeners of Exit_MiniGame already see no puzzle id or script, but inMiniGame still has its old
// value until the event returns. A null panel skips only the hiding.
void AvgManager::LeaveMiniGame(engine::GameObject* panel) {
  if (panel) panel->setActive(false);
  currentMiniGameId = 0;
  miniGameScript = {};
  EventCenter::Emit(CustomType::Exit_MiniGame);
  inMiniGame = false;
}

// Closes the whole stack from the front before switching the main scene. Puzzles are just hidden
// here and their state is reset below, so no Exit_MiniGame is announced, unlike in OpenNearScene.
void AvgManager::OpenScene(int sceneId) {
  while (!nearScene.empty()) {
    const int id = nearScene.back();
    nearScene.pop_back();
    engine::GameObject* panel = UIManager::GetScenePanel(id);
    if (!panel) continue;  // no longer loaded: only the id goes
    if (IsMiniGame(id)) {
      panel->setActive(false);
    } else {
      Utils::HideNearScene(panel);
    }
  }
  miniGameScript = {};
  currentMiniGameId = 0;
  inMiniGame = false;
  if (currentSceneId != 0)
    if (engine::GameObject* old = UIManager::GetScenePanel(currentSceneId)) old->setActive(false);
  // Set before the panel opens, so code that runs during the opening and asks for the current
  // scene gets the new id.
  currentSceneId = sceneId;
  UIManager::OpenScenePanel(sceneId, UILayer::Scene);
}

// Replaces the stack, where ActiveNearScene adds to it. With 201, 202 open, OpenNearScene(203)
// leaves just 203, while ActiveNearScene(203) leaves 201, 202, 203.
void AvgManager::OpenNearScene(int sceneId) {
  while (!nearScene.empty()) {
    const int id = nearScene.back();
    nearScene.pop_back();
    engine::GameObject* panel = UIManager::GetScenePanel(id);
    if (!panel) continue;
    if (IsMiniGame(id)) {
      LeaveMiniGame(panel);
    } else {
      Utils::HideNearScene(panel);
    }
  }
  if (IsMiniGame(sceneId)) {
    // Sent over the bus instead of called directly, so other listeners learn of the puzzle too;
    // EnterMiniGame receives the same event and pushes the id.
    EventCenter::Emit(CustomType::Enter_MiniGame, sceneId);
  } else {
    ActiveNearScene(sceneId);
  }
}

void AvgManager::ActiveNearScene(int nearSceneId) {
  UIManager::OpenScenePanel(nearSceneId, UILayer::Scene);
  nearScene.push_back(nearSceneId);
  // Emitted after the push, so a listener that looks at nearScene finds the new scene at the
  // front.
  EventCenter::Emit(CustomType::ShowCloseBtn);
}

void AvgManager::EnterMiniGame(int miniGameId) {
  currentMiniGameId = miniGameId;
  engine::GameObject* panel = UIManager::OpenScenePanel(miniGameId, UILayer::Scene);
  // A panel without a puzzle script is given a plain MiniGameBase, so miniGameScript has something
  // to refer to whenever the panel opened.
  MiniGameBase* game = panel ? panel->getOrAddComponent<MiniGameBase>() : nullptr;
  miniGameScript = game ? game->handleAs<MiniGameBase>() : engine::Handle<MiniGameBase>();
  if (panel) panel->setActive(true);
  nearScene.push_back(miniGameId);
  EventCenter::Emit(CustomType::ShowCloseBtn);
}

void AvgManager::InActiveNearScene() {
  if (nearScene.empty()) return;
  // The id is only read here and popped further down: if the scene's ExitScene answers false, the
  // method returns with the stack and the panel unchanged.
  const int id = nearScene.back();
  engine::GameObject* panel = UIManager::GetScenePanel(id);
  if (panel)
    if (GameScene* scene = panel->getComponent<GameScene>(); scene && !scene->ExitScene()) return;
  nearScene.pop_back();
  if (IsMiniGame(id)) {
    // Without its panel the puzzle is still left: the open puzzle is cleared and announced.
    LeaveMiniGame(panel);
  } else if (panel) {
    Utils::HideNearScene(panel);
  }
  CallSceneShowFunction();
}

void AvgManager::CallSceneShowFunction() {
  // After a close the scene underneath is the front-most: closing 202 over 201 announces 201, and
  // closing 201 as well announces the main scene.
  EventCenter::Emit(CustomType::Scene_Show_Function, nearScene.empty() ? currentSceneId : nearScene.back());
}

void AvgManager::ShowItemDetail(int itemId) {
  // The view clears this too when it opens; set here so a waiting GetItem never reads a stale close.
  bCloseItemDetail = false;
  UIManager::OpenNormalPanel("ItemDetail", UILayer::UITip, {itemId});
  // A running count, not a flag: a caller that compares it before and after an event can tell that
  // a view opened in between, even if it has closed again.
  ++itemDetailOpenings_;
}

void AvgManager::ActiveItem(int sceneItemId) {
  const SceneItemData& row = JsonManager::Instance()->sceneItemTable()->GetData(sceneItemId);
  engine::GameObject* panel = UIManager::GetScenePanel(row.scene);
  engine::GameObject* item = panel ? panel->find(row.path) : nullptr;
  // An item whose scene panel is not loaded, or whose path is not found below it, is skipped
  // without an error.
  if (!item) return;
  item->setActive(true);
  // An image with no sprite, or with the one named "UISprite", keeps its alpha, so a transparent
  // tap area built on it does not turn opaque.
  if (auto* image = item->getComponent<engine::Image>(); image && image->sprite && image->sprite->name() != "UISprite")
    Extension::SetAlpha(image, 1);
  if (auto* button = item->getComponent<engine::Button>()) button->interactable = true;
}

// Only the object is switched off; its alpha and button state stay as they are, and ActiveItem
// sets them when the item returns.
void AvgManager::InActiveItem(int sceneItemId) {
  const SceneItemData& row = JsonManager::Instance()->sceneItemTable()->GetData(sceneItemId);
  engine::GameObject* panel = UIManager::GetScenePanel(row.scene);
  engine::GameObject* item = panel ? panel->find(row.path) : nullptr;
  if (item) item->setActive(false);
}
