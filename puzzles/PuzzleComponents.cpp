#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/action/DuZhuo.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/arrangement/GameWallItem.h"
#include "puzzles/locks/GameLock58.h"
#include "puzzles/sequence/FuJiWenGua.h"
#include "puzzles/sequence/Game_DrumPanel.h"
#include "puzzles/sequence/Season.h"

void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  // One block per family folder, in the folder's order; a puzzle's companions follow it.
  // puzzles/locks/
  registry.add<GameLock58>("GameLock58");

  // puzzles/arrangement/
  registry.add<GameWall>("GameWall");
  registry.add<GameWallItem>("GameWallItem");

  // puzzles/sequence/
  registry.add<Season>("Season");
  registry.add<Game_DrumPanel>("Game_DrumPanel");
  registry.add<FuJiWenGua>("FuJiWenGua");

  // puzzles/action/
  registry.add<DuZhuo>("DuZhuo");
}
