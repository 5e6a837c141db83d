/*
 * Keeps the state of a marble game: which targets are filled, how many lives are left and which
 * cups look full. awake() checks the panel and records where the marbles rest; after that the
 * board acts when it is called. A filled target takes three separate calls: ChangGameItem() claims
 * it, SetBeiZi() fades a cup in and ChacketWin() tests for the end, while RemNum() takes a life.
 * The last life lost leads through a delayed call to ResetGames(), which SetToDefault() also runs.
 * Both endings, won and skipped, meet in FinishGame().
 */
#include "puzzles/action/TanDanZhu.h"

#include <algorithm>
#include <charconv>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "engine/anim/animator.h"
#include "engine/platform/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "puzzles/action/Club.h"
#include "puzzles/action/DanZhuBullet.h"
#include "puzzles/action/HoodleShoot.h"
#include "puzzles/action/PowerHandle.h"
#include "story/fades/NewTranSparency.h"
#include "ui/RepeatButton.h"

// ---------------------------------------------------------------- rules

bool TanDanZhuRules::ChangGameItem(int i) {
  if (i < 0 || static_cast<size_t>(i) >= isCollision.size() || isCollision[static_cast<size_t>(i)]) return false;
  isCollision[static_cast<size_t>(i)] = true;
  return true;
}

bool TanDanZhuRules::AllFilled() const {
  // all_of answers true for an empty list, so emptiness is tested too: before awake() sizes
  // isCollision the board does not count as won.
  return !isCollision.empty() && std::all_of(isCollision.begin(), isCollision.end(), [](bool filled) { return filled; });
}

void TanDanZhuRules::Reset() {
  std::fill(isCollision.begin(), isCollision.end(), false);
  num = kLives;
}

// ---------------------------------------------------------------- the board

void TanDanZhu::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("shoot", shoot);
  r.field("buletList", buletList);
}

void TanDanZhu::awake() {
  PuzzleGame::awake();
  CheckTemplate();
  if (inert()) return;
  for (size_t i = 0; i < gameContent_->childCount(); ++i) {
    engine::GameObject* target = gameContent_->child(i);
    GameItem item{target->handle(), -1};
    const std::string& name = target->name();
    int index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name must be a number: "2" gives 2, but "2a" stops at the letter and leaves the
    // item at -1, even though from_chars has already stored 2 in index.
    if (error == std::errc() && end == name.data() + name.size())
      item.index = index;
    else
      engine::log::error(gameObject()->name() + " template, gameContent/" + name +
                             ": a target is named by its index; it never fills",
                         gameObject()->path());
    gameItemList.push_back(item);
  }
  rules.isCollision.assign(gameItemList.size(), false);
  for (const auto& marble : buletList) buletPosList.push_back(marble->worldPosition());
  isChangeColor = true;
}

void TanDanZhu::CheckTemplate() {
  gameContent_ = RequireChild("gameContent");
  beiZi_ = RequireChild("beiZi");
  beiDi_ = RequireChild("beiDi");
  numTex_ = RequireComponent<engine::Text>(RequireChild("num"), "num");
  if (gameContent_ && gameContent_->childCount() != kCups) RejectTemplate("gameContent", "three targets are needed");
  if (beiZi_ && (beiZi_->childCount() != 2 || beiZi_->child(0)->childCount() != kCups || beiZi_->child(1)->childCount() != kCups))
    RejectTemplate("beiZi", "two groups of three cups are needed (empty, filled)");
  if (beiDi_ && beiDi_->childCount() != kCups) RejectTemplate("beiDi", "three cup bases are needed");
  // cup() and cupBase() index children without a check, so the loop below needs the counts
  // verified above.
  if (inert()) return;
  for (int i = 0; i < kCups; ++i) {
    for (engine::GameObject* part : {cup(0, i), cup(1, i), cupBase(i)}) {
      const std::string where = Extension::GetTransformPath(part, gameObject());
      RequireComponent<engine::CanvasGroup>(part, where);
      RequireComponent<NewTranSparency>(part, where);
    }
    if (cup(1, i)->childCount() == 0) RejectTemplate("beiZi/" + cup(1, i)->name(), "a filled cup shows its child 0");
  }
  RequireComponent<PowerHandle>(RequireChild("sliderContent/slider/Handle Slide Area/PowerHandle"), "PowerHandle");
  if (!shoot.get()) RejectTemplate("shoot", "no HoodleShoot");
  RequireComponent<RepeatButton>(RequireChild("arrowContrnt/arrowbutt"), "arrowbutt");
  engine::GameObject* stick = RequireChild("arrowContrnt/arrowbutt/arrowbuttBg");
  RequireComponent<engine::Animator>(stick, "arrowbuttBg");
  RequireComponent<Club>(stick, "arrowbuttBg");
  RequireComponent<engine::Slider>(RequireChild("arrowContrnt/sliderContentNew/Slider"), "Slider");
  RequireComponent<DanZhuBullet>(RequireChild(DanZhuBullet::kCueName), "the cue marble");
  for (size_t i = 0; i < buletList.size(); ++i) {
    const std::string where = "buletList[" + std::to_string(i) + "]";
    engine::GameObject* marble = RequireObject(buletList[i], where);
    RequireComponent<DanZhuBullet>(marble, where);
    RequireComponent<engine::CanvasGroup>(marble, where);
  }
}

