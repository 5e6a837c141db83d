#pragma once
// Ids of the event bus (EventCenter). Each id carries one fixed argument list; the comment on each
// enumerator gives it in order. The names are what the bus prints in its log and trace lines.
//
//   EventCenter::Emit(CustomType::Save_Data, true, false);
//   std::string_view n = CustomTypeName(CustomType::Save_Data);  // "Save_Data"
//
// Argument types on the bus: int, bool, float, std::string (text), IntList (list of int, may be
// null), engine::Color, engine::GameObject* (scene object or transform), and component pointers
// (2D collider). "routine" marks ids emitted with EventCenter::EmitCoroutine.
#include <cstdint>
#include <string>
#include <string_view>

enum class CustomType : int32_t {
  Avg_Dialogue = 0,  // int dialogue row id
  Avg_GorogoaDialogue = 1,  // int dialogue row id; text position: "0" keeps the box where it is, else "x,y" local position
  Skip_Avg_Dialogue = 2,  // ()
  Skip_Avg_GorogoaDialogue = 3,  // ()
  Change_Scene = 4,  // int scene id
  Change_NearScene = 5,  // int scene id
  Get_Item = 6,  // int item id; bool announce
  Get_Items = 7,  // list of int item ids
  Delete_Item = 8,  // int item id
  Delete_Items = 9,  // list of int item ids
  Item_Detail = 10,  // int item id
  Active_Scene_Item = 11,  // int scene item id
  InActive_Scene_Item = 12,  // int scene item id
  Active_Near_Scene = 13,  // int near-scene id
  InActive_Near_Scene = 14,  // ()
  Active_Photo_Scene = 15,  // none defined
  Call_Function = 16,  // none defined
  RefreshItemUI = 17,  // ()
  RefreshItemUI_Get = 18,  // int item id
  RefreshItemUI_Delete = 19,  // int item id
  Finish_Task = 20,  // int task id
  Finish_Tasks = 21,  // list of int task ids
  Cancel_Task = 22,  // int task id
  Cancel_Tasks = 23,  // list of int task ids
  Finish_Tips = 24,  // list of int hint ids
  Finish_Tip = 25,  // int hint id
  Unlock_Tips = 26,  // int hint id
  JumpTo_Story_Index = 27,  // () routine
  ShowAnimationMask = 28,  // bool show
  ShowFadeMask = 29,  // bool show
  Enter_MiniGame = 30,  // int puzzle id
  Exit_MiniGame = 31,  // ()
  Start_MiniGame = 32,  // ()
  Reset_MiniGame = 33,  // ()
  Skip_MiniGame = 34,  // ()
  Finish_MiniGame = 35,  // int puzzle id
  AB_LOAD_SUCCESS = 36,  // none defined
  LoadScene_Effect = 37,  // colour; float fade-in time; float fade-out time; routine
  ScreenFadeEffect = 38,  // colour from; colour to; float duration
  Chapter_Effect = 39,  // colour; float fade-in time; float fade-out time; routine
  Scene_Show_Function = 40,  // int scene id
  Play_DubSound = 41,  // int voice clip id
  Stop_DubSound = 42,  // ()
  Play_BgmSound = 43,  // text music clip name
  Stop_Bgm = 44,  // ()
  Stop_AllSound = 45,  // ()
  Play_EffectSound = 46,  // text effect clip name
  Play_EffectSoundLoop = 47,  // text effect clip name
  Pause_EffectSoundLoop = 48,  // text effect clip name
  UnPause_EffectSoundLoop = 49,  // text effect clip name
  Stop_EffectSoundLoop = 50,  // text effect clip name
  ChangeBgmVolume = 51,  // float volume 0 to 1
  ChangeEffectVolume = 52,  // float volume 0 to 1
  ChangeDubbingVolume = 53,  // float volume 0 to 1
  BgmMute = 54,  // bool mute
  EffectMute = 55,  // bool mute
  DubbingMute = 56,  // bool mute
  Refresh_Paper_Count = 57,  // ()
  Save_Data = 58,  // bool save tasks; bool save scenes
  Clear_Data = 59,  // ()
  Return = 60,  // ()
  Active_Skip_True = 61,  // ()
  Active_Skip_False = 62,  // ()
  Active_Start = 63,  // ()
  Active_Reset = 64,  // bool active
  Refresh_CheckButton = 65,  // bool active
  CheckPaper = 66,  // ()
  Refresh_ReturnButton = 67,  // ()
  Refresh_GameView = 68,  // int puzzle id
  GetGhostFire = 69,  // ()
  Guide = 70,  // int guide id; int function id
  Unlock_TipUI = 71,  // ()
  UnLockItemTips = 72,  // ()
  SelectItem = 73,  // bool selected; int item id
  ShootBird = 74,  // scene object (the bullet)
  Finish_Func = 75,  // int function id (first row of the finished chain)
  PiYingInteractTriggerEnter = 76,  // scene object (main); scene object (sub)
  PiYingInteractTriggerExit = 77,  // scene object (main); scene object (sub)
  InactiveSkipCheckButton = 78,  // ()
  GorogoaActive = 79,  // int element index
  GorogoaMove = 80,  // none defined
  GorogoaGuide = 81,  // int guide id; int function id
  GorogoaGuideClose = 82,  // ()
  SetGorogoaGuideNask = 83,  // bool flag
  ShowLoadingSlider = 84,  // int progress; int total
  HideLoadingSlider = 85,  // ()
  ChapterEndDownloadCancel = 86,  // ()
  ChapterEndDownloadStart = 87,  // ()
  LoginDownloadStart = 88,  // ()
  ShowLoginSlider = 89,  // int language-table text id; int progress; int total
  LoginSliderHide = 90,  // ()
  ShowStoreUpdateTip = 91,  // ()
  ShowChapterEndBtn = 92,  // ()
  GameCameraTrigger = 93,  // transform (engine::GameObject*); 2D collider
  GameCameraFall = 94,  // text name; text collision name
  ReturnBullet = 95,  // scene object (the bullet)
  Reserved_96 = 96,  // unused; keeps the numbering of the ids after it
  ShowCloseBtn = 97,  // ()
};

inline constexpr int kCustomTypeCount = 98;

// The enumerator name, or the decimal value for a value outside the enumeration.
std::string CustomTypeName(CustomType id);
// Name to id; false when no enumerator has that name.
bool ParseCustomType(std::string_view name, CustomType& out);
