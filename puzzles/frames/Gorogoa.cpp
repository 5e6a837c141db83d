/*
 * Runs a puzzle played as a deck of cards, where gameId is both the current stage and the card's
 * index in gameItemList. awake reads the saved stage and checks the template, start wires the
 * buttons, and StratGame sets up the card's pictures and zoom buttons once. When the pointer goes
 * up, update gathers the elements under it and ReleaseOver tries the held element against them.
 * Advance moves to the next card and saves. Timed steps come in through the GorogoaActive event,
 * and both the played closing and a skip end in Finish.
 */
#include "puzzles/frames/Gorogoa.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "puzzles/frames/GorogoaItem.h"
#include "puzzles/frames/GorogoaItemData.h"
#include "story/AvgManager.h"
#include "story/fades/NewTranSparency.h"

// ---------------------------------------------------------------- rules

int GorogoaRules::ClampStage(int saved) { return std::clamp(saved, 0, kLastStage); }

// Hint ids that belong to a stage, by index: stage 1 gives 223 and 224. The closing stage has no
// entry and, like a negative number, gives an empty list.
std::vector<int> GorogoaRules::StageTips(int stage) {
  static const std::vector<int> kTips[kLastStage] = {{222}, {223, 224}, {226}, {227}, {229}, {230}, {231}, {232},
                                                     {233}, {234},      {235}, {238}, {241}, {243}, {245}};
  if (stage < 0 || stage >= kLastStage) return {};
  return kTips[stage];
}

// Tells which rule, if any, a drop fulfils at this stage. A stage accepts its own drops alone: at
// stage 1, luo dropped on luo counts with zoomInB at 1, while the same drop with zoomInB at 0
// gives None. The closing stage has no case, so no drop fulfils it.
StageRule GorogoaRules::Match(int stage, const FrameDrop& d) {
  const bool panelA = d.underPanel == 1, panelB = d.underPanel == 2;
  // True when the held element and the one under it carry the same name; such rules pair two
  // elements named alike.
  auto twice = [&d](const char* name) { return d.held == name && d.under == name; };
  auto onto = [&d](const char* held, const char* under) { return d.held == held && d.under == under; };
  switch (stage) {
    case 0: return panelB && d.held == "yi" ? StageRule::Stage0 : StageRule::None;
    case 1: return twice("luo") && d.zoomInB >= 1 ? StageRule::Stage1 : StageRule::None;
    case 2: return onto("dai", "Churchgate") && d.zoomOutB >= 1 ? StageRule::Stage2 : StageRule::None;
    case 3: return panelB && d.held == "fuReng" ? StageRule::Stage3 : StageRule::None;
    case 4: return twice("xiangLian") && d.zoomInA >= 1 ? StageRule::Stage4 : StageRule::None;
    case 5: return onto("fuReng", "Churchgate") ? StageRule::Stage5 : StageRule::None;
    case 6: return onto("child", "Churchgate") ? StageRule::Stage6 : StageRule::None;
    case 7: return panelB && (d.held == "dai" || d.held == "shu") ? StageRule::Stage7 : StageRule::None;
    case 8: return twice("men") ? StageRule::Stage8 : StageRule::None;
    case 9: return twice("hua") ? StageRule::Stage9 : StageRule::None;
    case 10: return panelA && d.held == "dai" ? StageRule::Stage10 : StageRule::None;
    case 11: return twice("hua") && d.zoomOutA >= 1 && d.zoomOutB >= 1 ? StageRule::Stage11 : StageRule::None;
    case 12:
      // Stage 12 takes two different drops. The zoom of A keeps them apart: the first needs
      // zoomOutA at 0, the second at least 1 together with isRL, so one drop cannot fulfil both.
      if (onto("rongB", "Churchgate") && d.zoomOutA == 0) return StageRule::Stage12First;
      if (panelA && d.held == "momo" && d.zoomOutA >= 1 && d.isRL) return StageRule::Stage12Second;
      return StageRule::None;
    case 13: return twice("bi") && d.zoomInA >= 1 ? StageRule::Stage13 : StageRule::None;
    case 14: return onto("dai", "Churchgate") && d.zoomOutA >= 1 ? StageRule::Stage14 : StageRule::None;
    default: return StageRule::None;
  }
}