engine::GameObject* TanDanZhu::cup(int group, int i) const {
  return beiZi_->child(static_cast<size_t>(group))->child(static_cast<size_t>(i));
}

engine::GameObject* TanDanZhu::cupBase(int i) const { return beiDi_->child(static_cast<size_t>(i)); }

void TanDanZhu::ShowLives() { numTex_->text = std::to_string(rules.num); }

// ---------------------------------------------------------------- what the marbles call

bool TanDanZhu::ChangGameItem(int i) {
  if (inert()) return false;
  const auto item = std::find_if(gameItemList.begin(), gameItemList.end(), [i](const GameItem& g) { return g.index == i; });
  if (item == gameItemList.end()) return false;
  // Turns the name's number into a list position, since rules.isCollision goes by position: if the
  // children are named "2", "0", "1", index 0 is slot 1. A target already filled stops here,
  // before the tint.
  if (!rules.ChangGameItem(static_cast<int>(item - gameItemList.begin()))) return false;
  if (auto* image = item->go->getComponent<engine::Image>()) image->color = kFilledTint;
  return true;
}

void TanDanZhu::SetBeiZi(int i) {
  if (inert() || i < 0 || i >= kCups) return;
  SetMaskTrue(1.5f);
  PlayEffectSound(kCupSound);
  // Group 0 holds the empty cups and group 1 the filled ones, so the empty cup and its base fade
  // out while the filled one fades in.
  cup(0, i)->getComponent<NewTranSparency>()->BeginOut(1, 0);
  cupBase(i)->getComponent<NewTranSparency>()->BeginOut(1, 0);
  cup(1, i)->getComponent<NewTranSparency>()->BeginIn(1, 0);
  cup(1, i)->child(0)->setActive(true);
}

void TanDanZhu::SetBeiZiFalse(int i) {
  // Sets the end values directly, without fades. There is no range check: i must be 0 to 2 on a
  // checked board, as in the loop of ResetGames().
  cup(0, i)->getComponent<engine::CanvasGroup>()->alpha = 1;
  cupBase(i)->getComponent<engine::CanvasGroup>()->alpha = 1;
  cup(1, i)->getComponent<engine::CanvasGroup>()->alpha = 0;
  cup(1, i)->child(0)->setActive(false);
}

void TanDanZhu::ChacketWin() {
  if (inert()) return;
  ReportStartOnce();
  if (!rules.AllFilled()) return;
  engine::log::error("游戏成功！！！", gameObject()->path());
  if (LatchFinish()) FinishGame();
  isWin = true;
}

void TanDanZhu::RemNum() {
  if (inert()) return;
  const bool none = rules.RemNum();
  ShowLives();
  if (!none) return;
  engine::log::error("游戏失败", gameObject()->path());
  // From three lives the losses leave 2, 1 and 0, and the third asks for the reset 1 s later. If
  // the finish is latched meanwhile, ResetGames() returns without touching the board.
  invoke("ResetGames", kResetAfterLastLife, [this] { ResetGames(); });
}

void TanDanZhu::ResetGames() {
  // After the finish nothing is reset: the ending plays on the board as it was won.
  if (inert() || finishLatched()) return;
  HoodleShoot* arrow = shoot.get();
  arrow->isShoot = false;
  arrow->m_bulletSpeed = 0;
  if (engine::CanvasGroup* g = arrow->group()) g->alpha = 1;
  EventCenter::Emit(CustomType::ShowAnimationMask, false);
  arrow->isReset = true;
  arrow->ResetBullet();
  for (size_t i = 0; i < buletList.size(); ++i) {
    engine::GameObject* marble = buletList[i].get();
    DanZhuBullet* motion = marble->getComponent<DanZhuBullet>();
    motion->isMove = false;
    motion->m_bulletSpeed = 0;
    marble->setActive(true);
    auto* group = marble->getComponent<engine::CanvasGroup>();
    group->alpha = 1;
    group->blocksRaycasts = true;
    // A marble with a physics body is moved through that body, one without it through its
    // transform. Index i pairs buletList with buletPosList, which awake() filled in the same
    // order, so buletList must not be reordered or grow afterwards.
    if (auto* body = marble->getComponent<engine::Rigidbody2D>())
      body->teleport({buletPosList[i].x, buletPosList[i].y});
    else
      marble->setWorldPosition(buletPosList[i]);
  }
  rules.Reset();  // the targets keep their blue
  ShowLives();
  for (int i = 0; i < kCups; ++i) SetBeiZiFalse(i);
  isRem = false;
  // The base is named outright because a plain SetToDefault() would dispatch to this class's
  // override, which calls ResetGames() again without end.
  MiniGameBase::SetToDefault();  // both flags
}

// ---------------------------------------------------------------- skip and finish

void TanDanZhu::Skip() {
  if (inert() || !BeginSkip()) return;
  for (const auto& marble : buletList) marble->setActive(false);
  // The cups fill for show only: rules.isCollision is not touched, so AllFilled() is not what ends
  // a skipped board.
  for (int i = 0; i < kCups; ++i) SetBeiZi(i);
  FinishGame();
}

void TanDanZhu::FinishGame() {
  GrantFinish();
  PlayEffectSound(kApplause);
  // Only the closing waits 2 s; the grants are made before it and the finish report is sent
  // without waiting for it.
  engine::tween::sequence(this).insertCallback(kLeaveAfter, [this] { Leave(); });
  ReportFinish();
}
