#pragma once
// Enumerations of the resource layer and its update protocol. The numbers are part of what other
// layers compare and log.
#include <cstdint>
#include <string>

#include "core/BuildConfigTypes.h"  // ResourcesLoadType

// The platform; its name ("Android") names the manifest archive and a part of one server path.
enum class GameAppEnv : int32_t { None = 0, Editor = 1, PC = 2, Android = 3, IOS = 4 };
std::string EnumName(GameAppEnv env);

// How far the network-mode loading got.
enum class LoadRemoteABStep : int32_t {
  None = 0,
  NetworkError = 1,
  LoadLocalSet = 2,
  GetRemoteConfigDone = 3,
  GetABListDone = 4,
  CheckABMD5 = 5,
  DownloadAB = 6,
  LoadAB = 7,
  LoadFinish = 8,
  ShowDownloadChapter = 9,
  ShowDownloadChapterDone = 10,
  LoadResFinish = 11,
};

enum class NetworkErrorType : int32_t {
  None = 0,
  ConnectErrorInLogin = 1,
  ConnectErrorInGameView = 2,
  ConnectErrorInGameEnd = 3,
};

// Where a download runs; only GameEnd shows progress.
enum class DownloadABScene : int32_t { None = 0, Login = 1, GameView = 2, GameEnd = 3 };
std::string EnumName(DownloadABScene scene);

enum class ABDownloadType : int32_t {
  None = 0,
  DownloadInLogin = 1,
  ChapterDownloadInLoginView = 2,
  ChapterDownloadInGameView = 3,
  ChapterDownloadInChapterEnd = 4,
};

// The player's choice in the download dialog.
enum class DownloadType : int32_t { None = 0, Later = 1, Immediately = 2 };

// Who runs the older login loading and what it is for.
enum class ResLoadScene : int32_t { None = 0, Login = 1 };
enum class ResLoadTask : int32_t { None = 0, ToLogin = 1 };

// Who asked the older resource loader for a download.
enum class ChapterDownloadType : int32_t { None = 0, GameView = 1, ChapterEnd = 2, Login = 3 };
