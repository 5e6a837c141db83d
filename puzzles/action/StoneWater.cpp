/*
 * Runs a catching game in timed rounds, with the counting kept in StoneWaterRules and the scene
 * work in StoneWater. StartGame() clears the counters and calls Drip(), which releases drops
 * through Pass() and DripWater() and then schedules itself again until the run ends. Between
 * rounds update() moves the leaf, and ChackWater() feeds caught drops to Catch(), whose counters
 * Drip() reads at its next call. A win is therefore noticed by Drip() and not at the catch. The
 * lists of stones, characters, drops, bodies, fades and release points share the drop id as their
 * index.
 */
#include "puzzles/action/StoneWater.h"

#include <algorithm>
#include <string>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "puzzles/action/Leaf.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/common/WorldUnits.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

std::optional<int> StoneWaterRules::DropId(std::string_view name) {
  const auto at = std::find(kDropNames.begin(), kDropNames.end(), name);
  if (at == kDropNames.end()) return std::nullopt;
  return static_cast<int>(at - kDropNames.begin());
}

void StoneWaterRules::NewRun() {
  sortNum = 0;
  dropNum = 0;
  num = 0;
  first_water = false;
  round = 1;
}

int StoneWaterRules::BarredDrop() const {
  if (sortNum < 1 || sortNum > 4) return -1;
  const int lastGood = sort_list[static_cast<size_t>(sortNum - 1)];
  const auto at = std::find(ke_list.begin(), ke_list.end(), lastGood);
  // Steps one place on in ke_list, wrapping at the end: after golden (0), found at position 4, (4
  // + 1) % 5 gives position 0, which is red (4). The barred drop is never the one the generating
  // cycle needs next, here blue (3), so barring cannot block progress.
  return ke_list[static_cast<size_t>((at - ke_list.begin() + 1) % kDrops)];
}

std::vector<int> StoneWaterRules::Pass(engine::Random& random, const std::function<void(int)>& release) {
  std::vector<int> released;
  const int barred = BarredDrop();
  auto drop = [&](int d) {
    released.push_back(d);
    release(d);
  };
  // The draw comes before the barred test, so each pass takes five draws whichever drop is barred.
  for (int d = 0; d < kDrops; ++d)
    if (random.range(0, 2) == 0 && d != barred) drop(d);
  if (round <= kLastHelpRound && first_water) {
    // dropNum advances once per pass and not per good catch, so the help walks the cycle at its
    // own pace and may not be the drop needed now. If blue (3) began the run, sort_list is {3, 1,
    // 4, 2, 0} and the next pass offers sort_list[1], green (1), unless it is falling already. The
    // fifth such pass raises dropNum to 5 and gives no help.
    ++dropNum;
    if (sortNum < kDrops && dropNum < kDrops) {
      const int help = sort_list[static_cast<size_t>(dropNum)];
      if (help != barred && std::find(released.begin(), released.end(), help) == released.end()) drop(help);
    }
  }
  return released;
}

void StoneWaterRules::SortListData(int drop) {
  const auto at = std::find(sort_list.begin(), sort_list.end(), drop);
  // Rotation keeps the cyclic order, so a list left rotated by an earlier run still serves the
  // next one.
  if (at != sort_list.end()) std::rotate(sort_list.begin(), at, sort_list.end());
  first_water = true;
}

bool StoneWaterRules::Catch(int drop) {
  if (sortNum >= kDrops || drop < 0 || drop >= kDrops) return false;
  const bool starts = sortNum == 0;
  // Sorting first puts the caught drop at position 0, so the comparison below holds for the first
  // catch whatever its colour. A later mismatch leaves both counters alone: the player keeps the
  // progress made.
  if (starts) SortListData(drop);
  if (drop == sort_list[static_cast<size_t>(sortNum)]) {
    ++num;
    ++sortNum;
  }
  return starts;
}

// ---------------------------------------------------------------- the game

float StoneWater::BodyGravityScale(int drawn, float worldGravity) {
  // Physics multiplies this scale by the world's gravity, which cancels the divisor and leaves
  // drawn times the rules' gravity. worldGravity must be positive and not zero; DripWater()
  // negates the downward y for it.
  return static_cast<float>(drawn) * RuleWorld(kRuleGravity) / worldGravity;
}

void StoneWater::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isWin", isWin);
  r.field("is_game_start", is_game_start);
}

