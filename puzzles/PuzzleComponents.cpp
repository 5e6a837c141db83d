#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/arrangement/Game_Puzzle1_2.h"
#include "puzzles/arrangement/NewBaguaGameView.h"
#include "puzzles/locks/GameLock58.h"

void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  // One block per family folder, in the folder's order; a puzzle's companions follow it.
  // puzzles/arrangement/
  registry.add<NewBaguaGameView>("NewBaguaGameView");
  registry.add<Game_Puzzle1_2>("Game_Puzzle1_2");
  // puzzles/locks/
  registry.add<GameLock58>("GameLock58");
}
