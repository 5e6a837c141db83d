#pragma once
// The launch driver and keeper of the progress not yet saved.
//
// Launch (first frame): start the resource layer, wait until its base packs are ready, create the
// content tables, read the save, open "PreLoginView" on the UIView layer. Tables that do not read
// stop the launch at the notice naming the file, row and key; its retry reads them again. It holds the build's
// configuration values, the id of the held item and the pending lists (tasks, hints and bag changes
// made since the last save, which count as done at once), answers the item, save and clear-data
// events of the bus, and once per frame hands the oldest queued save snapshot to the writer.
//
//   GameDataManager* m = GameDataManager::Instance();
//   if (m->adType == AdType::AD) ...
//   EventCenter::Emit(CustomType::Save_Data, true, false);   // merge pending progress, queue a snapshot
//
// Nothing is saved while the current chapter is 1: pending progress stays pending until the first
// save request made in a later chapter.
#include <deque>
#include <string>
#include <vector>

#include "core/BuildConfigTypes.h"
#include "core/EventCenter.h"
#include "core/LogType.h"
#include "core/SaveManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "engine/core/routine.h"

class GameDataManager : public Singleton<GameDataManager> {
 public:
  // ---- configuration of the build (game.json overrides these by name)
  ResourcesLoadType loadType = ResourcesLoadType::AB_Local;
  AdType adType = AdType::CD;
  LoginType loginType = LoginType::None;
  Language_Type language_Type = Language_Type::Simplified;
  App_Domain_Type _appDomain = App_Domain_Type::Lan;
  std::vector<std::string> _defaultABPackage;  // base resource packs loaded at launch
  int _appVer = 1;
  int _ADCoolTime = 120;  // seconds between rewarded adverts; 0 or less means 120
  std::vector<std::string> _spritedirs;
  // Game-server base addresses GetAppDomain gives for Lan and OshSDK. Settings (game.json), HTTPS by
  // default: the archive list and its MD5s come over this channel, so plain HTTP would let anyone on
  // the path swap content.
  std::string lanAppDomain = "https://192.168.1.10:8080/";
  std::string oshSDKAppDomain = "https://127.0.0.1:8080/";

  // The log level lives in the log gate (an atomic the worker can read); these forward to it.
  LogType GetLogType() const { return Utils::GetLogType(); }
  void SetLogType(LogType type) { Utils::SetLogType(type); }

  // ---- state
  int selectItemId = 0;          // the held bag item, 0 for none
  bool playFadeAni = false;      // the fade mask is up (set with it by UIContent on bus 29)
  std::vector<int> tempTasks;    // tasks finished since the last merge, each once
  std::vector<int> tempPrompts;  // hints finished since the last merge, each once
  std::vector<int> tempItems;    // bag changes since the last merge: +id got, -id removed
  // Scene items' first-time functions whose chains started since the last merge, each once; merged
  // into sceneItemfirstFunction with the tasks, dropped with them (a return to the login screen).
  std::vector<int> tempFirstFunctions;
  // The scene a scene change moved to since the last merge, 0 for none; merged into sceneId with the
  // tasks, dropped with them.
  int tempSceneId = 0;
  // Bag items a puzzle has laid out on its board for a while: they left the bag and its display as
  // used items do (Delete_Item), yet every save writes them in the bag until the puzzle takes them
  // back or uses them up, so a save and a kill while they lie out never lose them. Each id once;
  // kept across merges (the puzzle that laid them ends them).
  std::vector<int> itemsLaidOut;
  std::deque<SaveStruct> saveQueue;  // guarded by SaveManager::Lock()
  bool userLoginTag = false;

  // ---- bus handlers
  void GetItem(int itemId, bool announce);
  void GetItems(const IntList& ids);
  void DeleteItem(int itemId);
  void DeleteItems(const IntList& ids);
  void SaveData(bool saveTasks, bool saveScenes);
  void ClearData();

  // ---- pending progress
  void AddTempTask(int taskId);
  void AddTempPrompt(int tipsId);
  void AddTempFirstFunction(int functionId);
  void ClearTempData();
  // An item of the bag laid out by a puzzle (after its Delete_Item), and the end of that: given back
  // to the bag (after its GetItemNoDetail) or used up.
  void LayItemOut(int itemId);
  void EndItemLaidOut(int itemId);

  // ---- launch
  engine::Routine ToLoginView();
  void LoadJson();
  void ReadFile();

  // ---- tables that fail to read (at launch or on first use): every failure is logged as
  // "游戏数据加载失败: <message>"; the first one shows the notice, which stays until its retry.
  void OnTableReadFailed(const std::string& message);
  // The notice's retry: the tables are read again (the launch goes on once they read).
  void RetryTables();
  bool TableNoticeShown() const { return tableNoticeShown_; }
  static constexpr const char* kTablesFailed = "游戏数据加载失败";

  std::string GetAppDomain() const;

  // ---- preferences of adverts and the rating prompt
  void RemoveShowADSuccess(int chapterId);
  void ClearShowADRecord();
  int GetAppStoreFakeScore() const;
  void SetAppStoreFakeScore(int score);
  bool AppStoreFakeScoreOpened(int chapterId) const;

  // Writes every queued snapshot now, one after another, waiting for each (before the program quits).
  void FlushPendingSaves();

  static constexpr const char* kFirstView = "PreLoginView";

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  // Hands the oldest snapshot to the writer when none is being written; true when one was handed out.
  bool dispatchOneSave();

  bool tableNoticeShown_ = false;
  bool launchWaitsForTables_ = false;
};