void StoneWater::awake() {
  PuzzleGame::awake();
  for (auto [holder, name] : {std::pair{&stone, "stone"}, {&zi, "zi"}, {&water, "water"}})
    if (engine::GameObject* found = RequireChild(name)) *holder = found->handle();
  engine::GameObject* panel = RequireChild("scorePanel");
  engine::GameObject* leafObject = RequireChild("img_leaf");
  engine::GameObject* jia = RequireChild("img_leaf/img_water_c");
  engine::GameObject* jian = RequireChild("img_leaf/img_water_d");
  if (inert()) return;

  auto entry = [](const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; };
  auto at = [&](const char* list, size_t i, const engine::GameObject* object) {
    return entry(list, i) + " (" + Extension::GetTransformPath(object, gameObject()) + ")";
  };
  // Stones and characters: five each, their lit overlay as child 0.
  for (auto [holder, list, name] : {std::tuple{stone.get(), &stoneList, "stoneList"}, {zi.get(), &ziList, "ziList"}}) {
    if (holder->childCount() != StoneWaterRules::kDrops) RejectTemplate(name, "five children are needed");
    for (size_t i = 0; i < holder->childCount(); ++i) {
      engine::GameObject* item = holder->child(i);
      if (item->childCount() == 0) RejectTemplate(at(name, i, item), "no overlay (child 0)");
      list->push_back(item->handle());
    }
  }
  // Drops: drop i is the one of id i, with a body, a collider and a fade.
  engine::GameObject* drops = water.get();
  if (drops->childCount() != StoneWaterRules::kDrops) RejectTemplate("waterList", "five drops are needed");
  for (size_t i = 0; i < drops->childCount() && i < StoneWaterRules::kDrops; ++i) {
    engine::GameObject* drop = drops->child(i);
    const std::string where = at("waterList", i, drop);
    if (StoneWaterRules::DropId(drop->name()) != static_cast<int>(i))
      RejectTemplate(where, "expected " + std::string(StoneWaterRules::kDropNames[i]));
    engine::Rigidbody2D* body = RequireComponent<engine::Rigidbody2D>(drop, entry("waterList", i));
    RequireComponent<engine::Collider2D>(drop, entry("waterList", i));
    TranSparency* fade = RequireComponent<TranSparency>(drop, entry("waterList", i));
    waterList.push_back(drop->handle());
    // An absent component still adds an empty handle, which keeps position i equal to id i in all
    // three lists.
    bodies_.push_back(body ? body->handleAs<engine::Rigidbody2D>() : engine::Handle<engine::Rigidbody2D>());
    fades_.push_back(fade ? fade->handleAs<TranSparency>() : engine::Handle<TranSparency>());
  }
  // Score marks: five images; the first two give the lit and the unlit colour.
  if (panel->childCount() != StoneWaterRules::kCatchesToWin) RejectTemplate("scoreList", "five score marks are needed");
  for (size_t i = 0; i < panel->childCount(); ++i)
    if (engine::Image* mark = RequireComponent<engine::Image>(panel->child(i), entry("scoreList", i)))
      scoreList.push_back(mark->handleAs<engine::Image>());
  RequireComponent<engine::Collider2D>(leafObject, "leaf");
  RequireComponent<Leaf>(leafObject, "leaf");
  if (inert()) return;

  scorePanel = panel->handle();
  leaf = leafObject->handle();
  leaf_water_jia = jia->handle();
  leaf_water_jian = jian->handle();
  for (const auto& drop : waterList) positionList.push_back(drop->worldPosition());
  leafPosition = leafObject->worldPosition();
  // Read before start() first calls ChackeNumber(), which repaints the marks and would overwrite
  // the template's two colours.
  c1 = scoreList[0]->color;
  c2 = scoreList[1]->color;
  scorePanel->setActive(false);
  HideDrops();
  leaf_water_jia->setActive(false);
  leaf_water_jian->setActive(false);
}

void StoneWater::start() {
  if (inert()) return;
  ResetStone();
  ChackeNumber();
}

// Replaces the base's enable step: a showing cancels the drip chain and ends any run itself (so a run
// left by the return button does not go on behind the next opening); the base's reset is not wanted.
void StoneWater::onEnable() {
  if (inert()) return;
  StopRun();
  gameIsPlaying = false;
}

void StoneWater::update() {
  if (inert() || !is_game_start || !gameIsPlaying) return;
  if (world().system<engine::Input>().pointerHeld()) FollowMouseMove();
}

void StoneWater::FollowMouseMove() {
  engine::GameObject* leafObject = leaf.get();
  const engine::Vec3 pointer = PointerWorldPoint(*gameObject(), world().system<engine::Input>().pointerPosition());
  engine::Vec3 at = leafObject->worldPosition();
  at.x = std::clamp(pointer.x, -RuleWorld(kLeafRange), RuleWorld(kLeafRange));
  leafObject->setWorldPosition(at);
}

// ---------------------------------------------------------------- rounds

void StoneWater::StartGame() {
  if (inert() || isWin) return;
  // A chain still pending (a start pressed twice) would run a second round clock beside this one.
  cancelInvoke(kDripCall);
  rules.NewRun();
  Drip();
  ReportStartOnce();
}

