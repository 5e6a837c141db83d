#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/frames/Gorogoa.h"
#include "puzzles/frames/GorogoaItem.h"
#include "puzzles/frames/GorogoaItemData.h"
#include "puzzles/locks/GameLock58.h"

void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  // One block per family folder, in the folder's order; a puzzle's companions follow it.
  // puzzles/frames/
  registry.add<Gorogoa>("Gorogoa");
  registry.add<GorogoaItemData>("GorogoaItemData");
  registry.add<GorogoaItem>("GorogoaItem");
  // puzzles/locks/
  registry.add<GameLock58>("GameLock58");
}
