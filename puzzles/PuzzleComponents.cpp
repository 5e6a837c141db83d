#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/action/ChasingButterfly.h"
#include "puzzles/action/GameSpringLock.h"
#include "puzzles/action/GasRoom.h"
#include "puzzles/action/NewChasingButterfly.h"
#include "puzzles/arrangement/GameLockChapter52.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/arrangement/GameWallItem.h"
#include "puzzles/arrangement/Game_Puzzle1_2.h"
#include "puzzles/arrangement/NewBaguaGameView.h"
#include "puzzles/arrangement/NewStarPeak.h"
#include "puzzles/frames/Gorogoa.h"
#include "puzzles/frames/GorogoaItem.h"
#include "puzzles/frames/GorogoaItemData.h"
#include "puzzles/locks/GameDesk.h"
#include "puzzles/locks/GameLock56.h"
#include "puzzles/locks/GameLock58.h"
#include "puzzles/locks/GoldenToad.h"
#include "puzzles/locks/ScreenPuzzle.h"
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
  registry.add<Game_Puzzle1_2>("Game_Puzzle1_2");
  registry.add<NewBaguaGameView>("NewBaguaGameView");
  registry.add<NewStarPeak>("NewStarPeak");
  registry.add<GameLockChapter52>("GameLockChapter52");
  // puzzles/frames/
  registry.add<Gorogoa>("Gorogoa");
  registry.add<GorogoaItemData>("GorogoaItemData");
  registry.add<GorogoaItem>("GorogoaItem");
  // puzzles/locks/
  registry.add<GameLock58>("GameLock58");
  registry.add<GameLock56>("GameLock56");
  registry.add<GoldenToad>("GoldenToad");
  registry.add<ScreenPuzzle>("ScreenPuzzle");
  registry.add<GameDesk>("GameDesk");
  // puzzles/sequence/
  registry.add<DollMouth>("DollMouth");
  registry.add<FoKanSnake>("FoKanSnake");
}
