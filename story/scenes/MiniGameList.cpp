/*
 * Turns a puzzle's enumeration value into its analytics label by indexing a constant table with
 * the value's integer; a number outside the table comes back as decimal text.
 */
#include "story/scenes/MiniGameList.h"

namespace {
// Position is the only link to the enumeration, so a new entry must take the same place in both
// lists: Game_Lock58 is 63 and kNames[63] is its name. A table one name short would still compile
// and leave a null pointer at its end.
constexpr const char* kNames[kMiniGameListCount] = {
    "Game_DrumPanel",     "Cabinet_Left1_2",   "Cabinet_Right1_2",  "Game_BaguaStep1",      "Game_BaguaStep2",
    "Game_Puzzle1_21",    "Game_Puzzle1_22",   "Game_MiGong",       "Game_FujiStep1",       "Game_FujiStep2",
    "Game_YinHundeng",    "Game_ShenKanSuo",   "Game_Gamble",       "Game_Dangong",         "Forge_Iron_1_5",
    "Coffin_Game1_6",     "Game_Stump",        "Game_StarPeak",     "Game_StoneWater",      "Game_Butterfly",
    "Game_Season",        "Game_Dominoes",     "Game_ArmillarySphere", "Game_BirdcageLock", "Game_VaultDoor",
    "Game_SealPuzzle",    "Game_ScreenPuzzle", "Game_GoldenToad",   "Game_VaultTieDoor",    "Game_BoGuJia",
    "Game_XiLouMengSuo",  "Game_Puzzle",       "Game_HuaiBiao",     "Game_ChaDian",         "Game_DollMouth",
    "Game_ShiZiQi",       "Game_TanDanZhu",    "Game_Tangram0",     "Game_Tangram1",        "Game_Tangram2",
    "Game_Gorogoa",       "Game_Lock",         "Game_Box4",         "Game_FoKanSnake",      "Game_Boat",
    "Game_Flowerpot",     "Game_BoxChapter4",  "Game_YiBiHua",      "Game_Mouth",           "Game_Film",
    "Game_Film2",         "Game_Film3",        "Game_SpringLock",   "Game_CameraYellow",    "Game_CameraRed",
    "Game_CameraBlack",   "Game_PutOutFire",   "Game_MailBox",      "Game_LockChapter52",   "Game_CattailHassock",
    "Game_Wall",          "Game_ColorN",       "Game_Desk",         "Game_Lock58",          "Game_Lock56",
    "Game_GasRoom",
};
}  // namespace

std::string MiniGameListName(MiniGameList value) {
  const int v = static_cast<int>(value);
  // A cast can put any int32_t into the enum, so this keeps the index within 0 to 65: 66 returns
  // "66".
  if (v < 0 || v >= kMiniGameListCount) return std::to_string(v);
  return kNames[v];
}