// Names of the pictures to show again when the ghost is hidden. A row applies when the ghost bears
// its name, its flag is still false and its stage, if it has one, is the current one. A ghost
// named dai2 brings back dai. Rows are judged separately, so a ghost named dai lists dai twice
// while isDai2 and isfang14 are both false; SetItemActive then just sets the same alpha again.
std::vector<std::string> GorogoaRules::GhostRestores(const std::string& ghost, int stage, const GorogoaFlags& f) {
  struct Row {
    const char* ghost;
    const char* shown;
    // Member pointer to the flag that, once true, switches this row off.
    bool GorogoaFlags::*unless;
    int onlyAtStage;  // -1: any
  };
  static const Row kRows[] = {
      {"child", "child", &GorogoaFlags::isCh, -1},         {"dai2", "dai", &GorogoaFlags::isDai, -1},
      {"fuReng", "fuReng", &GorogoaFlags::isFuReng, 5},    {"chuan", "chuan", &GorogoaFlags::isChuan, -1},
      {"rongB", "rongB", &GorogoaFlags::isRong, -1},       {"dai", "dai", &GorogoaFlags::isDai2, -1},
      {"momo", "momo", &GorogoaFlags::isMo, -1},           {"fuReng", "fuReng", &GorogoaFlags::isFuReng3, -1},
      {"dai", "dai", &GorogoaFlags::isfang14, -1},
  };
  std::vector<std::string> shown;
  for (const Row& row : kRows) {
    if (ghost != row.ghost || f.*row.unless) continue;
    if (row.onlyAtStage >= 0 && stage != row.onlyAtStage) continue;
    shown.emplace_back(row.shown);
  }
  return shown;
}

// Elements that keep the alpha and raycast state they have when a drag ends; CancelOnFrame and
// ReleaseOver skip them when they bring the held element back.
bool GorogoaRules::NeverShownAgain(const std::string& name) {
  return name == "Churchgate" || name == "men" || name == "luo" || name == "xiangLian" || name == "bi";
}

// Two elements wait for a flag: momo at stage 12 for ismomo, dai at stages 14 and 15 for isfang.
// Other names, and these two at other stages, are free to be dragged.
bool GorogoaRules::MayDrag(const std::string& name, int stage, const GorogoaFlags& flags) {
  if (stage == 12 && name == "momo") return flags.ismomo;
  if ((stage == 14 || stage == 15) && name == "dai") return flags.isfang;
  return true;
}

// ---------------------------------------------------------------- set-up

namespace {

// Accepts null, so callers can pass target.get() or GetGameItem() directly and test only the
// result.
engine::CanvasGroup* groupOf(const engine::Component* c) {
  return c ? c->gameObject()->getComponent<engine::CanvasGroup>() : nullptr;
}

void showButton(const engine::Handle<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->gameObject()->setActive(shown);
}

// A hint the zoom buttons finish at their stage, each press.
void HintLine(int tipId) {
  EventCenter::Emit(CustomType::Finish_Tip, tipId);
  EventCenter::Emit(CustomType::Save_Data, true, false);
}

// Counts the object itself: a root gives 1, its child 2, null 0. update sorts by this to find the
// topmost element.
int depthOf(const engine::GameObject* o) {
  int depth = 0;
  for (; o; o = o->parent()) ++depth;
  return depth;
}

}  // namespace

void Gorogoa::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("copy", copy);
  r.field("sel1", sel1);
  r.field("sel2", sel2);
  r.field("Bg", Bg);
  r.field("Bg1", Bg1);
  r.field("bgKuang", bgKuang);
}

void Gorogoa::awake() {
  PuzzleGame::awake();
  const int saved = SaveManager::currentData.GorogoaGameId;
  // An out-of-range stage would index past the deck: a saved 20 plays as the last stage and a
  // saved -3 as 0. The saved value itself is not rewritten here, only reported.
  gameId = GorogoaRules::ClampStage(saved);
  if (gameId != saved)
    engine::log::error("Gorogoa: the saved stage GorogoaGameId " + std::to_string(saved) + " is outside 0-" +
                           std::to_string(GorogoaRules::kLastStage) + "; the frame plays stage " + std::to_string(gameId),
                       gameObject()->path());
  // Registered before the template is checked, so the handler tests inert() itself.
  EventCenter::AddEventListener(CustomType::GorogoaActive, this, &Gorogoa::SetItemActiveForId);
  CheckTemplate();
}