void StoneWater::Drip() {
  if (inert()) return;
  std::vector<int> released;
  // Repeats the pass until at least one drop falls, as every draw can come out 1. A repeated pass
  // starts again from dark stones and, once the cycle has begun, advances dropNum again.
  while (released.empty()) {
    ResetStone();
    scorePanel->setActive(true);
    ChackeNumber();
    is_game_start = true;
    HideDrops();
    released = rules.Pass(engine::randomLogic(), [this](int drop) { DripWater(drop); });
  }
  // The first call plays round 1 and the tenth leaves round at 11, so the eleventh call, 35 s
  // after the start, ends the run; catches made in that last interval still count. A win jumps to
  // the same number. The drops this call has just released are hidden again at once.
  if (rules.Won()) rules.round = StoneWaterRules::kEndRound;
  if (rules.round == StoneWaterRules::kEndRound) {
    const bool won = rules.Won();
    HideDrops();
    ResetStone();
    is_game_start = false;
    if (!won) {
      scorePanel->setActive(false);
      leaf_water_jia->setActive(false);
      leaf_water_jian->setActive(false);
      if (PanelActive()) {
        EventCenter::Emit(CustomType::Active_Start);
        UIManager::ShowTip(kLossToast);
        rules.num = 0;
        ChackeNumber();
      }
    } else if (!isWin) {
      scorePanel->setActive(false);
      isWin = true;
      // A finish latched earlier must not stop FinishGame() here; otherwise the latch is taken
      // first. isWin, set just before, keeps this branch from running twice.
      if (finishLatched() || LatchFinish()) FinishGame();
    }
    leaf->setWorldPosition(leafPosition);
  }
  if (rules.round < StoneWaterRules::kEndRound) {
    ++rules.round;
    invoke(kDripCall, kRoundSeconds, [this] { Drip(); });
  }
}

void StoneWater::DripWater(int drop) {
  const auto index = static_cast<size_t>(drop);
  engine::GameObject* object = waterList[index].get();
  engine::Rigidbody2D* body = bodies_[index].get();
  // A drop released again falls from rest, not with the speed it was hidden at.
  body->setVelocity({0, 0});
  body->setAngularVelocity(0);
  const engine::Vec3 from = positionList[index];
  object->setWorldPosition(from);
  body->teleport({from.x, from.y});
  object->setActive(true);
  fades_[index]->Begin();
  const int drawn = engine::randomLogic().range(kGravityMin, kGravityEnd);
  body->setGravityScale(BodyGravityScale(drawn, -world().system<engine::Physics2D>().gravity().y));
  stoneList[index]->child(0)->setActive(true);
  ziList[index]->child(0)->setActive(true);
}

void StoneWater::ChackWater(int drop) {
  if (inert()) return;
  if (rules.Catch(drop)) leaf_water_jia->setActive(true);
  ChackeNumber();
}

// ---------------------------------------------------------------- presentation

void StoneWater::ResetStone() {
  for (const auto* list : {&stoneList, &ziList})
    for (const auto& item : *list) item->child(0)->setActive(false);
}

void StoneWater::ChackeNumber() {
  for (size_t i = 0; i < scoreList.size(); ++i) scoreList[i]->color = static_cast<int>(i) < rules.num ? c1 : c2;
}

void StoneWater::HideDrops() {
  for (const auto& drop : waterList) drop->setActive(false);
}

void StoneWater::StopRun() {
  cancelInvoke(kDripCall);
  HideDrops();
  ResetStone();
  scorePanel->setActive(false);
  leaf_water_jia->setActive(false);
  leaf_water_jian->setActive(false);
  is_game_start = false;
  leaf->setWorldPosition(leafPosition);
  // Only num is cleared, for the marks; sortNum, round and the other counters keep their values
  // until NewRun().
  rules.num = 0;
  ChackeNumber();
}

bool StoneWater::PanelActive() const {
  const engine::GameObject* panel = UIManager::GetScenePanel(sceneId);
  return panel && panel->activeInHierarchy();
}

// ---------------------------------------------------------------- reset, skip, finish

void StoneWater::SetToDefault() {
  if (!BeginReset()) return;
  // A reset during a run ends it as a loss does, without the toast: the start button comes back.
  if (is_game_start) {
    StopRun();
    EventCenter::Emit(CustomType::Active_Start);
  }
  rules.NewRun();
  ResetStone();
  ChackeNumber();
}

void StoneWater::Skip() {
  if (inert() || isWin) return;
  if (!BeginSkip()) return;
  cancelInvoke(kDripCall);  // the run's next round would come after the win
  // A full count makes Drip() take its winning branch, so the skip shares the hiding and finishing
  // steps with a played win.
  rules.num = StoneWaterRules::kCatchesToWin;
  Drip();
  // Must stay after Drip(), which calls FinishGame() only while isWin is still false.
  isWin = true;
}

void StoneWater::FinishGame() {
  MaskFalse();
  Leave();
  GrantFinish();
  ReportFinish();
}
