#pragma once
// Fixed values of the game.
struct Config {
  // Id of the first hint.
  static constexpr int FirstTipsIndex = 1;
};
