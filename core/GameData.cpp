/*
 * Answers questions about the player's progress and records changes to it, split between the saved
 * fields of this object and the pending lists of GameDataManager. Finished tasks, hints,
 * first-time functions and bag changes go to the pending lists, queries on the first three look in
 * both places, and the AddRange methods later fold the pending entries into the saved fields. Hint
 * unlocks, free hints and the advert time are written straight to the saved fields and followed by
 * a Save_Data event with both flags false, which stores them without merging pending progress. The
 * advert wait is computed from a time kept in slot 0 of reserveList1.
 */
#include "core/GameData.h"

#include <algorithm>

#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/Utils.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"

namespace {

bool contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Removes the first occurrence; true when there was one.
bool removeOne(std::vector<int>& list, int id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Keeps the order of arrival and tests against the growing target, so repeats within `from` are
// dropped too: {1} with {2, 2, 1} gives {1, 2}. The two lists must be different vectors, because
// push_back may reallocate the one being walked.
void appendMissing(std::vector<int>& to, const std::vector<int>& from) {
  for (int id : from) {
    if (!contains(to, id)) to.push_back(id);
  }
}

GameDataManager& manager() { return *GameDataManager::Instance(); }

constexpr int kReserveSlots = 30;
constexpr int kMaxFreeTimes = 3;
// Seconds, used when the manager's _ADCoolTime is zero or negative.
constexpr int kDefaultADCoolTime = 120;

// Offset of the local clock from UTC, in minutes, as the wall clock shows it now.
int localOffsetMinutes(const engine::WallClock& clock, int64_t utcMs) {
  // The local reading is labelled as UTC below, so that its distance from the true UTC time is the
  // offset itself.
  const engine::LocalDateTime local = clock.localNow();
  SaveDateTime civil;
  civil.year = local.year;
  civil.month = local.month;
  civil.day = local.day;
  civil.hour = local.hour;
  civil.minute = local.minute;
  civil.second = local.second;
  // A tick is 100 nanoseconds, so one millisecond is 10,000 ticks.
  civil.ticks = local.millisecond * 10'000;
  civil.zone = SaveDateTime::Zone::Utc;
  const int64_t diffMs = civil.UtcMilliseconds(0) - utcMs;
  // The two clock readings are taken moments apart, so the difference is rounded to the nearest
  // minute. 28,799,995 ms becomes 480 minutes, where plain division would give 479. Half a minute
  // is subtracted for negative values because integer division truncates toward zero.
  return static_cast<int>((diffMs >= 0 ? diffMs + 30'000 : diffMs - 30'000) / 60'000);
}

}  // namespace

GameData::GameData(bool /*newGame*/)
    : freeTimes(0),
      freeTimesCD(180),
      chapterId(1),
      sceneId(0),
      season(4),
      seaons_list{4},
      drum(DRUM_NUM::THRICE),
      baGuaGameType(BaGuaType::gameOne),
      puzzleGameType(PuzzleGameType::gmaeOne),
      BaGuaGameTwoId(-1),
      GorogoaGameId(0),
      TangramGameId(0),
      currentChapterFinish(0) {
  // Without this, entries pending from the previous game would count as done in the new one.
  manager().ClearTempData();
  InitReserveList();
}

int GameData::GetSceneId() const {
  // Zero means that no scene is pending, so 0 cannot be used as the id of a scene to move to.
  const int pending = manager().tempSceneId;
  const int id = pending != 0 ? pending : sceneId;
  // Applied after the choice, so a pending 460 is reported as 405 as well.
  return id == 460 ? 405 : id;
}

void GameData::SetSceneId(int id) {
  sceneId = id;
  // GetSceneId prefers the pending scene, so a leftover one would hide the id just stored.
  manager().tempSceneId = 0;
}

void GameData::LoadScene(int id) { manager().tempSceneId = id; }

bool GameData::ChapterStartAnimationPlayed(int chapterIndex) const { return contains(beginningAnimation, chapterIndex); }

// Goes straight to the saved list and not through a pending one, so the next snapshot carries it
// even when tasks are not merged.
void GameData::PlayChapterStartAnimation(int chapterIndex) { beginningAnimation.push_back(chapterIndex); }

// ---------------------------------------------------------------- tasks

void GameData::FinishTask(int taskId) {
  manager().AddTempTask(taskId);
  Utils::LogError("完成任务:" + std::to_string(taskId));
}

void GameData::CancelTask(int taskId) {
  // The id has to leave both lists, since IsTaskFinished accepts it from either. The removal from
  // the saved list is immediate and is not held back as pending.
  if (removeOne(manager().tempTasks, taskId)) Utils::LogError("取消任务:" + std::to_string(taskId));
  if (removeOne(finishTask, taskId)) Utils::LogError("取消任务:" + std::to_string(taskId));
}

bool GameData::IsTaskFinished(int taskID) const {
  return contains(finishTask, taskID) || contains(manager().tempTasks, taskID);
}

bool GameData::IsTasksFinished(const IntList& list) const {
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [this](int id) { return IsTaskFinished(id); });
}

bool GameData::IsTasksAllFinished(const IntList& list) const {
  if (!list) return true;
  return std::all_of(list->begin(), list->end(), [this](int id) { return IsTaskFinished(id); });
}

void GameData::TasksAddRange(const std::vector<int>& tempTasks) { appendMissing(finishTask, tempTasks); }

// ---------------------------------------------------------------- first-time functions

void GameData::RunFirstFunction(int functionId) {
  // Id 0 stands for no function. The second test also covers ids already saved, which
  // AddTempFirstFunction does not look at.
  if (functionId == 0 || IsFirstFunctionRun(functionId)) return;
  manager().AddTempFirstFunction(functionId);
}

bool GameData::IsFirstFunctionRun(int functionId) const {
  return contains(sceneItemfirstFunction, functionId) || contains(manager().tempFirstFunctions, functionId);
}

void GameData::FirstFunctionsAddRange(const std::vector<int>& tempFunctions) {
  appendMissing(sceneItemfirstFunction, tempFunctions);
}

// ---------------------------------------------------------------- hints

void GameData::FinishTips(int tipsId) {
  manager().AddTempPrompt(tipsId);
  Utils::LogError("完成提示:" + std::to_string(tipsId));
}

bool GameData::IsTipsFinish(int tipsId) const {
  return contains(finishTips, tipsId) || contains(manager().tempPrompts, tipsId);
}

bool GameData::IsTipsAllFinished(const IntList& list) const {
  if (!list) return true;
  return std::all_of(list->begin(), list->end(), [this](int id) { return IsTipsFinish(id); });
}

void GameData::PromptsAddRange(const std::vector<int>& tempTips) { appendMissing(finishTips, tempTips); }

void GameData::UnlockTips(int tipsId) {
  // Returning early also avoids queueing another save for a hint that is already unlocked.
  if (contains(unlockTips, tipsId)) return;
  unlockTips.push_back(tipsId);
  EventCenter::Emit(CustomType::Save_Data, false, false);
}

bool GameData::IsTipsUnlock(int tipsId) const { return contains(unlockTips, tipsId); }

void GameData::UnlockItemTips(int itemId) {
  if (contains(unlockItemTips, itemId)) return;
  unlockItemTips.push_back(itemId);
  EventCenter::Emit(CustomType::Save_Data, false, false);
}

bool GameData::IsItemTipsUnlock(int itemId) const { return contains(unlockItemTips, itemId); }

// ---------------------------------------------------------------- bag

void GameData::GetItem(int itemId, bool announce) {
  GameDataManager& m = manager();
  // Pending changes are signed: +id for gained, -id for lost. A new gain is appended; if +id is
  // already there, the gain cancels a later -id instead. For a new item, get, delete, get runs
  // [5], [5, -5], [5]. When +id is present with no -id, nothing happens and no event is sent.
  if (!contains(m.tempItems, itemId)) {
    // Reported only when +id is newly added, so taking back a pending deletion does not count as
    // another pickup.
    if (m.loginType == LoginType::OshSDK && LayerHooks::uploadMarkEvent) {
      LayerHooks::uploadMarkEvent(OshSDKEventID::ndo_pickupitem, std::to_string(itemId));
    }
    m.tempItems.push_back(itemId);
    if (announce) EventCenter::Emit(CustomType::Item_Detail, itemId);
    EventCenter::Emit(CustomType::RefreshItemUI_Get, itemId);
  } else if (removeOne(m.tempItems, -itemId)) {
    EventCenter::Emit(CustomType::RefreshItemUI_Get, itemId);
  }
}

void GameData::GetItemNoDetail(int itemId, bool /*announce*/) {
  GameDataManager& m = manager();
  // The signed bookkeeping must stay the same as in GetItem, because both feed the list that
  // DeleteItem and BagListAddRange read.
  if (!contains(m.tempItems, itemId)) {
    m.tempItems.push_back(itemId);
    EventCenter::Emit(CustomType::RefreshItemUI_Get, itemId);
  } else if (removeOne(m.tempItems, -itemId)) {
    EventCenter::Emit(CustomType::RefreshItemUI_Get, itemId);
  }
}

void GameData::DeleteItem(int itemId) {
  GameDataManager& m = manager();
  // Mirror image of GetItem. A saved item that is deleted, regained and deleted again runs [-5],
  // [-5, 5], [-5].
  if (!contains(m.tempItems, -itemId)) {
    if (m.loginType == LoginType::OshSDK && LayerHooks::uploadEventWithDict) {
      const int scene = LayerHooks::currentSceneId ? LayerHooks::currentSceneId() : 0;
      LayerHooks::uploadEventWithDict(OshSDKEventID::ndo_useitem,
                                      {{"itemid", std::to_string(itemId)}, {"sceneid", std::to_string(scene)}});
    }
    // The selection is dropped before the event goes out, so listeners no longer find the deleted
    // item selected.
    if (m.selectItemId == itemId) m.selectItemId = 0;
    m.tempItems.push_back(-itemId);
    EventCenter::Emit(CustomType::RefreshItemUI_Delete, itemId);
  } else if (removeOne(m.tempItems, itemId)) {
    EventCenter::Emit(CustomType::RefreshItemUI_Delete, itemId);
  }
}

void GameData::BagListAddRange(const std::vector<int>& tempItems) {
  // Order matters: with a bag of {5, 8}, the changes -5, +5 give {8, 5}, while the reverse order
  // would lose item 5.
  for (int change : tempItems) {
    if (change > 0) {
      if (!contains(bagList, change)) bagList.push_back(change);
    } else if (change < 0) {
      removeOne(bagList, -change);
    }
  }
}

// ---------------------------------------------------------------- hint economy

void GameData::AddFreeTime(int time) {
  // The sum is capped, so 2 plus 2 gives 3.
  freeTimes = std::min(freeTimes + time, kMaxFreeTimes);
  EventCenter::Emit(CustomType::Refresh_Paper_Count);
  EventCenter::Emit(CustomType::Save_Data, false, false);
}

bool GameData::ReduceFreeTime(int num) {
  // Outside the AD mode hints cost nothing: success is reported and the count stays as it is.
  if (manager().adType != AdType::AD) return true;
  if (freeTimes < num) return false;
  freeTimes -= num;
  EventCenter::Emit(CustomType::Refresh_Paper_Count);
  EventCenter::Emit(CustomType::Save_Data, false, false);
  return true;
}

void GameData::InitReserveList() {
  if (!reserveList1.empty() && !reserveList2.empty()) return;
  for (int i = 0; i < kReserveSlots; ++i) {
    reserveList1.emplace_back();
    reserveList2.emplace_back();
  }
}

void GameData::InitADLastWatch() {
  // Slot 0 must exist before it is assigned below.
  if (reserveList1.empty()) InitReserveList();
  SaveDateTime first;
  first.year = 2023;
  first.month = 9;
  first.day = 26;
  reserveList1[0] = ReserveValue::Of(first);
}

void GameData::SetADLastWatch() {
  const engine::WallClock& clock = engine::wallClock();
  // One reading serves both the offset and the stored time, so the two agree.
  const int64_t utcMs = clock.millisSinceEpoch();
  const SaveDateTime now = SaveDateTime::FromUtcMilliseconds(utcMs, localOffsetMinutes(clock, utcMs));
  engine::log::info("SetADLastWatch " + now.ToString());
  if (reserveList1.empty()) InitReserveList();
  reserveList1[0] = ReserveValue::Of(now);
  EventCenter::Emit(CustomType::Save_Data, false, false);
}

int GameData::GetADLastWatch() {
  // A slot that is empty or holds another kind of value is overwritten with the fixed 2023 date
  // and no wait is reported. This query can therefore change the object, though it does not ask
  // for a save.
  if (reserveList1.empty() || reserveList1[0].kind != ReserveValue::Kind::DateTime) {
    InitADLastWatch();
    return 0;
  }
  const SaveDateTime& last = reserveList1[0].dateTime;
  const engine::WallClock& clock = engine::wallClock();
  const int64_t utcMs = clock.millisSinceEpoch();
  const int offset = localOffsetMinutes(clock, utcMs);
  int64_t elapsedSeconds = 0;
  if (last.zone == SaveDateTime::Zone::None) {
    // A time written without a zone is a reading of the local clock: compare it with the local clock.
    const int64_t nowTicks = SaveDateTime::FromUtcMilliseconds(utcMs, offset).CivilTicks();
    // Both sides are civil readings in ticks, so dividing by 10,000,000 gives whole seconds.
    elapsedSeconds = (nowTicks - last.CivilTicks()) / 10'000'000;
  } else {
    elapsedSeconds = (utcMs - last.UtcMilliseconds(offset)) / 1000;
  }
  const int configured = manager()._ADCoolTime;
  const int64_t cool = configured > 0 ? configured : kDefaultADCoolTime;
  // With a wait of 120 seconds, 45 elapsed leaves 75, and 300 elapsed gives -180, which is
  // returned as 0.
  const int64_t left = cool - elapsedSeconds;
  return left > 0 ? static_cast<int>(left) : 0;
}
