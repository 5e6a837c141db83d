/*
 * Turns event ids into their printed names and back through one table whose index is the id.
 * Naming is a range check and a direct lookup, while parsing walks the table and casts the
 * matching index to an id. Both are right only while the table keeps the order of the enumeration.
 */
#include "core/CustomType.h"

#include <array>

namespace {

// The position is the value: "Get_Item" stands at index 6 because its id is 6. A name inserted or
// removed in the middle shifts every name after it, which is why "Reserved_96" holds its place
// before "ShowCloseBtn" at 97. Too many names fail to compile, but too few compile and leave empty
// names at the end.
constexpr std::array<std::string_view, kCustomTypeCount> kNames = {
    "Avg_Dialogue",
    "Avg_GorogoaDialogue",
    "Skip_Avg_Dialogue",
    "Skip_Avg_GorogoaDialogue",
    "Change_Scene",
    "Change_NearScene",
    "Get_Item",
    "Get_Items",
    "Delete_Item",
    "Delete_Items",
    "Item_Detail",
    "Active_Scene_Item",
    "InActive_Scene_Item",
    "Active_Near_Scene",
    "InActive_Near_Scene",
    "Active_Photo_Scene",
    "Call_Function",
    "RefreshItemUI",
    "RefreshItemUI_Get",
    "RefreshItemUI_Delete",
    "Finish_Task",
    "Finish_Tasks",
    "Cancel_Task",
    "Cancel_Tasks",
    "Finish_Tips",
    "Finish_Tip",
    "Unlock_Tips",
    "JumpTo_Story_Index",
    "ShowAnimationMask",
    "ShowFadeMask",
    "Enter_MiniGame",
    "Exit_MiniGame",
    "Start_MiniGame",
    "Reset_MiniGame",
    "Skip_MiniGame",
    "Finish_MiniGame",
    "AB_LOAD_SUCCESS",
    "LoadScene_Effect",
    "ScreenFadeEffect",
    "Chapter_Effect",
    "Scene_Show_Function",
    "Play_DubSound",
    "Stop_DubSound",
    "Play_BgmSound",
    "Stop_Bgm",
    "Stop_AllSound",
    "Play_EffectSound",
    "Play_EffectSoundLoop",
    "Pause_EffectSoundLoop",
    "UnPause_EffectSoundLoop",
    "Stop_EffectSoundLoop",
    "ChangeBgmVolume",
    "ChangeEffectVolume",
    "ChangeDubbingVolume",
    "BgmMute",
    "EffectMute",
    "DubbingMute",
    "Refresh_Paper_Count",
    "Save_Data",
    "Clear_Data",
    "Return",
    "Active_Skip_True",
    "Active_Skip_False",
    "Active_Start",
    "Active_Reset",
    "Refresh_CheckButton",
    "CheckPaper",
    "Refresh_ReturnButton",
    "Refresh_GameView",
    "GetGhostFire",
    "Guide",
    "Unlock_TipUI",
    "UnLockItemTips",
    "SelectItem",
    "ShootBird",
    "Finish_Func",
    "PiYingInteractTriggerEnter",
    "PiYingInteractTriggerExit",
    "InactiveSkipCheckButton",
    "GorogoaActive",
    "GorogoaMove",
    "GorogoaGuide",
    "GorogoaGuideClose",
    "SetGorogoaGuideNask",
    "ShowLoadingSlider",
    "HideLoadingSlider",
    "ChapterEndDownloadCancel",
    "ChapterEndDownloadStart",
    "LoginDownloadStart",
    "ShowLoginSlider",
    "LoginSliderHide",
    "ShowStoreUpdateTip",
    "ShowChapterEndBtn",
    "GameCameraTrigger",
    "GameCameraFall",
    "ReturnBullet",
    "Reserved_96",
    "ShowCloseBtn",
};

}  // namespace

// The check runs on the signed value before the cast to an index, so -1 gives "-1" and 98 gives
// "98" instead of reading outside the table.
std::string CustomTypeName(CustomType id) {
  const auto v = static_cast<int32_t>(id);
  if (v >= 0 && v < kCustomTypeCount) return std::string(kNames[static_cast<size_t>(v)]);
  return std::to_string(v);
}

// `out` changes only on a match. The decimal text that CustomTypeName gives for unknown ids is not
// accepted.
bool ParseCustomType(std::string_view name, CustomType& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<CustomType>(i);
      return true;
    }
  }
  return false;
}