// Collects the parts the frame works with and rejects the template where one is missing. start
// uses the five buttons without null checks once inert() is false, so a part added to start in
// that way has to be required here too.
void Gorogoa::CheckTemplate() {
  if (engine::GameObject* content = RequireChild("gameContent")) {
    gameContent = content->handle();
    RequireComponent<engine::CanvasGroup>(content, "gameContent");
    RequireComponent<NewTranSparency>(content, "gameContent");
    // Cards are appended in child order and later looked up by stage number, so a missing or extra
    // child would shift or lose stages.
    if (content->childCount() != static_cast<size_t>(GorogoaRules::kCards)) {
      RejectTemplate("gameContent", std::to_string(content->childCount()) + " cards; the deck has " +
                                        std::to_string(GorogoaRules::kCards));
    } else {
      for (size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* cardObject = content->child(i);
        const std::string where = "card " + std::to_string(i);
        GorogoaItemData* card = RequireComponent<GorogoaItemData>(cardObject, where);
        RequireComponent<engine::CanvasGroup>(cardObject, where);
        RequireComponent<NewTranSparency>(cardObject, where);
        if (!card) continue;
        card->Collect();
        if (card->addA.count > 0 && !card->goA.get()) RejectTemplate(where, "zoom-in layers of A but no \"A/A\"");
        if (card->addB.count > 0 && !card->goB.get()) RejectTemplate(where, "zoom-in layers of B but no \"B/B\"");
        gameItemList.push_back(card->handleAs<GorogoaItemData>());
      }
    }
  }
  auto button = [this](const char* path, engine::Handle<engine::Button>& into) {
    if (engine::Button* b = RequireComponent<engine::Button>(RequireChild(path), std::string("\"") + path + "\""))
      into = b->handleAs<engine::Button>();
  };
  button("win", win);
  button("ButtonContent/rem1", rem1);
  button("ButtonContent/add1", add1);
  button("ButtonContent/rem2", rem2);
  button("ButtonContent/add2", add2);
  if (engine::GameObject* ghost = RequireObject(copy, "copy")) {
    RequireComponent<engine::Image>(ghost, "copy");
    RequireComponent<engine::CanvasGroup>(ghost, "copy");
  }
  RequireObject(sel1, "sel1");
  RequireObject(sel2, "sel2");
  const std::pair<const char*, const engine::Handle<NewTranSparency>*> fades[] = {{"Bg", &Bg}, {"Bg1", &Bg1}, {"bgKuang", &bgKuang}};
  for (const auto& [where, fade] : fades)
    if (!fade->get()) RejectTemplate(where, "no NewTranSparency");
  // Gathered once. Whether an element is active is asked at each release in update, so cards may
  // be switched on and off after this.
  for (GorogoaItem* item : gameObject()->getComponentsInChildren<GorogoaItem>(true)) {
    // An element bound to another frame stays out of items_, so update does not consider it at a
    // release.
    if (item->parten.get() != this) {
      RejectTemplate("element " + Extension::GetTransformPath(item->gameObject(), gameObject()), "parten is not this frame");
      continue;
    }
    items_.push_back(item);
  }
}

void Gorogoa::start() {
  if (inert()) return;
  // Shows the saved card as soon as the panel starts; StratGame repeats this when play begins,
  // together with the rest of the set-up.
  StartView();
  win->onClick.addListener([this] { OnWin(); });
  rem1->onClick.addListener([this] { OnRem(1); });
  rem2->onClick.addListener([this] { OnRem(2); });
  add1->onClick.addListener([this] { OnAdd(1); });
  add2->onClick.addListener([this] { OnAdd(2); });
  ChangSelect(0);
}

// ---------------------------------------------------------------- cards and pictures

GorogoaItemData* Gorogoa::GetGameItem() const {
  // Null when the list is shorter than the stage number, as when a rejected deck has left it
  // empty.
  if (gameId < 0 || gameId >= static_cast<int>(gameItemList.size())) return nullptr;
  return gameItemList[static_cast<size_t>(gameId)].get();
}

// Shows or hides the pictures of this name in gamList. With time 0 the alpha jumps at once and
// waitTime is ignored; otherwise a fade starts and is given waitTime + 1, so callers pass -1 to
// hand it 0, and 0 to hand it 1. Several images may share a name and are changed together; an
// unknown name changes nothing.
void Gorogoa::SetItemActive(const std::string& name, bool active, float time, float waitTime) {
  for (engine::Image* image : gamList) {
    engine::GameObject* picture = image->gameObject();
    if (picture->name() != name) continue;
    engine::CanvasGroup* group = picture->getOrAddComponent<engine::CanvasGroup>();
    if (time == 0) {
      group->alpha = active ? 1.0f : 0.0f;
      continue;
    }
    NewTranSparency* fade = picture->getOrAddComponent<NewTranSparency>();
    if (active)
      fade->BeginIn(time, waitTime + 1);
    else
      fade->BeginOut(time, waitTime + 1);
  }
}

// Refills gamList with the images of the current card. Advance calls it after changing gameId;
// without that, SetItemActive would go on searching the card just left. With no current card the
// list ends up empty.
void Gorogoa::SetSubassemblyAddCanvasGroup() {
  gamList.clear();
  if (GorogoaItemData* card = GetGameItem()) gamList = card->gameObject()->getComponentsInChildren<engine::Image>(true);
}

