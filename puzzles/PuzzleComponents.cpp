/*
 * Pairs the puzzle component classes with the strings that templates name them by, in one flat
 * list of calls on the registry handed in. The function keeps no state of its own and sets up no
 * links between puzzles. Those links are made later on the live objects, by getComponent lookups
 * in awake or through reflected handles. Adding a puzzle therefore takes an include for its header
 * and an add call, and a helper component that a template places needs its own pair as well.
 */
#include "puzzles/PuzzleComponents.h"

#include "engine/ui/registry.h"
#include "puzzles/action/ChasingButterfly.h"
#include "puzzles/action/GameSpringLock.h"
#include "puzzles/action/GasRoom.h"
#include "puzzles/action/Leaf.h"
#include "puzzles/action/NewChasingButterfly.h"
#include "puzzles/action/StoneShengKe.h"
#include "puzzles/action/StoneWater.h"
#include "puzzles/action/DuZhuo.h"
#include "puzzles/arrangement/FoKanGameControl.h"
#include "puzzles/arrangement/FoKanItem.h"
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
#include "puzzles/arrangement/GameMouth.h"
#include "puzzles/arrangement/GameCattailHassock.h"
#include "puzzles/arrangement/GameBox4.h"
#include "puzzles/arrangement/GamePutOutFire.h"
#include "puzzles/arrangement/GameLock.h"
#include "puzzles/arrangement/BoGuJia.h"
#include "puzzles/arrangement/ChaDian.h"
#include "puzzles/arrangement/stump.h"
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
#include "puzzles/action/GameBoat.h"
#include "puzzles/action/boat.h"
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
#include "puzzles/locks/ArmillarySphere.h"
#include "puzzles/locks/Cabinet_Right1_2.h"
#include "puzzles/locks/Cabinet_Left1_2.h"
#include "puzzles/locks/GameFilm.h"
#include "puzzles/arrangement/Coffin_Game1_6.h"
#include "puzzles/sequence/FuJiWenGua.h"
#include "puzzles/sequence/Game_DrumPanel.h"
#include "puzzles/sequence/Season.h"
#include "puzzles/sequence/Maze.h"
#include "puzzles/sequence/ShiZiQi.h"
#include "puzzles/sequence/YiBiHua.h"
#include "puzzles/sequence/YiBiHuaItem.h"
#include "puzzles/sequence/Forge_Iron_1_5.h"
#include "puzzles/sequence/Dominoes.h"

