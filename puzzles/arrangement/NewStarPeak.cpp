/*
 * Runs a ring-ordering puzzle in which the stones must be brought into two different cyclic
 * orders, one after the other. The rules object holds the element at each location, and the
 * pictures and lights are redrawn from it. A swap and a mode change take the same path: the lights
 * are set from the ring, then the win check reads the lights' active state, not the ring. awake
 * gathers the scene objects and start draws the first state, so the handlers count on both.
 * Winning and skipping share one timed ending.
 */
#include "puzzles/arrangement/NewStarPeak.h"

#include <algorithm>

#include "core/SaveManager.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

// ---------------------------------------------------------------- rules

bool StarPeakRules::Neighbours(int a, int b) {
  // The difference is 1 for stones side by side and 4 for locations 0 and 4, where the ring
  // closes. Equal locations give 0, so a stone is not its own neighbour.
  const int d = a > b ? a - b : b - a;
  return d == 1 || d == kStones - 1;
}

std::array<bool, StarPeakRules::kStones> StarPeakRules::Lights(const Ring& ring, IsSK cycle) {
  std::array<bool, kStones> lit{};
  if (cycle == NONE) return lit;
  const Ring& order = cycle == S ? sList : kList;
  // With the starting ring 0, 1, 2, 3, 4 in mode S, location 1 holds 1, which sList puts after 0.
  // Location 0 does hold 0, so light 0 comes on. The other four pairs fail.
  for (int i = 0; i < kStones; ++i) {
    // the element the cycle leads into the one at location i
    const auto at = std::find(order.begin(), order.end(), ring[static_cast<size_t>(i)]);
    if (at == order.end()) continue;
    // The lists are circular, so the first entry is preceded by the last. Element 0 stands first
    // in both, and without this wrap the light leading into it could not come on.
    const int before = *(at == order.begin() ? order.end() - 1 : at - 1);
    const int previous = (i + kStones - 1) % kStones;
    if (ring[static_cast<size_t>(previous)] == before) lit[static_cast<size_t>(previous)] = true;
  }
  return lit;
}

bool StarPeakRules::Complete(const Ring& ring, IsSK cycle) {
  const std::array<bool, kStones> lit = Lights(ring, cycle);
  return std::all_of(lit.begin(), lit.end(), [](bool on) { return on; });
}

// ---------------------------------------------------------------- stones

namespace {
engine::Image* imageOf(engine::GameObject* stone, size_t child) {
  return stone && stone->childCount() > child ? stone->child(child)->getComponent<engine::Image>() : nullptr;
}
}  // namespace

void NewStarPeak::StoneItem::ChangSprite(const engine::SpritePtr& up, const engine::SpritePtr& down) const {
  if (engine::Image* normal = imageOf(go.get(), 1)) normal->sprite = up;
  if (engine::Image* pressed = imageOf(go.get(), 0)) pressed->sprite = down;
}

void NewStarPeak::StoneItem::BtnDown() const { go->child(1)->setActive(false); }

void NewStarPeak::StoneItem::BtnUp() const { go->child(1)->setActive(true); }

// ---------------------------------------------------------------- the puzzle

void NewStarPeak::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isSWin", isSWin);
  r.field("isKWin", isKWin);
  r.field("isWin", isWin);
}

engine::GameObject* NewStarPeak::Find(const char* name, engine::Handle<engine::GameObject>& into) {
  engine::GameObject* found = RequireChild(name);
  if (found) into = found->handle();
  return found;
}