// Moves one object of the card to where another stands when the call is made. Both paths are
// looked up from the card's own object. If both are missing, the warning names only the one to be
// moved.
void Gorogoa::MoveOnCard(GorogoaItemData* card, const std::string& what, const std::string& where, float seconds) {
  if (!card) return;
  engine::GameObject* moved = card->gameObject()->find(what);
  engine::GameObject* to = card->gameObject()->find(where);
  if (!moved || !to) {
    engine::log::warning("Gorogoa: the card has no \"" + (moved ? where : what) + "\" to move", card->gameObject()->path());
    return;
  }
  engine::tween::move(moved, to->worldPosition(), seconds);
}

void Gorogoa::RunStory(int functionId) { AvgManager::Instance()->ExcuteFunction(functionId, std::nullopt, std::nullopt); }

// Leaves the current card for the next. From stage 3, card 3 stops taking raycasts, the hints of
// stage 3 are finished, gameId becomes 4, and card 4 is shown, takes raycasts and is saved as the
// current stage. The old card and its hints must be dealt with before gameId changes, because both
// are found through it.
void Gorogoa::Advance(bool fadeIn) {
  GorogoaItemData* left = GetGameItem();
  // Past the closing card there is no card to show.
  if (!left || gameId >= GorogoaRules::kLastStage) {
    engine::log::error("Gorogoa: no stage after " + std::to_string(gameId), gameObject()->path());
    return;
  }
  // The card left behind keeps its alpha here; Finish is where it goes to 0.
  if (engine::CanvasGroup* group = groupOf(left)) group->blocksRaycasts = false;
  FinishTips(gameId);
  gameId += 1;
  GorogoaItemData* card = GetGameItem();
  // With fadeIn the card's own fade component brings it in; without it the alpha is set at once.
  // Raycasts are switched on below in both cases.
  if (fadeIn) {
    if (auto* fade = card->gameObject()->getComponent<NewTranSparency>()) fade->working_status = true;
  } else if (engine::CanvasGroup* group = groupOf(card)) {
    group->alpha = 1;
  }
  if (engine::CanvasGroup* group = groupOf(card)) group->blocksRaycasts = true;
  SetSubassemblyAddCanvasGroup();
  // The new card begins without zoom buttons. Steps 5 and 6 of SetItemActiveForId bring them back
  // through ChackAddRem.
  AddRemFalse();
  ChangSelect(0);
  SaveManager::currentData.GorogoaGameId = gameId;
  EventCenter::Emit(CustomType::Save_Data, true, false);
}

void Gorogoa::FinishTips(int stage) {
  std::vector<int> tips = GorogoaRules::StageTips(stage);
  // A stage without hints leaves the former list in place, and that list is what gets sent.
  if (!tips.empty()) tipsList = std::move(tips);
  EventCenter::Emit(CustomType::Finish_Tips, IntList(tipsList));
}

// ---------------------------------------------------------------- buttons

engine::Button* Gorogoa::zoomButton(int panel, bool enlarge) const {
  if (panel == 1) return (enlarge ? add1 : rem1).get();
  if (panel == 2) return (enlarge ? add2 : rem2).get();
  return nullptr;
}

void Gorogoa::AddRemFalse() {
  for (const auto* button : {&rem1, &add1, &rem2, &add2}) showButton(*button, false);
}

// Offers enlarging where a panel has zoom-in layers and shrinking where it has zoom-out layers. It
// goes by the number of layers the card has, not by those already shown, so a call after a zoom
// puts the starting buttons back; step 6 holds it off for that reason.
void Gorogoa::ChackAddRem() {
  AddRemFalse();
  GorogoaItemData* card = GetGameItem();
  if (!card) return;
  showButton(add1, card->addA.count > 0);
  showButton(add2, card->addB.count > 0);
  showButton(rem1, card->remA.count > 0);
  showButton(rem2, card->remB.count > 0);
}

// Sets both zoom buttons of one panel together. An index other than 1 or 2 finds no button and
// changes nothing.
void Gorogoa::ShowZoomPair(int index, bool enlarge, bool shrink) {
  if (engine::Button* b = zoomButton(index, true)) b->gameObject()->setActive(enlarge);
  if (engine::Button* b = zoomButton(index, false)) b->gameObject()->setActive(shrink);
}

// After a zoom only the opposite one is offered: enlarging ends in SetRemTrue, shrinking in
// SetAddTrue, or in Setfalse where the shrink is final.
void Gorogoa::SetAddTrue(int index) { ShowZoomPair(index, true, false); }
void Gorogoa::SetRemTrue(int index) { ShowZoomPair(index, false, true); }
void Gorogoa::Setfalse(int index) { ShowZoomPair(index, false, false); }

