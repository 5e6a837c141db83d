/*
 * Keeps the board as plain numbers in BaguaRules and copies them onto the scene objects after each
 * change. awake loads the saved stage and pattern and gathers the parts, then start attaches the
 * taps, scrambles the ring and darkens the lights. From there gameType decides what a tap, a reset
 * or a skip does: FinishOne moves it from gameOne to gameTwo, and Game2Win moves it to
 * gameComplete. Both endings are delayed callbacks on a tween sequence with the input mask set for
 * their duration, and the saved stage is updated along with gameType.
 */
#include "puzzles/arrangement/NewBaguaGameView.h"

#include <algorithm>
#include <utility>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "story/fades/NewTranSparency.h"
#include "ui/UIManager.h"

namespace {

// Takes a tile number as well as a place number, since tile i is at home on place i.
bool IsTarget(int place) {
  return std::find(BaguaRules::targetList.begin(), BaguaRules::targetList.end(), place) != BaguaRules::targetList.end();
}

// A handle whose object is gone is passed over silently.
void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->setActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- rules

void BaguaRules::Home(size_t tiles) {
  // location maps a tile to its place, not a place to its tile. It starts as the identity, and
  // Swap only exchanges entries, so each place is held by exactly one tile.
  location.resize(tiles);
  for (size_t i = 0; i < tiles; ++i) location[i] = static_cast<int>(i);
}

// The arguments are tiles, not places. From home, Swap(0, 2) puts tile 0 on place 2; a following
// Swap(0, 1) then puts tile 0 on place 1 and tile 1 on place 2. An index outside the ring throws.
void BaguaRules::Swap(size_t a, size_t b) { std::swap(location.at(a), location.at(b)); }

void BaguaRules::Scramble(engine::Random& random) {
  const int count = static_cast<int>(location.size());
  // With a single tile a and b could never differ, and the redraw loop below would not end.
  if (count < 2) return;
  const int swaps = random.range(6, 15) + 1;
  for (int k = 0; k < swaps; ++k) {
    int a = 0, b = 0;
    while (a == b) {
      a = random.range(0, count);
      b = random.range(0, count);
    }
    Swap(static_cast<size_t>(a), static_cast<size_t>(b));
  }
}

bool BaguaRules::StageOneSolved() const {
  // Looks for a stranger on a target place, which is enough because every place is occupied. With
  // seven tiles, {0, 3, 2, 1, 4, 5, 6} is solved although tiles 1 and 3 are exchanged; {1, 0, 2,
  // 3, 4, 5, 6} is not, as tile 1 stands on place 0.
  for (size_t tile = 0; tile < location.size(); ++tile)
    if (IsTarget(location[tile]) && location[tile] != static_cast<int>(tile)) return false;
  return true;
}

// Putting a star out never asks for a check, even if the count then equals the pattern's.
bool BaguaRules::ToggleStar(size_t star) {
  if (nowList.at(star) == 1) {
    nowList[star] = 0;
    --litCount;
    return false;
  }
  nowList[star] = 1;
  ++litCount;
  // At or above the count, not just equal: stars stay lit when the clue is missing, so lighting a
  // third star under pattern 0, which needs two, must still be judged.
  return IsPattern(game2Id) && litCount >= lightWinList[static_cast<size_t>(game2Id)];
}

bool BaguaRules::PatternMatches() const {
  // Compares all eight stars, so an extra star fails just as a missing one does.
  return IsPattern(game2Id) && nowList == game2WinList[static_cast<size_t>(game2Id)];
}

// Both must be cleared together; a leftover litCount would bring the next check too early.
void BaguaRules::ClearStars() {
  nowList.fill(0);
  litCount = 0;
}

// ---------------------------------------------------------------- creation

void NewBaguaGameView::awake() {
  PuzzleGame::awake();
  GameData& save = SaveManager::currentData;
  gameType = save.baGuaGameType;
  rules.game2Id = save.BaGuaGameTwoId;
  if (!FindParts()) return;
  // Needs the ring collected by FindParts, because the tile count comes from the template.
  rules.Home(outerItemList_.size());
  if (gameType == BaGuaType::gameTwo && !BaguaRules::IsPattern(rules.game2Id)) {
    // A save of stage 2 whose pattern is out of range (a new game's -1, or a damaged file) would show
    // no chart: the puzzle draws one and keeps it.
    engine::log::error("saved star pattern " + std::to_string(rules.game2Id) + " is not one of 0-4; a new one is drawn",
                       gameObject()->path());
    rules.game2Id = engine::randomLogic().range(0, BaguaRules::kPatterns);
    save.BaGuaGameTwoId = rules.game2Id;
  }
  // The constructor set the stage-1 label; a panel loaded at a later stage has to replace it here.
  if (gameType != BaGuaType::gameOne) setLabel(MiniGameListName(MiniGameList::Game_BaguaStep2));
}

bool NewBaguaGameView::FindParts() {
  auto part = [this](const char* path, engine::Handle<engine::GameObject>& handle) {
    engine::GameObject* o = RequireChild(path);
    if (o) handle = o->handle();
    return o;
  };
  part("GameCentent", gameCentent_);
  part("lightContent", lightContent_);
  part("mask", mask_);
  part("mask/img_center (1)/img_coin", imgCoin_);
  part("gameComplete", gameComplete_);
  engine::GameObject* game2 = part("game2", game2_);
  engine::GameObject* outer = RequireChild("GameCentent/outer");
  engine::GameObject* inner = RequireChild("GameCentent/inner");
  engine::GameObject* lines = RequireChild("game2/line");
  engine::GameObject* stars = RequireChild("game2/button");
  engine::GameObject* linesWin = RequireChild("game2/lineWin");
  // The parents are dereferenced below without null checks, so a missing part must end the method
  // here.
  if (inert()) return false;
  game2Group_ = RequireComponent<engine::CanvasGroup>(game2, "\"game2\"");
  game2Fade_ = RequireComponent<NewTranSparency>(game2, "\"game2\"");

  // Child order defines the puzzle: the index of a tile becomes its goType, which is both its
  // number and its home place.
  auto ring = [this](engine::GameObject* parent, const std::string& where, bool tapped, std::vector<BaguaItem>& items) {
    for (size_t i = 0; i < parent->childCount(); ++i) {
      engine::GameObject* tile = parent->child(i);
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (tapped) RequireComponent<engine::Button>(tile, at);
      engine::GameObject* light = tile->childCount() > 1 ? tile->child(1) : nullptr;
      if (!light) RejectTemplate(at + " (" + tile->name() + ")", "no light (child 1)");
      items.push_back({tile->handle(), RequireComponent<engine::CanvasGroup>(light, at + " light"), static_cast<int>(i)});
    }
  };
  if (outer->childCount() < BaguaRules::kMinOuterTiles)
    RejectTemplate("\"GameCentent/outer\"", "at least 7 tiles are needed, it has " + std::to_string(outer->childCount()));
  ring(outer, "\"GameCentent/outer\"", true, outerItemList_);
  ring(inner, "\"GameCentent/inner\"", false, innerItemList_);

  // The lists are indexed by pattern id, so the children must follow the order of game2WinList.
  // Pictures past the fifth are accepted but never picked.
  auto pictures = [this](engine::GameObject* parent, const std::string& where, std::vector<engine::Handle<engine::GameObject>>& list) {
    if (parent->childCount() < static_cast<size_t>(BaguaRules::kPatterns))
      RejectTemplate(where, "one picture per star pattern (5) is needed, it has " + std::to_string(parent->childCount()));
    for (size_t i = 0; i < parent->childCount(); ++i) list.push_back(parent->child(i)->handle());
  };
  pictures(lines, "\"game2/line\"", game2LineList_);
  pictures(linesWin, "\"game2/lineWin\"", game2LineWinList_);

  // Exactly eight, because a button's index is used directly as an index into nowList.
  if (stars->childCount() != BaguaRules::kStars)
    RejectTemplate("\"game2/button\"", "eight star buttons are needed, it has " + std::to_string(stars->childCount()));
  for (size_t s = 0; s < stars->childCount(); ++s) {
    engine::GameObject* star = stars->child(s);
    const std::string at = "\"game2/button\"[" + std::to_string(s) + "]";
    if (engine::Button* button = RequireComponent<engine::Button>(star, at)) game2ItemList_.push_back(button->handleAs<engine::Button>());
    // The mark for pattern p is child p + 1, so pattern 4 needs child 5 and six children in all.
    if (star->childCount() < static_cast<size_t>(BaguaRules::kPatterns) + 1)
      RejectTemplate(at + " (" + star->name() + ")", "a mark per star pattern (children 1-5) is needed");
  }
  if (inert()) return false;

  // The places are those of the template's home layout, in the ring's own space; a tile's own
  // picture takes taps only where it is at least half opaque.
  for (const BaguaItem& item : outerItemList_) {
    // Has to be read before PlaceTile first moves a tile; afterwards the transforms no longer
    // describe the home layout.
    const engine::Transform& t = item.go->transform();
    places_.push_back({t.localPosition, t.localRotation.eulerZ()});
    if (auto* image = item.go->getComponent<engine::Image>()) image->alphaHitTestMinimumThreshold = 0.5f;
  }
  return true;
}

void NewBaguaGameView::Init(int id) {
  PuzzleGame::Init(id);
  // FinishOne makes the same switch for a panel that reaches stage 2 while open.
  if (gameType != BaGuaType::gameOne) UseStageRow(kStageTwoRow);
}

void NewBaguaGameView::start() {
  if (inert()) return;
  for (size_t i = 0; i < outerItemList_.size(); ++i)
    outerItemList_[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { OnOuterTileClick(i); });
  // Star taps are attached in every stage; OnStarClick itself ignores those outside stage 2.
  for (size_t s = 0; s < game2ItemList_.size(); ++s) game2ItemList_[s]->onClick.addListener([this, s] { OnStarClick(s); });
  Radum();
  FirstChangeTypeLight();
}

// Stage 1 needs nothing shown here. A completed puzzle gets the finished picture in place of the
// mask object that GameTowfinish brings up.
void NewBaguaGameView::onEnable() {
  if (inert()) return;
  if (gameType == BaGuaType::gameTwo) {
    Show(lightContent_, true);
    Show(game2_, true);
    ShowPattern();
  } else if (gameType == BaGuaType::gameComplete) {
    Show(mask_, false);
    Show(gameComplete_, true);
  }
}

void NewBaguaGameView::onDisable() {
  gameIsSkip = false;
  gameIsPlaying = false;
}

// ---------------------------------------------------------------- stage 1

void NewBaguaGameView::Radum() {
  if (gameType == BaGuaType::gameOne) {
    rules.Scramble(engine::randomLogic());
    PlaceAll();
  }
  // Opens ChackGameOneWin only once the tiles are in place; SetToDefault closes it while it
  // rearranges them.
  isChackGameOne_ = true;
}

// Position and angle both come from the stored place, never from the tile's current transform, so
// repeated moves cannot drift. If location[3] is 5, tile 3 takes places_[5].
void NewBaguaGameView::PlaceTile(size_t tile) {
  const Place& place = places_.at(static_cast<size_t>(rules.location.at(tile)));
  engine::Transform& t = outerItemList_[tile].go->transform();
  t.localPosition = place.pos;
  t.localRotation = engine::Quat::fromEulerZ(place.rotAngle);
}

void NewBaguaGameView::PlaceAll() {
  for (size_t tile = 0; tile < outerItemList_.size(); ++tile) PlaceTile(tile);
}

void NewBaguaGameView::OnOuterTileClick(size_t tile) {
  // gameType stays gameOne until FinishOne runs, so the latch is what refuses taps while the
  // ending plays.
  if (inert() || gameType != BaGuaType::gameOne || finishLatched()) return;
  if (!target_) {
    PlayEffectSound(kSelectSound);
    target_ = tile;
    outerItemList_[tile].go->transform().localScale = {1.1f, 1.1f, 1};
    return;
  }
  const size_t selected = *target_;
  outerItemList_[selected].go->transform().localScale = {1, 1, 1};
  target_.reset();
  if (selected == tile) return;
  PlayEffectSound(kChangeSound);
  // Only these two tiles changed places: if they stood on 2 and 5 they now stand on 5 and 2, and
  // the rest need no update.
  rules.Swap(selected, tile);
  PlaceTile(selected);
  PlaceTile(tile);
  ChackGameOneWin();
}

void NewBaguaGameView::ChackGameOneWin() {
  if (!isChackGameOne_) return;
  ReportStartOnce();
  if (!rules.StageOneSolved()) return;
  // The lights come on before the clue gate is asked and are taken back if it refuses.
  ChangeTypeLight();
  if (!PassClueGate(OnClueMissing::Nothing)) {
    FirstChangeTypeLight();  // the tiles stay; the next swap that keeps them solved checks again
    return;
  }
  PlayStageOneEnding();
}

// An outer target tile is lit only when it is on its own place; tiles outside targetList keep
// their light as it is.
void NewBaguaGameView::ChangeTypeLight() {
  for (const BaguaItem& item : outerItemList_)
    if (IsTarget(item.goType)) item.light->alpha = rules.location[static_cast<size_t>(item.goType)] == item.goType ? 1.0f : 0.0f;
  for (const BaguaItem& item : innerItemList_)
    if (IsTarget(item.goType)) item.light->alpha = 1;  // the inner ring never moves
}

void NewBaguaGameView::FirstChangeTypeLight() {
  for (const std::vector<BaguaItem>* ring : {&outerItemList_, &innerItemList_})
    for (const BaguaItem& item : *ring)
      if (IsTarget(item.goType)) item.light->alpha = 0;
}

void NewBaguaGameView::PlayStageOneEnding() {
  SetMaskTrue(1.5f);
  // Both times count from the start of the sequence, and the mask outlasts the second callback by
  // half a second.
  engine::tween::sequence(this).insertCallback(0.5f, [this] { FinishGameOne(); }).insertCallback(1.0f, [this] { FinishOne(); });
}

// Activates the objects two levels below lightContent_; the container itself is switched on in
// FinishOne.
void NewBaguaGameView::FinishGameOne() {
  engine::GameObject* lights = lightContent_.get();
  for (size_t i = 0; i < lights->childCount(); ++i) {
    engine::GameObject* group = lights->child(i);
    for (size_t k = 0; k < group->childCount(); ++k) group->child(k)->setActive(true);
  }
}

void NewBaguaGameView::FinishOne() {
  GameData& save = SaveManager::currentData;
  // Reported before the label and row change below, while those of stage 1 are still in force.
  ReportFinish();
  gameType = BaGuaType::gameTwo;
  save.baGuaGameType = gameType;
  PlayEffectSound(kClothSound);
  EventCenter::Emit(CustomType::Finish_Task, kStageOneTask);
  EventCenter::Emit(CustomType::Finish_Tip, kStageOneTip);
  RunStoryFunction(kStoryFunction);
  engine::log::error("游戏第一阶段成功！", gameObject()->path());
  Show(lightContent_, true);
  Show(game2_, true);
  game2Fade_->BeginIn(1, 0);
  // Must be drawn before ShowPattern, which does nothing while the id is still -1.
  rules.game2Id = engine::randomLogic().range(0, BaguaRules::kPatterns);
  ShowPattern();
  save.BaGuaGameTwoId = rules.game2Id;
  // Stage 2 is an attempt of its own, under its own row (its grants, its clue for the skip button).
  UseStageRow(kStageTwoRow);
  setLabel(MiniGameListName(MiniGameList::Game_BaguaStep2));
  // Stage 2 needs the latch open again, because ChackGameTwoWin gives up when LatchFinish returns
  // false.
  ClearFinishLatch();
  // The stage reached goes to the file now, not only with the end of the story function's chain.
  EventCenter::Emit(CustomType::Save_Data, true, false);
}

// ---------------------------------------------------------------- stage 2

void NewBaguaGameView::ShowPattern() {
  // Turns one chart on and none off, which relies on the pattern staying the same once drawn.
  if (!BaguaRules::IsPattern(rules.game2Id)) return;
  Show(game2LineList_[static_cast<size_t>(rules.game2Id)], true);
}

void NewBaguaGameView::SetStarMark(size_t star, bool shown) {
  if (!BaguaRules::IsPattern(rules.game2Id)) return;
  game2ItemList_[star]->gameObject()->child(static_cast<size_t>(rules.game2Id) + 1)->setActive(shown);
}

void NewBaguaGameView::ShowStar(size_t star) { SetStarMark(star, rules.nowList[star] == 1); }

bool NewBaguaGameView::StarClueFound() const { return SaveManager::currentData.IsTaskFinished(kStarClue); }

void NewBaguaGameView::OnStarClick(size_t star) {
  // No latch test is needed: Game2Win changes gameType at once, and that shuts out further taps.
  if (inert() || gameType != BaGuaType::gameTwo) return;
  PlayEffectSound(kChangeSound);
  const bool due = rules.ToggleStar(star);
  ShowStar(star);
  if (due) ChackGameTwoWin();
}

void NewBaguaGameView::ChackGameTwoWin() {
  ReportStartOnce();
  if (!rules.PatternMatches()) {
    UIManager::ShowTip(kWrongStars);
    // The mask lasts beyond the clearing at 1 s, so the wrong set cannot be altered before it is
    // wiped.
    SetMaskTrue(1.5f);
    engine::tween::sequence(this).insertCallback(1.0f, [this] { ReSetGameTwo(); });
    return;
  }
  if (!StarClueFound()) {
    UIManager::ShowClueNotFoundTip();  // the stars stay lit
    return;
  }
  // Latched only after the clue test, so a win refused for the missing clue can be tried again.
  if (!LatchFinish()) return;
  Game2Win();
}

void NewBaguaGameView::ReSetGameTwo() {
  rules.ClearStars();
  for (size_t star = 0; star < game2ItemList_.size(); ++star) SetStarMark(star, false);
}

void NewBaguaGameView::Game2Win() {
  SetMaskTrue(6);
  engine::log::error("游戏第二阶段成功！", gameObject()->path());
  EventCenter::Emit(CustomType::Active_Reset, false);
  EventCenter::Emit(CustomType::Refresh_CheckButton, false);
  EventCenter::Emit(CustomType::Active_Skip_False);
  const size_t pattern = static_cast<size_t>(rules.game2Id);
  Show(game2LineWinList_[pattern], true);
  // Marks are set from the pattern and not from nowList, because a skip arrives here without the
  // right stars lit.
  for (size_t star = 0; star < game2ItemList_.size(); ++star)
    if (BaguaRules::game2WinList[pattern][star] == 1) SetStarMark(star, true);
  // Changed before the callbacks are due, since FinishGame tests for gameComplete.
  gameType = BaGuaType::gameComplete;
  SaveManager::currentData.baGuaGameType = gameType;
  engine::tween::sequence(this).insertCallback(2.0f, [this] { GameTowfinish(); }).insertCallback(6.0f, [this] { FinishGame(); });
}

void NewBaguaGameView::GameTowfinish() {
  game2Fade_->BeginOut(1, 0);
  // The chart is still fading out for a second; this stops it from catching taps meanwhile.
  game2Group_->blocksRaycasts = false;
  Show(gameCentent_, false);
  Show(mask_, true);
  PlayEffectSound(kRevolveSound);
}

void NewBaguaGameView::FinishGame() {
  if (gameType == BaGuaType::gameComplete) Show(imgCoin_, false);
  GrantFinish();
  ReportFinish();
}

// ---------------------------------------------------------------- game view buttons

void NewBaguaGameView::SetToDefault() {
  if (!BeginReset()) return;
  switch (gameType) {
    case BaGuaType::gameOne:
      // Going home first makes the new scramble start from the home layout instead of adding to
      // the old one.
      rules.Home(outerItemList_.size());
      PlaceAll();
      isChackGameOne_ = false;
      Radum();
      break;
    case BaGuaType::gameTwo: ReSetGameTwo(); break;
    case BaGuaType::gameComplete: break;
  }
}

void NewBaguaGameView::Skip() {
  if (inert()) return;
  switch (gameType) {
    case BaGuaType::gameOne:
      if (!BeginSkip()) return;
      PlayEffectSound(kChangeSound);
      // Solves the ring directly without ChackGameOneWin, then joins the same ending as a played
      // win.
      rules.Home(outerItemList_.size());
      PlaceAll();
      ChangeTypeLight();
      PlayStageOneEnding();
      break;
    case BaGuaType::gameTwo:
      if (!StarClueFound()) {
        // Refused: a later win in this panel is the player's own and is reported as such.
        gameIsSkip = false;
        UIManager::ShowClueNotFoundTip();
        return;
      }
      // Asked after the clue test, so a refused skip never begins.
      if (!BeginSkip()) return;
      Game2Win();
      break;
    case BaGuaType::gameComplete: break;
  }
}

void NewBaguaGameView::StartGame() { ReportStartOnce(); }
