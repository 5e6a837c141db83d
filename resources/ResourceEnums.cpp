/*
 * Gives enumeration values their text names; ResManager::LoadABFromLocal uses the GameAppEnv name
 * as a file name, so changing one changes which file is opened.
 */
#include "resources/ResourceEnums.h"

std::string EnumName(GameAppEnv env) {
  switch (env) {
    case GameAppEnv::None: return "None";
    case GameAppEnv::Editor: return "Editor";
    case GameAppEnv::PC: return "PC";
    case GameAppEnv::Android: return "Android";
    case GameAppEnv::IOS: return "IOS";
  }
  // A value outside the enumeration falls through to its number: 9 gives "9".
  return std::to_string(static_cast<int32_t>(env));
}

std::string EnumName(DownloadABScene scene) {
  switch (scene) {
    case DownloadABScene::None: return "None";
    case DownloadABScene::Login: return "Login";
    case DownloadABScene::GameView: return "GameView";
    case DownloadABScene::GameEnd: return "GameEnd";
  }
  return std::to_string(static_cast<int32_t>(scene));
}
