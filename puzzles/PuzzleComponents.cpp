#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/action/ChasingButterfly.h"
#include "puzzles/action/GameSpringLock.h"
#include "puzzles/action/GasRoom.h"
#include "puzzles/action/NewChasingButterfly.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/arrangement/GameWallItem.h"
#include "puzzles/arrangement/Puzzle.h"
#include "puzzles/arrangement/Tangram.h"
#include "puzzles/arrangement/TangramItemOnClick.h"
#include "puzzles/locks/GameColor.h"
#include "puzzles/locks/GameColorN.h"
#include "puzzles/locks/GameLock58.h"
#include "puzzles/sequence/DollMouth.h"
#include "puzzles/sequence/FoKanSnake.h"

void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  // One block per family folder, in the folder's order; a puzzle's companions follow it.
  // puzzles/action/
  registry.add<ChasingButterfly>("ChasingButterfly");
  registry.add<GameSpringLock>("GameSpringLock");
  registry.add<GasRoom>("GasRoom");
  registry.add<NewChasingButterfly>("NewChasingButterfly");
  // puzzles/arrangement/
  registry.add<GameWall>("GameWall");
  registry.add<GameWallItem>("GameWallItem");
  registry.add<Puzzle>("Puzzle");
  registry.add<Tangram>("Tangram");
  registry.add<TangramItemOnClick>("TangramItemOnClick");
  // puzzles/locks/
  registry.add<GameColor>("GameColor");
  registry.add<GameColorN>("GameColorN");
  registry.add<GameLock58>("GameLock58");
  // puzzles/sequence/
  registry.add<DollMouth>("DollMouth");
  registry.add<FoKanSnake>("FoKanSnake");
}