// Enlarges a panel. That means showing its zoom-in layers, or taking back its zoom-out layers,
// depending on which kind the card has; a panel with both kinds does both. The shrink button takes
// over afterwards.
void Gorogoa::OnAdd(int panel) {
  GorogoaItemData* card = GetGameItem();
  if (inert() || !card) return;
  const auto p = panel == 1 ? GorogoaItemData::kA : GorogoaItemData::kB;
  if (card->zoomIn(p).count > 0) {
    SetMaskTrue(2);
    p == GorogoaItemData::kA ? card->SetAddA() : card->SetAddB();
  }
  if (card->zoomOut(p).count > 0) {
    SetMaskTrue(1);
    p == GorogoaItemData::kA ? card->SetRemAFalse() : card->SetRemBFalse();
  }
  if (panel == 1 && gameId == 4) HintLine(228);
  if (panel == 1 && gameId == 13) HintLine(242);
  SetRemTrue(panel);
}

// The reverse of OnAdd: takes back zoom-in layers and shows zoom-out layers. What follows depends
// on the stage, since some shrinks must last until the drop.
void Gorogoa::OnRem(int panel) {
  GorogoaItemData* card = GetGameItem();
  if (inert() || !card) return;
  const auto p = panel == 1 ? GorogoaItemData::kA : GorogoaItemData::kB;
  if (card->zoomIn(p).count > 0) {
    SetMaskTrue(1);
    p == GorogoaItemData::kA ? card->SetAddAFalse() : card->SetAddBFalse();
  }
  if (card->zoomOut(p).count > 0) {
    SetMaskTrue(panel == 2 && (gameId == 2 || gameId == 11) ? 3 : 1);
    p == GorogoaItemData::kA ? card->SetRemA() : card->SetRemB();
  }
  if (panel == 1) {
    if (gameId == 11) HintLine(236);
    if (gameId == 12) HintLine(240);
    if (gameId == 14) HintLine(244);
    // The rules of these stages ask for zoomOutA of at least 1, so panel A loses both buttons and
    // cannot be enlarged again before the drop. Elsewhere the enlarge button comes back.
    if (gameId == 11 || gameId == 12 || gameId == 14)
      Setfalse(1);
    else
      SetAddTrue(1);
  } else {
    if (gameId == 2) HintLine(225);
    if (gameId == 11) HintLine(237);
    if (gameId == 12) HintLine(246);
    // Panel B is locked this way at stage 11 only; at stages 2 and 12 it can be enlarged again
    // after its hint.
    if (gameId == 11)
      Setfalse(2);
    else
      SetAddTrue(2);
  }
}

void Gorogoa::OnWin() {
  // The closing card has no card after it: a stage 16 would be saved and shown at every later opening.
  if (inert() || gameId >= GorogoaRules::kLastStage) return;
  engine::log::error("游戏成功！", gameObject()->path());
  gameId += 1;
  SaveManager::currentData.GorogoaGameId = gameId;
  GorogoaItemData* card = GetGameItem();
  if (auto* fade = card->gameObject()->getComponent<NewTranSparency>()) fade->working_status = true;
  if (engine::CanvasGroup* group = groupOf(card)) group->blocksRaycasts = true;
}

// Shows sel1 for 1 and sel2 for 2. Other values hide both, which is how 0 clears the selection.
void Gorogoa::ChangSelect(int id) {
  if (engine::GameObject* a = sel1.get()) a->setActive(id == 1);
  if (engine::GameObject* b = sel2.get()) b->setActive(id == 2);
}

// ---------------------------------------------------------------- the drag ghost and the release

void Gorogoa::SetCopyData(engine::GameObject* source) {
  engine::GameObject* ghost = copy.get();
  if (!ghost || !source) return;
  // The ghost takes over the name because SetCopyFalse looks up by it which pictures to bring
  // back.
  ghost->setName(source->name());
  ghost->getComponent<engine::CanvasGroup>()->alpha = 1;
  engine::Image* image = ghost->getComponent<engine::Image>();
  const engine::Image* picture = source->getComponent<engine::Image>();
  image->sprite = picture ? picture->sprite : nullptr;
  // A source without a picture leaves the ghost empty rather than a blank plate.
  image->setEnabled(image->sprite != nullptr);
  ghost->transform().sizeDelta = source->rectSize();
  ghost->transform().localScale = source->transform().localScale;
}

