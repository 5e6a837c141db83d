#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/action/CancelDanZhu.h"
#include "puzzles/action/Club.h"
#include "puzzles/action/DanZhuBullet.h"
#include "puzzles/action/GameCamera.h"
#include "puzzles/action/GameCameraBallCollider.h"
#include "puzzles/action/GameCameraTrigger.h"
#include "puzzles/action/HoodleShoot.h"
#include "puzzles/action/Lamp.h"
#include "puzzles/action/PowerHandle.h"
#include "puzzles/action/TanDanZhu.h"
#include "puzzles/action/YinHunDeng.h"
#include "puzzles/locks/GameLock58.h"

void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  // One block per family folder, in the folder's order; a puzzle's companions follow it.
  // puzzles/action/
  registry.add<GameCamera>("GameCamera");
  registry.add<GameCameraBallCollider>("GameCameraBallCollider");
  registry.add<GameCameraTrigger>("GameCameraTrigger");
  registry.add<TanDanZhu>("TanDanZhu");
  registry.add<HoodleShoot>("HoodleShoot");
  registry.add<DanZhuBullet>("DanZhuBullet");
  registry.add<PowerHandle>("PowerHandle");
  registry.add<CancelDanZhu>("CancelDanZhu");
  registry.add<Club>("Club");
  registry.add<YinHunDeng>("YinHunDeng");
  registry.add<Lamp>("Lamp");
  // puzzles/locks/
  registry.add<GameLock58>("GameLock58");
}