void NewStarPeak::awake() {
  PuzzleGame::awake();
  engine::GameObject* stones = Find("stoneContent", stoneContent);
  engine::GameObject* litS = Find("lightS", lightS);
  engine::GameObject* litK = Find("lightK", lightK);
  for (auto [name, handle] : {std::pair{"btn_L", &btn_L}, std::pair{"btn_R", &btn_R}}) {
    engine::GameObject* button = Find(name, *handle);
    if (!button) continue;
    RequireComponent<engine::Button>(button, name);
    for (size_t child = 0; child < 2; ++child)
      if (button->childCount() < 2 || button->child(child)->childCount() == 0)
        RejectTemplate(name, "children 0 and 1, each with a mark as its child 0, are needed");
  }
  Find("btn_TargetL", btn_TargetL);
  Find("btn_TargetR", btn_TargetR);
  Find("left", left);
  Find("right", right);
  Find("354", newGame);
  if (stones) {
    if (stones->childCount() != StarPeakRules::kStones)
      RejectTemplate("\"stoneContent\"", "five stones are needed, not " + std::to_string(stones->childCount()));
    for (size_t i = 0; i < stones->childCount(); ++i) {
      engine::GameObject* stone = stones->child(i);
      const std::string where = "\"stoneContent/" + stone->name() + "\"";
      RequireComponent<engine::Button>(stone, where);
      if (!imageOf(stone, 0) || !imageOf(stone, 1)) RejectTemplate(where, "children 0 and 1 with an Image each are needed");
    }
  }
  for (engine::GameObject* lights : {litS, litK})
    if (lights && lights->childCount() != StarPeakRules::kStones)
      RejectTemplate("\"" + lights->name() + "\"", "five lights are needed, not " + std::to_string(lights->childCount()));
  // The code below uses the found objects without null tests, so it must not run on a panel whose
  // lookups failed.
  if (inert()) return;
  lV = btn_L->worldPosition();
  rV = btn_R->worldPosition();
  for (size_t i = 0; i < stones->childCount(); ++i) {
    engine::GameObject* stone = stones->child(i);
    // Stone i starts with the pictures of element i, because filstList is the identity order. One
    // index therefore serves as location in stoneList and as element in the two picture lists.
    // Reordering the stones in the scene would change which picture stands for which element.
    stoneList.push_back({stone->handle(), static_cast<int>(i)});
    spriteList.push_back(imageOf(stone, 1)->sprite);
    stoneDownList.push_back(imageOf(stone, 0)->sprite);
  }
  for (auto [lights, list] : {std::pair{litS, &lightSList}, std::pair{litK, &lightKList}})
    for (size_t i = 0; i < lights->childCount(); ++i) {
      lights->child(i)->setActive(false);
      list->push_back(lights->child(i)->handle());
    }
  MiniGameBase::SetToDefault();  // both flags cleared
}

void NewStarPeak::onEnable() {
  if (engine::GameObject* shown = newGame.get()) shown->setActive(SaveManager::currentData.IsTaskFinished(kNewGameTask));
}

void NewStarPeak::start() {
  if (inert()) return;
  btn_L->getComponent<engine::Button>()->onClick.addListener([this] { OnModeS(); });
  btn_R->getComponent<engine::Button>()->onClick.addListener([this] { OnModeK(); });
  // Each listener keeps its own copy of the location. The stones stay where they are and just
  // their pictures change, so that number remains right after swaps.
  for (const StoneItem& stone : stoneList)
    stone.go->getComponent<engine::Button>()->onClick.addListener([this, s = stone.location] { OnStone(s); });
  RefreshStone();
  IsSOrK();
}

void NewStarPeak::OnStone(int s) {
  if (inert() || isWin || s < 0 || s >= static_cast<int>(stoneList.size())) return;
  if (target < 0) {
    target = s;
    stoneList[static_cast<size_t>(s)].BtnDown();
    return;
  }
  // The same stone again, or one that is not beside it: the selection goes, nothing is selected.
  if (s == target || !StarPeakRules::Neighbours(s, target)) {
    ClearTarget();
    return;
  }
  // Tapping 0 and then 4 on the starting ring leaves 4, 1, 2, 3, 0. The pictures and lights are
  // read from the ring, so both are refreshed after the swap.
  rules.Swap(s, target);
  PlayEffectSound(kStoneSound);
  RefreshStone();
  ChackLight();
  ClearTarget();
}

void NewStarPeak::OnModeS() {
  if (inert() || isWin) return;
  PlayEffectSound(kStoneSound);
  isSK = StarPeakRules::S;
  IsSOrK();
}

void NewStarPeak::OnModeK() {
  if (inert() || isWin) return;
  PlayEffectSound(kStoneSound);
  isSK = StarPeakRules::K;
  IsSOrK();
}

void NewStarPeak::IsSOrK() {
  if (isSK == StarPeakRules::NONE) return;
  ChackLight();
  btn_L->child(1)->setActive(isSK != StarPeakRules::S);
  btn_R->child(1)->setActive(isSK != StarPeakRules::K);
}