// Ends the ghost by its alpha alone, then shows the pictures its name stands for: a ghost named
// dai2 shows dai again while isDai is false. The ghost keeps its name, so calling this twice
// restores the same pictures as long as the flags and the stage are unchanged.
void Gorogoa::SetCopyFalse(bool /*flag*/) {
  engine::GameObject* ghost = copy.get();
  if (!ghost) return;
  ghost->getComponent<engine::CanvasGroup>()->alpha = 0;
  for (const std::string& name : GorogoaRules::GhostRestores(ghost->name(), gameId, flags)) SetItemActive(name, true, 0, 0);
}

// Gives up the current drag: the held element becomes visible and tappable again unless it is one
// that stays as it is, the ghost is hidden and nothing is held any more.
void Gorogoa::CancelOnFrame(GorogoaItem& frameItem) {
  GorogoaItem* held = target.get();
  engine::CanvasGroup* group = groupOf(held);
  // Also covers an empty target, since groupOf answers null for null; past this line held can be
  // used without a check.
  if (!group) return;
  held->isMove = false;
  if (!GorogoaRules::NeverShownAgain(held->gameObject()->name())) {
    group->alpha = 1;
    group->blocksRaycasts = true;
  }
  held->isEnter = false;
  SetCopyFalse(false);
  // With the target empty, ReleaseOver finds nothing held and tries no rule. It has to come after
  // the last use of the held element.
  target.reset();
  frameItem.time = 0;
}

// Works only on the frame the pointer goes up. Elements that carry isEnter count as being under
// the pointer.
void Gorogoa::update() {
  if (inert() || !world().system<engine::Input>().pointerWentUp()) return;
  std::vector<GorogoaItem*> under;
  for (GorogoaItem* item : items_) {
    if (!item->isActiveAndEnabled()) continue;
    // Raised again before the rules are tried, so a false flag found in ReleaseOver comes from
    // this release and not from an earlier one.
    item->flag = true;
    if (item->isEnter) under.push_back(item);
  }
  // The elements under the pointer are the one hit and the elements above it in the tree: the
  // deepest is the topmost.
  std::stable_sort(under.begin(), under.end(), [](const GorogoaItem* a, const GorogoaItem* b) {
    // Elements of equal depth keep their order from items_, because the sort is stable.
    return depthOf(a->gameObject()) > depthOf(b->gameObject());
  });
  ReleaseOver(under);
  // Comes after the release has been judged, and reaches inactive elements too, so no pointer
  // state is carried into the next drag.
  for (GorogoaItem* item : items_) item->ForgetPointer();
}

// Judges one release. The topmost element counts as the one dropped on, unless another one under
// the pointer fulfils the stage's rule. The held element is then hidden if that element's flag has
// gone false, and otherwise shown again. With nothing held, nothing happens.
void Gorogoa::ReleaseOver(const std::vector<GorogoaItem*>& under) {
  if (under.empty()) return;
  GorogoaItem* over = under.front();
  if (GorogoaItem* held = target.get()) {
    // Each element under the pointer is tried, topmost first, until one holds the stage's rule, so
    // a drop does not depend on the order the elements were made in.
    for (GorogoaItem* candidate : under) {
      // Stops at the first success. If a rule moves gameId on, trying the remaining elements would
      // test the same drop against the next stage.
      if (candidate->GameFunction(gameId)) {
        over = candidate;
        break;
      }
    }
    if (engine::CanvasGroup* group = groupOf(held)) {
      if (!over->flag) {
        group->alpha = 0;
        group->blocksRaycasts = false;
      } else if (!GorogoaRules::NeverShownAgain(held->gameObject()->name())) {
        group->alpha = 1;
        group->blocksRaycasts = true;
      }
    }
  }
  // Read a second time because a rule may have emptied the target, as CancelOnFrame does; the
  // steps below are then skipped.
  GorogoaItem* held = target.get();
  if (!held) return;
  EventCenter::Emit(CustomType::SetGorogoaGuideNask, true);
  over->time = 0;
  // The element's gameId is a list of stages, while the frame's is a single number that the rules
  // above may already have changed. If the list holds it and both names match, the held element
  // loses isEnter; in other cases the one dropped on does.
  const bool sameElementStage = std::find(over->gameId.begin(), over->gameId.end(), gameId) != over->gameId.end() &&
                                over->gameObject()->name() == held->gameObject()->name();
  (sameElementStage ? held : over)->isEnter = false;
  target.reset();
}

// ---------------------------------------------------------------- start and resume

void Gorogoa::StartView() {
  // The closing stage opens on the card before it, because RestoreStage has the last drop made
  // again there: a saved 15 shows card 14, while a saved 7 shows card 7.
  const int shown = gameId == GorogoaRules::kLastStage ? gameId - 1 : gameId;
  if (shown >= 0 && shown < static_cast<int>(gameItemList.size())) {
    if (engine::CanvasGroup* group = groupOf(gameItemList[static_cast<size_t>(shown)].get())) {
      group->alpha = 1;
      group->blocksRaycasts = true;
    }
  }
  AddRemFalse();
}

