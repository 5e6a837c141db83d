#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/action/ChasingButterfly.h"
#include "puzzles/action/GameSpringLock.h"
#include "puzzles/action/GasRoom.h"
#include "puzzles/action/NewChasingButterfly.h"
#include "puzzles/action/DuZhuo.h"
#include "puzzles/arrangement/GameLockChapter52.h"
#include "puzzles/arrangement/GameWall.h"
#include "puzzles/arrangement/GameWallItem.h"
#include "puzzles/arrangement/Puzzle.h"
#include "puzzles/arrangement/Tangram.h"
#include "puzzles/arrangement/TangramItemOnClick.h"
#include "puzzles/locks/GameColor.h"
#include "puzzles/locks/GameColorN.h"
#include "puzzles/arrangement/Game_Puzzle1_2.h"
#include "puzzles/arrangement/NewBaguaGameView.h"
#include "puzzles/arrangement/NewStarPeak.h"
#include "puzzles/frames/Gorogoa.h"
#include "puzzles/frames/GorogoaItem.h"
#include "puzzles/frames/GorogoaItemData.h"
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
#include "puzzles/action/Dangong.h"
#include "puzzles/action/bullet.h"
#include "puzzles/action/birdItem.h"
#include "puzzles/locks/BirdcageLock.h"
#include "puzzles/locks/Flowerpot.h"
#include "puzzles/locks/GameBoxChapter4.h"
#include "puzzles/locks/GameLock58.h"
#include "puzzles/locks/GameMailBox.h"
#include "puzzles/locks/HuaiBiao.h"
#include "puzzles/locks/SealPuzzle.h"
#include "puzzles/locks/VaultDoor.h"
#include "puzzles/locks/VaultTieDoor.h"
#include "puzzles/locks/XiLouMengSuo.h"
#include "puzzles/locks/GameDesk.h"
#include "puzzles/locks/GameLock56.h"
#include "puzzles/locks/GameLock58.h"
#include "puzzles/locks/GoldenToad.h"
#include "puzzles/locks/ScreenPuzzle.h"
#include "puzzles/sequence/DollMouth.h"
#include "puzzles/sequence/FoKanSnake.h"
#include "puzzles/sequence/FuJiWenGua.h"
#include "puzzles/sequence/Game_DrumPanel.h"
#include "puzzles/sequence/Season.h"
#include "puzzles/sequence/Forge_Iron_1_5.h"
#include "puzzles/sequence/Dominoes.h"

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
  registry.add<Puzzle>("Puzzle");
  registry.add<Tangram>("Tangram");
  registry.add<TangramItemOnClick>("TangramItemOnClick");
  registry.add<NewStarPeak>("NewStarPeak");
  registry.add<GameLockChapter52>("GameLockChapter52");
  // puzzles/frames/
  registry.add<Gorogoa>("Gorogoa");
  registry.add<GorogoaItemData>("GorogoaItemData");
  registry.add<GorogoaItem>("GorogoaItem");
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
  registry.add<Dangong>("Dangong");
  registry.add<bullet>("bullet");
  registry.add<birdItem>("birdItem");
  // puzzles/locks/
  registry.add<GameColor>("GameColor");
  registry.add<GameColorN>("GameColorN");
  registry.add<GameLock58>("GameLock58");
  registry.add<XiLouMengSuo>("XiLouMengSuo");
  registry.add<BirdcageLock>("BirdcageLock");
  registry.add<GameMailBox>("GameMailBox");
  registry.add<GameBoxChapter4>("GameBoxChapter4");
  registry.add<Flowerpot>("Flowerpot");
  registry.add<VaultDoor>("VaultDoor");
  registry.add<GameLock56>("GameLock56");
  registry.add<GoldenToad>("GoldenToad");
  registry.add<ScreenPuzzle>("ScreenPuzzle");
  registry.add<GameDesk>("GameDesk");
  registry.add<HuaiBiao>("HuaiBiao");
  registry.add<SealPuzzle>("SealPuzzle");
  registry.add<VaultTieDoor>("VaultTieDoor");
  // puzzles/sequence/
  registry.add<DollMouth>("DollMouth");
  registry.add<FoKanSnake>("FoKanSnake");
  registry.add<DuZhuo>("DuZhuo");
  // puzzles/sequence/
  registry.add<Season>("Season");
  registry.add<Game_DrumPanel>("Game_DrumPanel");
  registry.add<FuJiWenGua>("FuJiWenGua");
  // the back yard's memory and order lights (puzzles/sequence/)
  registry.add<Forge_Iron_1_5>("Forge_Iron_1_5");
  registry.add<Dominoes>("Dominoes");
}