// The type and the string are given separately, and the compiler does not compare them:
// add<Leaf>("GasRoom") would build too, and would put Leaf under a name meant for another class.
// Each class and each string occurs once in the list, so check both halves after copying a call.
// The header only forward-declares ComponentRegistry; the include of engine/ui/registry.h is what
// lets these calls compile.
void registerPuzzleComponents(engine::ComponentRegistry& registry) {
  // One block per family folder, in the folder's order; a puzzle's companions follow it.
  // puzzles/action/
  registry.add<ChasingButterfly>("ChasingButterfly");
  registry.add<GameSpringLock>("GameSpringLock");
  registry.add<GasRoom>("GasRoom");
  // A class of its own beside ChasingButterfly, not an alias for it: both strings are registered,
  // so a template has to name the one it means.
  registry.add<NewChasingButterfly>("NewChasingButterfly");
  registry.add<StoneWater>("StoneWater");
  registry.add<Leaf>("Leaf");
  registry.add<StoneShengKe>("StoneShengKe");
  // puzzles/arrangement/
  registry.add<GameWall>("GameWall");
  registry.add<GameWallItem>("GameWallItem");
  registry.add<Game_Puzzle1_2>("Game_Puzzle1_2");
  registry.add<NewBaguaGameView>("NewBaguaGameView");
  registry.add<GameMouth>("GameMouth");
  registry.add<GameCattailHassock>("GameCattailHassock");
  registry.add<GameBox4>("GameBox4");
  registry.add<GamePutOutFire>("GamePutOutFire");
  registry.add<GameLock>("GameLock");
  registry.add<BoGuJia>("BoGuJia");
  registry.add<ChaDian>("ChaDian");
  registry.add<stump>("stump");
  registry.add<Puzzle>("Puzzle");
  registry.add<Tangram>("Tangram");
  registry.add<TangramItemOnClick>("TangramItemOnClick");
  registry.add<NewStarPeak>("NewStarPeak");
  // GameLock, GameLockChapter52, GameLock56 and GameLock58 are four different classes with very
  // similar strings; the last two are added in the locks block.
  registry.add<GameLockChapter52>("GameLockChapter52");
  registry.add<FoKanGameControl>("FoKanGameControl");
  registry.add<FoKanItem>("FoKanItem");
  // puzzles/frames/
  registry.add<Gorogoa>("Gorogoa");
  registry.add<GorogoaItemData>("GorogoaItemData");
  registry.add<GorogoaItem>("GorogoaItem");
  // From here down to birdItem the headers come from puzzles/action/, so look for these classes
  // there and not in puzzles/frames/.
  registry.add<GameCamera>("GameCamera");
  registry.add<GameCameraBallCollider>("GameCameraBallCollider");
  registry.add<GameCameraTrigger>("GameCameraTrigger");
  // The marble game is spread over several components that find each other on the template's
  // objects. DanZhuBullet looks for TanDanZhu on its parent object, then for HoodleShoot on that
  // parent's child named arrowContrnt, so the object layout matters as much as the strings here.
  registry.add<TanDanZhu>("TanDanZhu");
  registry.add<HoodleShoot>("HoodleShoot");
  registry.add<DanZhuBullet>("DanZhuBullet");
  registry.add<PowerHandle>("PowerHandle");
  // Finds its HoodleShoot on the parent object in awake, so it has to hang directly below the
  // arrow. Club, next, gets the same link from its reflected parent field instead.
  registry.add<CancelDanZhu>("CancelDanZhu");
  registry.add<Club>("Club");
  registry.add<YinHunDeng>("YinHunDeng");
  registry.add<Lamp>("Lamp");
  registry.add<Dangong>("Dangong");
  // The string keeps the lower-case first letter of the class, as with stump, birdItem and boat; a
  // change of case here has to be made in the templates too.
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
  // the offerings room (307): puzzles/locks/, then puzzles/arrangement/
  registry.add<ArmillarySphere>("ArmillarySphere");
  registry.add<Cabinet_Right1_2>("Cabinet_Right1_2");
  registry.add<Cabinet_Left1_2>("Cabinet_Left1_2");
  registry.add<GameFilm>("GameFilm");
  registry.add<Coffin_Game1_6>("Coffin_Game1_6");
  // This header is in puzzles/action/, unlike those of the five classes before it.
  registry.add<DuZhuo>("DuZhuo");
  // puzzles/sequence/
  registry.add<Season>("Season");
  registry.add<Game_DrumPanel>("Game_DrumPanel");
  registry.add<FuJiWenGua>("FuJiWenGua");
  // room 314: the maze, the pegs, the drawing (puzzles/sequence/) and the drops (puzzles/action/)
  registry.add<Maze>("Maze");
  registry.add<ShiZiQi>("ShiZiQi");
  registry.add<YiBiHua>("YiBiHua");
  registry.add<YiBiHuaItem>("YiBiHuaItem");
  // the back yard's memory and order lights (puzzles/sequence/)
  registry.add<Forge_Iron_1_5>("Forge_Iron_1_5");
  registry.add<Dominoes>("Dominoes");
  // the back yard's boat (puzzles/action/)
  registry.add<GameBoat>("GameBoat");
  // A separate class from GameBoat, with its own header; neither string stands in for the other.
  registry.add<boat>("boat");
}