void NewStarPeak::LightOn() {
  const std::array<bool, StarPeakRules::kStones> lit = StarPeakRules::Lights(rules.types, isSK);
  // Both rows are written on each call, which puts out the other cycle's lights after a mode
  // change. Using one index for both relies on awake having required five lights in each.
  for (size_t k = 0; k < lightSList.size(); ++k) {
    lightSList[k]->setActive(isSK == StarPeakRules::S && lit[k]);
    lightKList[k]->setActive(isSK == StarPeakRules::K && lit[k]);
  }
}

void NewStarPeak::ChackLight() {
  LightOn();
  ChecketWin();
}

void NewStarPeak::ChecketWin() {
  if (inert() || isWin) return;
  ReportStartOnce();
  auto allShown = [](const std::vector<engine::Handle<engine::GameObject>>& lights) {
    return std::all_of(lights.begin(), lights.end(), [](const auto& light) { return light->activeSelf(); });
  };
  // Lights of one cycle at most are shown at a time, so a single pass cannot find both rows full.
  // The two flags carry the first completion over until the other mode is completed too.
  if (allShown(lightSList)) {
    isSWin = true;
    ShowCompletion(btn_L.get(), left.get());
  }
  if (allShown(lightKList)) {
    isKWin = true;
    ShowCompletion(btn_R.get(), right.get());
  }
  if (!isSWin || !isKWin) return;
  if (!LatchFinish()) return;  // no clue gate
  isWin = true;
  MoveButton();
}

std::string NewStarPeak::ShownLights() const {
  // The starting ring gives "10000 00000" in mode S and "00000 01001" in mode K.
  std::string out;
  for (const auto* list : {&lightSList, &lightKList}) {
    if (!out.empty()) out += ' ';
    for (const auto& light : *list) out += light->activeSelf() ? '1' : '0';
  }
  return out;
}

void NewStarPeak::ShowCompletion(engine::GameObject* button, engine::GameObject* picture) {
  // The mark is switched on under both faces of the button, because IsSOrK may show or hide child
  // 1 afterwards and the mark has to be seen either way.
  button->child(0)->child(0)->setActive(true);
  button->child(1)->child(0)->setActive(true);
  picture->setActive(true);
}

void NewStarPeak::ClearTarget() {
  if (target >= 0) stoneList[static_cast<size_t>(target)].BtnUp();
  target = -1;
}

void NewStarPeak::RefreshStone() {
  for (const StoneItem& stone : stoneList) {
    const size_t element = static_cast<size_t>(rules.types[static_cast<size_t>(stone.location)]);
    stone.ChangSprite(spriteList.at(element), stoneDownList.at(element));
  }
}

void NewStarPeak::MoveButton() {
  PlayEffectSound(kEndSound);
  SetMaskTrue(kMaskTime);
  using namespace engine::tween;
  move(btn_L.get(), btn_TargetL->worldPosition(), kSlideTime);
  move(btn_R.get(), btn_TargetR->worldPosition(), kSlideTime);
  // The slide apart ends at 1.5 s, the buttons rest until 2 s and the way back takes 0.5 s.
  // FinishGame so runs at about 2.5 s, while the 3.6 s mask is still up.
  sequence(this).insertCallback(kBackAt, [this] {
    // Finish: back where they stood, and the finish when they are.
    move(btn_L.get(), lV, kBackTime);
    move(btn_R.get(), rV, kBackTime);
    sequence(this).insertCallback(kBackTime, [this] { FinishGame(); });
  });
}

void NewStarPeak::FinishGame() {
  newGame->setActive(true);
  GrantFinish();
  ReportFinish();
}

void NewStarPeak::SetToDefault() {
  if (!BeginReset()) return;
  // The mode is not reset, so LightOn below relights for the one in force: one light in S, two in
  // K.
  rules.types = StarPeakRules::filstList;
  RefreshStone();
  // The lights follow the elements at once, without the win check (it would report a start now); a
  // selected stone lets go.
  LightOn();
  ClearTarget();
}

void NewStarPeak::Skip() {
  if (inert() || isWin || !BeginSkip()) return;
  ShowCompletion(btn_R.get(), right.get());
  ShowCompletion(btn_L.get(), left.get());
  isSWin = isKWin = isWin = true;
  MoveButton();
}
