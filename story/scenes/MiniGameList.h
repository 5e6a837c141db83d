#pragma once
// The puzzles' analytics labels: each puzzle reports its start and finish under the name of one
// of these values ("Game_Lock58").
#include <cstdint>
#include <string>

enum class MiniGameList : int32_t {
  Game_DrumPanel = 0, Cabinet_Left1_2 = 1, Cabinet_Right1_2 = 2, Game_BaguaStep1 = 3, Game_BaguaStep2 = 4,
  Game_Puzzle1_21 = 5, Game_Puzzle1_22 = 6, Game_MiGong = 7, Game_FujiStep1 = 8, Game_FujiStep2 = 9,
  Game_YinHundeng = 10, Game_ShenKanSuo = 11, Game_Gamble = 12, Game_Dangong = 13, Forge_Iron_1_5 = 14,
  Coffin_Game1_6 = 15, Game_Stump = 16, Game_StarPeak = 17, Game_StoneWater = 18, Game_Butterfly = 19,
  Game_Season = 20, Game_Dominoes = 21, Game_ArmillarySphere = 22, Game_BirdcageLock = 23, Game_VaultDoor = 24,
  Game_SealPuzzle = 25, Game_ScreenPuzzle = 26, Game_GoldenToad = 27, Game_VaultTieDoor = 28, Game_BoGuJia = 29,
  Game_XiLouMengSuo = 30, Game_Puzzle = 31, Game_HuaiBiao = 32, Game_ChaDian = 33, Game_DollMouth = 34,
  Game_ShiZiQi = 35, Game_TanDanZhu = 36, Game_Tangram0 = 37, Game_Tangram1 = 38, Game_Tangram2 = 39,
  Game_Gorogoa = 40, Game_Lock = 41, Game_Box4 = 42, Game_FoKanSnake = 43, Game_Boat = 44,
  Game_Flowerpot = 45, Game_BoxChapter4 = 46, Game_YiBiHua = 47, Game_Mouth = 48, Game_Film = 49,
  Game_Film2 = 50, Game_Film3 = 51, Game_SpringLock = 52, Game_CameraYellow = 53, Game_CameraRed = 54,
  Game_CameraBlack = 55, Game_PutOutFire = 56, Game_MailBox = 57, Game_LockChapter52 = 58,
  Game_CattailHassock = 59, Game_Wall = 60, Game_ColorN = 61, Game_Desk = 62, Game_Lock58 = 63,
  Game_Lock56 = 64, Game_GasRoom = 65,
};

inline constexpr int kMiniGameListCount = 66;

// The value's name ("Game_Lock58"); the decimal value for one outside the enumeration.
std::string MiniGameListName(MiniGameList value);
