#pragma once
// The player's progress, one instance live as SaveManager::currentData.
//
// Progress since the last save (finished tasks and hints, bag changes, the scene moved to) waits in the pending lists of
// GameDataManager and is merged by the next save with tasks; every query here counts pending entries
// as done. Fields are in the order of the save file's elements.
//
//   GameData& save = *SaveManager::currentData;
//   save.FinishTask(7);               // pending now, finished for every query
//   if (save.IsTasksAllFinished(row.needTask)) ...
//   save.GetItem(5, true);            // pending +5, Item_Detail(5), RefreshItemUI_Get(5)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveDateTime.h"
#include "core/SceneObjectVO.h"

// Saved stage of the drum puzzle.
enum class DRUM_NUM : int32_t { NONE = 0, FIRST = 1, SECOND = 2, THRICE = 3, END = 4, LIGHTFLASE = 5 };
// Stage of the eight-trigram puzzle.
enum class BaGuaType : int32_t { gameOne = 0, gameTwo = 1, gameComplete = 2 };
// Stage of the two-stage tile puzzle (the enumerator names are the file's, spelling included).
enum class PuzzleGameType : int32_t { gmaeOne = 0, gmaeTwo = 1 };

// Enumerator names as the save file writes them; false / the decimal value for anything else.
std::string EnumName(DRUM_NUM v);
std::string EnumName(BaGuaType v);
std::string EnumName(PuzzleGameType v);
bool ParseEnum(std::string_view name, DRUM_NUM& out);
bool ParseEnum(std::string_view name, BaGuaType& out);
bool ParseEnum(std::string_view name, PuzzleGameType& out);

// One slot of the reserve lists: empty, a date and time, or a value of another schema type that is
// kept as it was read (its xsi:type text and its raw XML content) and written back unchanged.
struct ReserveValue {
  enum class Kind : uint8_t { Empty, DateTime, Other };
  Kind kind = Kind::Empty;
  SaveDateTime dateTime;  // Kind::DateTime
  std::string type;       // Kind::Other: the xsi:type text ("xsd:int"), "" when there was none
  std::string typeNamespace;  // Kind::Other: the namespace of a type outside the schema's ("" otherwise);
                              // `type` is then its local name
  std::string content;    // Kind::Other: the element's content as raw XML

  static ReserveValue Of(const SaveDateTime& value) {
    ReserveValue v;
    v.kind = Kind::DateTime;
    v.dateTime = value;
    return v;
  }
  bool IsEmpty() const { return kind == Kind::Empty; }
  friend bool operator==(const ReserveValue&, const ReserveValue&) = default;
};

class GameData {
 public:
  // Every field without a value: empty lists, zeros, the first enumerator. The save reader fills in
  // what the file holds.
  GameData() = default;
  // A new game (the argument is not used): chapter 1 and the new-game values; clears the pending
  // lists of GameDataManager and creates the 30 reserve slots.
  explicit GameData(bool newGame);

  // ---- fields, in file order
  std::vector<int> beginningAnimation;
  std::optional<std::vector<int>> endingAnimation;  // never set; left out of the file
  std::vector<int> sceneItemfirstFunction;
  std::vector<std::vector<SceneObjectVO>> scenePanels;  // entry i belongs to scendIDs[i]
  std::vector<int> scendIDs;
  std::vector<int> finishTask;
  std::vector<int> finishTips;
  std::vector<int> unlockTips;
  std::vector<int> unlockItemTips;
  std::vector<int> bagList;
  int freeTimes = 0;
  int freeTimesCD = 0;
  int chapterId = 0;
  int sceneId = 0;
  int season = 0;
  std::vector<int> seaons_list;
  DRUM_NUM drum = DRUM_NUM::NONE;
  BaGuaType baGuaGameType = BaGuaType::gameOne;
  PuzzleGameType puzzleGameType = PuzzleGameType::gmaeOne;
  int BaGuaGameTwoId = 0;
  int GorogoaGameId = 0;
  int TangramGameId = 0;
  int currentChapterFinish = 0;
  std::vector<ReserveValue> reserveList1;               // slot 0: time of the last rewarded advert
  std::vector<std::vector<ReserveValue>> reserveList2;  // kept, never used

  // ---- chapter and scene
  int GetChapterId() const { return chapterId; }
  void SetChapterId(int id) { chapterId = id; }
  // The scene a scene change moved to since the last save (pending), else the stored one; the stored
  // 460 is reported as 405.
  int GetSceneId() const;
  // Stores the scene now (the chapter's first scene), replacing a pending one.
  void SetSceneId(int id);
  // The scene a scene change moved to: pending until the next save with tasks, dropped with the
  // rest of the pending progress, so the saved scene always goes with the saved chain progress.
  void LoadScene(int id);
  bool ChapterStartAnimationPlayed(int chapterIndex) const;
  void PlayChapterStartAnimation(int chapterIndex);

  // ---- tasks (saved or pending)
  void FinishTask(int taskId);
  void CancelTask(int taskId);
  bool IsTaskFinished(int taskID) const;
  // Any id finished; false for an empty list and for no list.
  bool IsTasksFinished(const IntList& list) const;
  // Every id finished; true for an empty list and for no list.
  bool IsTasksAllFinished(const IntList& list) const;
  void TasksAddRange(const std::vector<int>& tempTasks);

  // ---- scene items' first-time functions (saved or pending)
  // Records that the chain of a first-time function started (pending until the next save with tasks).
  void RunFirstFunction(int functionId);
  bool IsFirstFunctionRun(int functionId) const;
  void FirstFunctionsAddRange(const std::vector<int>& tempFunctions);

  // ---- hints
  void FinishTips(int tipsId);
  bool IsTipsFinish(int tipsId) const;
  bool IsTipsAllFinished(const IntList& list) const;
  void PromptsAddRange(const std::vector<int>& tempTips);
  void UnlockTips(int tipsId);
  bool IsTipsUnlock(int tipsId) const;
  void UnlockItemTips(int itemId);
  bool IsItemTipsUnlock(int itemId) const;

  // ---- bag (changes go to the pending list until the next save with tasks)
  void GetItem(int itemId, bool announce);
  // As GetItem without the analytics event and without Item_Detail; `announce` is not used.
  void GetItemNoDetail(int itemId, bool announce);
  void DeleteItem(int itemId);
  // Replays the signed changes in order: +id adds when absent, -id removes when present, 0 ignored.
  void BagListAddRange(const std::vector<int>& tempItems);

  // ---- hint economy
  void AddFreeTime(int time);
  bool ReduceFreeTime(int num);
  void InitReserveList();
  void InitADLastWatch();
  void SetADLastWatch();
  // Seconds still to wait before the next rewarded advert.
  int GetADLastWatch();

  // An independent copy. Copying keeps every field as it is and, unlike the new-game constructor,
  // leaves the pending lists alone.
  static GameData DeepCopy(const GameData& data) { return data; }

  friend bool operator==(const GameData&, const GameData&) = default;
};
