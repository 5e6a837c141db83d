/*
 * Runs the launch, collects progress that is not yet saved, and hands finished snapshots to a
 * background writer. The launch routine waits for the base resources, reads the tables, then the
 * save, and then opens the first panel; a table failure holds it until RetryTables clears the
 * notice. Item and save requests arrive as events bound in awake. SaveData merges pending progress
 * if asked and queues a copy of the data, and update starts at most one queued write per frame.
 * The queue and the bIO flag are shared with the writing side and are used here under
 * SaveManager::Lock().
 */
#include "core/GameDataManager.h"

#include <algorithm>
#include <exception>

#include "core/GameConfig.h"
#include "core/LayerHooks.h"
#include "core/tables/JsonManager.h"
#include "core/tables/JsonParse.h"
#include "engine/core/component.h"
#include "engine/platform/executor.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween.h"

namespace {

const char* trueFalse(bool b) { return b ? "True" : "False"; }

// An unset field is skipped, so the component keeps its own value. The log type goes through its
// setter and not a plain assignment.
void applyConfig(GameDataManager& m, const GameConfig& c) {
  if (c.logType) m.SetLogType(*c.logType);
  if (c.loadType) m.loadType = *c.loadType;
  if (c.adType) m.adType = *c.adType;
  if (c.loginType) m.loginType = *c.loginType;
  if (c.language_Type) m.language_Type = *c.language_Type;
  if (c._appDomain) m._appDomain = *c._appDomain;
  if (c._defaultABPackage) m._defaultABPackage = *c._defaultABPackage;
  if (c._appVer) m._appVer = *c._appVer;
  if (c._ADCoolTime) m._ADCoolTime = *c._ADCoolTime;
  if (c._spritedirs) m._spritedirs = *c._spritedirs;
  if (c.lanAppDomain) m.lanAppDomain = *c.lanAppDomain;
  if (c.oshSDKAppDomain) m.oshSDKAppDomain = *c.oshSDKAppDomain;
}

constexpr int kTweenCapacity = 3000;
constexpr int kSequenceCapacity = 200;
// Bounds of the chapters whose advert records ClearShowADRecord removes, both ends included.
constexpr int kFirstAdvertChapter = 2;
constexpr int kLastAdvertChapter = 6;

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameDataManager::awake() {
  // Comes first so that everything after it, start included, sees the configured values.
  applyConfig(*this, GameConfig::Current());
  EventCenter::AddEventListener(CustomType::Get_Item, this, &GameDataManager::GetItem);
  EventCenter::AddEventListener(CustomType::Delete_Item, this, &GameDataManager::DeleteItem);
  EventCenter::AddEventListener(CustomType::Get_Items, this, &GameDataManager::GetItems);
  EventCenter::AddEventListener(CustomType::Delete_Items, this, &GameDataManager::DeleteItems);
  EventCenter::AddEventListener(CustomType::Save_Data, this, &GameDataManager::SaveData);
  EventCenter::AddEventListener(CustomType::Clear_Data, this, &GameDataManager::ClearData);
  // The manager is looked up when a failure is reported and not captured here, so the handler does
  // not hold a pointer that could outlive it.
  JsonParse::SetFailureHandler([](const std::string& message) {
    if (GameDataManager* self = GameDataManager::Existing()) self->OnTableReadFailed(message);
  });
  engine::tween::setCapacity(kTweenCapacity, kSequenceCapacity);
  tempTasks.clear();
  tempPrompts.clear();
  tempItems.clear();
  tempFirstFunctions.clear();
  itemsLaidOut.clear();
  {
    std::lock_guard lock(SaveManager::Lock());
    saveQueue.clear();
  }
  userLoginTag = false;
}

void GameDataManager::start() {
  // A missing hook is only logged, and the routine is still started; it tests for readiness again
  // each frame.
  if (LayerHooks::initResources) {
    LayerHooks::initResources();
  } else {
    engine::log::error("GameDataManager: no resource layer is installed; the launch waits for its base packs");
  }
  startRoutine(ToLoginView());
}

void GameDataManager::onDestroy() {
  // Listeners go first, so no further Save_Data event can add to the queue while it is being
  // flushed.
  EventCenter::RemoveListenersOf(this);
  JsonParse::SetFailureHandler(nullptr);
  // The program is ending (or the manager goes away): what was asked to be saved still reaches the disk.
  FlushPendingSaves();
}

void GameDataManager::update() {
  // One write at a time: while bIO is set this does nothing, and the queue waits for a later
  // frame.
  dispatchOneSave();
  // Writes run on the executor, so a failure is picked up here and shown from the frame update.
  if (SaveManager::TakeFailureNotice()) {
    if (LayerHooks::showTip) LayerHooks::showTip(SaveManager::kSaveFailedNotice);
    else engine::log::error(SaveManager::kSaveFailedNotice);
  }
}

// ---------------------------------------------------------------- launch

engine::Routine GameDataManager::ToLoginView() {
  // A hook that is not installed counts as not ready, and both conditions are tested anew each
  // frame, so it may be installed late.
  while (!(LayerHooks::baseResourcesReady && LayerHooks::baseResourcesReady())) {
    co_await engine::wait::frame();
  }
  // Without the tables there is nothing to play: the launch waits at the notice, whose retry reads
  // them again.
  for (;;) {
    try {
      LoadJson();
      break;
    } catch (const std::exception& e) {
      // The failure handler may already have raised the notice during the read; the flag keeps the
      // exception from reporting it twice.
      if (!tableNoticeShown_) OnTableReadFailed(e.what());  // a failure the reading did not report
    }
    // Tells RetryTables to leave the reading to this loop. The wait stands outside the catch block
    // because C++ does not allow co_await inside a handler.
    launchWaitsForTables_ = true;
    co_await engine::wait::until([this] { return !tableNoticeShown_; });
    launchWaitsForTables_ = false;
  }
  // Reached only after LoadJson has returned without throwing, so the save is read after the
  // tables and before the first panel opens.
  ReadFile();
  if (LayerHooks::openNormalPanel) {
    LayerHooks::openNormalPanel(kFirstView, UILayer::UIView);
  } else {
    engine::log::error(std::string("GameDataManager: no interface layer is installed to open ") + kFirstView);
  }
}

void GameDataManager::LoadJson() { JsonManager::Instance()->LoadJson(); }

void GameDataManager::OnTableReadFailed(const std::string& message) {
  engine::log::error(std::string(kTablesFailed) + ": " + message);
  // Every failure is logged, but while a notice is up further ones do not open another.
  // RetryTables resets the flag.
  if (tableNoticeShown_) return;  // one notice until its retry
  tableNoticeShown_ = true;
  if (LayerHooks::showTableError) LayerHooks::showTableError(message);
  else if (LayerHooks::showTip) LayerHooks::showTip(kTablesFailed);
}

void GameDataManager::RetryTables() {
  if (!tableNoticeShown_) return;
  // Cleared before reading, so a new failure can raise a new notice. Clearing it is also what
  // wakes a waiting launch.
  tableNoticeShown_ = false;
  if (launchWaitsForTables_) return;  // the launch reads them again on its next frame
  // Fresh tables: the ones read so far stay alive for their holders, and a table that failed is
  // read again at its next use.
  try {
    LoadJson();
  } catch (const std::exception& e) {
    if (!tableNoticeShown_) OnTableReadFailed(e.what());
  }
}

void GameDataManager::ReadFile() { SaveManager::BinaryDeserialize(); }

std::string GameDataManager::GetAppDomain() const {
  switch (_appDomain) {
    case App_Domain_Type::Lan:
      return lanAppDomain;
    case App_Domain_Type::OshSDK:
      return oshSDKAppDomain;
  }
  // Reached when _appDomain holds neither enumerator; the empty result has the same form as an
  // unset server address.
  return {};
}

// ---------------------------------------------------------------- items

void GameDataManager::GetItem(int itemId, bool announce) {
  if (announce) EventCenter::Emit(CustomType::Play_EffectSound, std::string("Get_things"));
  SaveManager::currentData.GetItem(itemId, announce);
}

void GameDataManager::GetItems(const IntList& ids) {
  // Played once for the whole batch, and also when there is no list.
  EventCenter::Emit(CustomType::Play_EffectSound, std::string("Get_things"));
  if (!ids) return;
  // Each id is announced, so every newly pending item sends its own Item_Detail event.
  for (int id : *ids) SaveManager::currentData.GetItem(id, true);
}

void GameDataManager::DeleteItem(int itemId) { SaveManager::currentData.DeleteItem(itemId); }

void GameDataManager::DeleteItems(const IntList& ids) {
  if (!ids) return;
  for (int id : *ids) DeleteItem(id);
}

// ---------------------------------------------------------------- pending progress

void GameDataManager::AddTempTask(int taskId) {
  // Only the pending list is checked here; an id that is already saved is dropped later by
  // TasksAddRange.
  if (std::find(tempTasks.begin(), tempTasks.end(), taskId) == tempTasks.end()) tempTasks.push_back(taskId);
}

void GameDataManager::AddTempPrompt(int tipsId) {
  if (std::find(tempPrompts.begin(), tempPrompts.end(), tipsId) == tempPrompts.end()) tempPrompts.push_back(tipsId);
}

void GameDataManager::AddTempFirstFunction(int functionId) {
  if (std::find(tempFirstFunctions.begin(), tempFirstFunctions.end(), functionId) == tempFirstFunctions.end())
    tempFirstFunctions.push_back(functionId);
}

// Records an item placed on a puzzle board, so that snapshots still count it as the player's until
// EndItemLaidOut takes it off.
void GameDataManager::LayItemOut(int itemId) {
  if (std::find(itemsLaidOut.begin(), itemsLaidOut.end(), itemId) == itemsLaidOut.end()) itemsLaidOut.push_back(itemId);
}

void GameDataManager::EndItemLaidOut(int itemId) {
  itemsLaidOut.erase(std::remove(itemsLaidOut.begin(), itemsLaidOut.end(), itemId), itemsLaidOut.end());
}

// itemsLaidOut is deliberately outside this reset: SaveData calls it before adding those items to
// the snapshot, and clearing them here would leave them out of the written bag.
void GameDataManager::ClearTempData() {
  tempTasks.clear();
  tempPrompts.clear();
  tempItems.clear();
  tempFirstFunctions.clear();
  tempSceneId = 0;
}

// ---------------------------------------------------------------- saving

void GameDataManager::SaveData(bool saveTasks, bool saveScenes) {
  GameData& data = SaveManager::currentData;
  // Nothing is written during chapter 1. The return comes before the merge, so pending progress
  // stays pending and is not lost.
  if (data.chapterId == 1) return;
  Utils::Log(std::string("存档") + trueFalse(saveTasks) + trueFalse(saveScenes));
  Utils::Log("SaveData freetime " + std::to_string(data.freeTimes));
  if (saveTasks) {
    data.TasksAddRange(tempTasks);
    data.PromptsAddRange(tempPrompts);
    // Must happen once per change, which is why the lists are cleared after the merge: replaying
    // an old -5 later would remove an item 5 regained since.
    data.BagListAddRange(tempItems);
    data.FirstFunctionsAddRange(tempFirstFunctions);
    // Zero means no scene change is pending, so the stored scene is kept.
    if (tempSceneId != 0) data.sceneId = tempSceneId;
    ClearTempData();
  }
  // Board items are added to this copy alone, so the live bag does not list an item that is lying
  // on the board.
  GameData copy = GameData::DeepCopy(data);
  // Items laid out on a puzzle's board are still the player's: written in the bag.
  for (int id : itemsLaidOut)
    if (std::find(copy.bagList.begin(), copy.bagList.end(), id) == copy.bagList.end()) copy.bagList.push_back(id);
  // The writer gets a shared, constant copy and can read it while play goes on changing
  // currentData. It is built before the lock is taken, which keeps the locked part down to the
  // push.
  SaveStruct snapshot{std::make_shared<const GameData>(std::move(copy)), SaveManager::Generation()};
  std::lock_guard lock(SaveManager::Lock());
  saveQueue.push_back(std::move(snapshot));
}

bool GameDataManager::dispatchOneSave() {
  SaveStruct next;
  {
    std::lock_guard lock(SaveManager::Lock());
    // Refuses while a write is in progress, so snapshots are written singly and in the order they
    // were queued.
    if (saveQueue.empty() || SaveManager::bIO) return false;
    next = std::move(saveQueue.front());
    saveQueue.pop_front();
    // Set under the same lock as the pop, so no second dispatch can slip in between. The post
    // itself follows after the lock is released.
    SaveManager::bIO = true;
  }
  engine::executor().post([snapshot = std::move(next)] { SaveManager::BinarySerialize(snapshot); });
  return true;
}

void GameDataManager::FlushPendingSaves() {
  engine::Executor& worker = engine::executor();
  // A write already under way keeps bIO set, and dispatchOneSave would then return false and end
  // the loop with saves still queued. Draining first, and again after each dispatch, lets the
  // queue run empty.
  worker.drain();
  while (dispatchOneSave()) worker.drain();
}

void GameDataManager::ClearData() {
  ClearShowADRecord();
  SaveManager::DeleteSaveData();
}

// ---------------------------------------------------------------- preferences

void GameDataManager::RemoveShowADSuccess(int chapterId) {
  engine::preferences().remove("ShowADSuccess_" + std::to_string(chapterId));
}

void GameDataManager::ClearShowADRecord() {
  // Removes the records of chapters 2 to 6. RemoveShowADSuccess does not store the preferences, so
  // one save after the loop covers all five.
  for (int chapter = kFirstAdvertChapter; chapter <= kLastAdvertChapter; ++chapter) RemoveShowADSuccess(chapter);
  if (auto s = engine::preferences().save(); !s) engine::log::error("偏好设置保存失败: " + s.error());
}

int GameDataManager::GetAppStoreFakeScore() const { return -1; }

void GameDataManager::SetAppStoreFakeScore(int score) {
  engine::Preferences& prefs = engine::preferences();
  prefs.setInt("FAKE_APPSTORE_SCORE", score);
  if (auto s = prefs.save(); !s) engine::log::error("偏好设置保存失败: " + s.error());
}

bool GameDataManager::AppStoreFakeScoreOpened(int chapterId) const {
  // Each chapter has its own key, "OPEN_FAKE_APPSTORE_SCORE_3" for chapter 3, and any non-zero
  // number counts as opened.
  return engine::preferences().getInt("OPEN_FAKE_APPSTORE_SCORE_" + std::to_string(chapterId)) != 0;
}
