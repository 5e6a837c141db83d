#pragma once
// Kind of a scene panel ("Scene" table, column type).
#include <cstdint>

enum class SceneType : int32_t {
  Scene = 0,
  NearScene = 1,
  MiniGame = 2,
  PhotoScene = 3,
  BookScene = 4,
  PaperScene = 5,
  ScreenScene = 6,
};