// The intro story runs only at stage 0 and while its task is unfinished. The set-up follows in
// both cases, without waiting for the story.
void Gorogoa::StartGame() {
  if (inert()) return;
  if (gameId == 0 && !SaveManager::currentData.IsTaskFinished(kIntroTask)) RunStory(kIntroStory);
  StratGame();
}

// Sets the game up once, guarded by isStart. gamList has to be filled before RestoreStage, whose
// picture changes search it, and the zoom buttons are set while gameId still has its saved value.
void Gorogoa::StratGame() {
  if (isStart) return;
  ReportStartOnce();
  isStart = true;
  StartView();
  SetSubassemblyAddCanvasGroup();
  // Shrinking A before the stage's first drop would take the drop away for good: the story brings
  // the buttons back after it.
  if (gameId == 12) return;
  ChackAddRem();
  RestoreStage();
}

// The frame saves its stage number, not the state of its pictures, so changes a resumed stage
// relies on are made again here. Resuming at stage 4 hides fuReng and shows fuRengKu at once, as
// time is 0. Stages without a case start as the template has them.
void Gorogoa::RestoreStage() {
  switch (gameId) {
    case 4:
      SetItemActive("fuReng", false, 0, 0);
      SetItemActive("fuRengKu", true, 0, 0);
      break;
    case 6:
      SetItemActive("guanJia", false, 0, 0);
      SetItemActive("chang", false, 0, 0);
      break;
    case 7: SetItemActive("dai", true, 0, 0); break;
    case 10:
      EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string("Sea"));
      MoveOnCard(GetGameItem(), "A/chuan", "A/pos1", 4);
      break;
    case 13:
      for (const char* name : {"mo", "mo2", "xiang", "dai2"}) SetItemActive(name, true, 0, 0);
      break;
    case GorogoaRules::kLastStage:
      // Saved after the last rule and before the closing: the last drop is made again on card 14
      // with A shrunk; the buttons and pictures stay those of the closing card.
      if (GorogoaItemData* card14 = gameItemList[GorogoaRules::kLastStage - 1].get()) card14->SetRemA();
      // Set only now, after the buttons and gamList were taken from the closing card. From here
      // drops are judged by the rule of stage 14, while the saved number stays at the closing
      // stage.
      gameId = GorogoaRules::kLastStage - 1;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- the story's steps

void Gorogoa::SetItemActiveForId(int index) {
  if (inert()) return;
  // These are step numbers carried by the event, not stages: step 1 is unrelated to stage 1.
  switch (index) {
    case 1:
      SetMaskTrue(1);
      SetItemActive("guanJia", false, 1, 0);
      break;
    case 3:
      SetMaskTrue(3);
      // Both times count from the start of the sequence: the pictures change at 1 and the story
      // function runs at 3, not at 4.
      engine::tween::sequence(this)
          .insertCallback(1,
                          [this] {
                            SetItemActive("xiao2", false, 1, -1);
                            SetItemActive("fang", true, 1, -1);
                          })
          .insertCallback(3, [] { RunStory(1070); });
      break;
    case kClosingStep: PlayClosing(); break;
    case 5:
      RunStory(1086);
      ChackAddRem();
      break;
    case 6: {
      const GorogoaItemData* card = GetGameItem();
      // Stage 2 keeps the buttons it has, since ChackAddRem would reset them by layer count.
      if (gameId == 2) break;
      // Once a panel has been shrunk at stage 11 its buttons are gone on purpose; a reset would
      // offer the shrink a second time.
      if (gameId == 11 && card && (card->remA.shown > 0 || card->remB.shown > 0)) break;
      ChackAddRem();
      break;
    }
    case 7: PlayEffectSound("Laugh2"); break;
    default: break;
  }
}

// Plays the ending as one sequence over the pictures in gamList, so that list must hold the images
// of the card on show. Most steps fade one picture out and the next one in, with a sound; the last
// step, at 26, calls FinishGame.
void Gorogoa::PlayClosing() {
  SetMaskTrue(28);
  // A wait of -1 becomes 0 in SetItemActive and the fade takes 1, so a change begun at 6 is over
  // at 7, before the next one at 8.
  auto in = [this](const char* name) { SetItemActive(name, true, 1, -1); };
  auto out = [this](const char* name) { SetItemActive(name, false, 1, -1); };
  auto next = [in, out](const char* from, const char* to) {
    out(from);
    in(to);
    PlayEffectSound("Fall");
  };
  engine::tween::Sequence closing = engine::tween::sequence(this);
  // in, out and next are captured by value: the callbacks run after this function has returned,
  // when references to its locals would dangle.
  closing
      .insertCallback(1,
                      [in, out] {
                        out("fang");
                        out("dai");
                        in("fang3");
                        in("dai2");
                        PlayEffectSound("Zhazhen");
                      })
      .insertCallback(2, [] { EventCenter::Emit(CustomType::Play_BgmSound, std::string("Ji_ang")); })
      .insertCallback(3,
                      [in, out] {
                        out("fang3");
                        out("dai2");
                        out("fang");
                        in("fangPoses1");
                        in("dai3");
                        PlayEffectSound("Laugh");
                      })
      .insertCallback(6, [next] { next("fangPoses1", "fangPoses2"); })
      .insertCallback(8, [next] { next("fangPoses2", "fangPoses3"); })
      .insertCallback(10, [next] { next("fangPoses3", "fangPoses4"); })
      .insertCallback(12,
                      [in, out] {
                        out("fangPoses4");
                        out("A1");
                        in("A2");
                        in("A3");
                        in("deng");
                        PlayEffectSound("Fall");
                      })
      .insertCallback(14,
                      [in] {
                        in("fangPoses5");
                        PlayEffectSound("Fall");
                      })
      .insertCallback(16, [next] { next("fangPoses5", "fangPoses6"); })
      .insertCallback(18, [next] { next("fangPoses6", "fangFire1"); })
      .insertCallback(20,
                      [in, out] {
                        PlayEffectSound("Match");
                        out("fangFire1");
                        in("fangFire2");
                      })
      .insertCallback(22,
                      [this, in, out] {
                        out("fangFire2");
                        in("fangFire3");
                        // The last image named pos gives the destination. Without one it stays at
                        // the world origin, and fangFire3 moves there.
                        engine::Vec3 to{0, 0, 0};
                        for (engine::Image* image : gamList)
                          if (image->gameObject()->name() == "pos") to = image->gameObject()->worldPosition();
                        for (engine::Image* image : gamList)
                          if (image->gameObject()->name() == "fangFire3") engine::tween::move(image->gameObject(), to, 2);
                      })
      .insertCallback(24,
                      [in, out] {
                        EventCenter::Emit(CustomType::Play_BgmSound, std::string("BGM-Chapter3"));
                        PlayEffectSound("Fall2");
                        out("fangFire3");
                        in("fangFire4");
                        out("xizi1");
                        in("xizi2");
                      })
      .insertCallback(26, [this] { FinishGame(); });
}

// ---------------------------------------------------------------- finish

void Gorogoa::FinishGame() {
  // One finish per panel object: a skip during the closing, a second closing or one after a skip
  // finds the latch set and finishes nothing.
  if (!LatchFinish()) return;
  Finish();
}

// Shares Finish with the played closing, so a skip grants, hides and reports the same things
// without waiting for the sequence.
void Gorogoa::Skip() {
  if (!BeginSkip()) return;
  Finish();
}

// Nothing in here stops a second run: callers must first pass LatchFinish or BeginSkip. The finish
// is granted at the start and reported at the end of this call, while the fade-out still lies
// ahead.
void Gorogoa::Finish() {
  GrantFinish();
  // A guide step may still be waiting for a drop on a card; once the frame is finished no card takes
  // one, and its waiting story chain would keep the return button refused for good.
  EventCenter::Emit(CustomType::GorogoaGuideClose);
  // Makes the cards before the closing one invisible. The closing card keeps its alpha and goes
  // with the fade of gameContent below. The second bound covers a list that is shorter than the
  // deck.
  for (int i = 0; i < GorogoaRules::kLastStage && i < static_cast<int>(gameItemList.size()); ++i)
    if (engine::CanvasGroup* group = groupOf(gameItemList[static_cast<size_t>(i)].get())) group->alpha = 0;
  engine::GameObject* content = gameContent.get();
  // Stops the cards from taking drags during the wait and the fade.
  if (engine::CanvasGroup* group = content ? content->getComponent<engine::CanvasGroup>() : nullptr)
    group->blocksRaycasts = false;
  engine::tween::sequence(this).insertCallback(1, [this] {
    // Looked up when the callback runs, not when it is made, because the object may be gone by
    // then; fades that no longer exist are skipped.
    engine::GameObject* cards = gameContent.get();
    for (NewTranSparency* fade : {Bg.get(), Bg1.get(), bgKuang.get(), cards ? cards->getComponent<NewTranSparency>() : nullptr})
      if (fade) fade->BeginOut(1.5f, 0);
  });
  ReportFinish();
}
