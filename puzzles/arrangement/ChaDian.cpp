/*
 * Runs a puzzle in which taps move snacks from a tray onto plates and a button press has the
 * choice judged. A tap goes from a button listener to ChaDianRules, which decides the outcome and
 * updates its plates, and then to Show, which brings pictures, opacity and highlights in line with
 * it. The rules know snacks and plates by index alone, so gameItemsList and targetItemsList must
 * keep the child order in which awake fills them. The checked win and the skip both end in
 * FinishGame.
 */
#include "puzzles/arrangement/ChaDian.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

bool ChaDianRules::OnPlate(int snack) const { return std::find(plates.begin(), plates.end(), snack) != plates.end(); }

// With a plate selected, the snack overwrites what that plate held; otherwise it becomes the
// selection. Refusing a snack that already lies on a plate keeps it from lying on two. With plates
// {0, 2} and plate 1 selected, snack 3 gives {0, 3} and clears the selection, while snack 0 is
// ignored and plate 1 stays selected.
ChaDianRules::Outcome ChaDianRules::TapSnack(int snack) {
  // A snack on a plate is unseen in the tray and lets the pointer through.
  if (snack < 0 || snack >= snacks || OnPlate(snack)) return Outcome::Ignored;
  if (target.kind == Kind::Plate) {
    plates[static_cast<size_t>(target.index)] = snack;
    target = {};
    return Outcome::Placed;
  }
  target = {Kind::Snack, snack};
  return Outcome::Selected;
}

// The selected snack needs no OnPlate check here: it was off the plates when it was selected, and
// a placement clears the selection, so it cannot have been laid since. The snack case comes before
// the empty test because an empty plate can take a snack although it cannot be selected.
ChaDianRules::Outcome ChaDianRules::TapPlate(int plate) {
  if (plate < 0 || plate >= static_cast<int>(plates.size())) return Outcome::Ignored;
  if (target.kind == Kind::Snack) {
    plates[static_cast<size_t>(plate)] = target.index;  // what it held goes back to the tray
    target = {};
    return Outcome::Placed;
  }
  if (plates[static_cast<size_t>(plate)] == kEmpty) return Outcome::Ignored;  // an empty plate is no selection
  target = {Kind::Plate, plate};
  return Outcome::Selected;
}

// With no plates this would answer true; awake rules that out by asking for at least two.
bool ChaDianRules::AllPlatesFilled() const {
  return std::none_of(plates.begin(), plates.end(), [](int snack) { return snack == kEmpty; });
}

// Order and further plates do not matter: {3, 1} passes and so does {1, 0, 3}, but {1, 2} fails
// because 3 is missing.
bool ChaDianRules::Served() const {
  return std::all_of(winList.begin(), winList.end(), [this](int snack) { return OnPlate(snack); });
}

void ChaDianRules::Clear() {
  std::fill(plates.begin(), plates.end(), kEmpty);
  target = {};
}

// ---------------------------------------------------------------- records

engine::CanvasGroup* ChaDian::ChaDianItem::group() const {
  // Null when the object is gone or has no CanvasGroup, so callers test the result before use.
  engine::GameObject* object = go.get();
  return object ? object->getComponent<engine::CanvasGroup>() : nullptr;
}

engine::GameObject* ChaDian::ChaDianItem::highlight() const {
  engine::CanvasGroup* light = canvas.get();
  return light ? light->gameObject() : nullptr;
}

void ChaDian::ChaDianItem::SetSelect(float index) {
  if (engine::CanvasGroup* light = canvas.get()) light->alpha = index;
}

// go and canvas are left alone: the plate keeps its own object and highlight and takes on only the
// snack's look.
void ChaDian::ChaDianItem::ChangType(const ChaDianItem& snack) {
  PlayEffectSound(kPutSound);
  sprite = snack.sprite;
  selectSprite = snack.selectSprite;
  size = snack.size;
  pos = snack.pos;
  // EmptyPlates sets a plate's alpha to 0, so a placement has to raise it or the new picture would
  // stay unseen.
  if (engine::CanvasGroup* own = group()) own->alpha = 1;
  engine::GameObject* object = go.get();
  if (object && object->childCount() > 0)
    if (auto* picture = object->child(0)->getComponent<engine::Image>()) picture->sprite = sprite;
  if (engine::GameObject* light = highlight()) {
    if (auto* image = light->getComponent<engine::Image>()) image->sprite = selectSprite;
    light->transform().sizeDelta = size;
    light->transform().localPosition = pos;
  }
}

// ---------------------------------------------------------------- the puzzle

void ChaDian::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btn_miniGameTex", btn_miniGameTex);
  r.field("door", door);
  r.field("isWin", isWin);
}

void ChaDian::awake() {
  PuzzleGame::awake();
  engine::GameObject* tray = RequireChild("gameContent");
  engine::GameObject* table = RequireChild("targetContent");
  if (!btn_miniGameTex.get()) RejectTemplate("btn_miniGameTex", "no Button");
  RequireObject(door, "door");
  if (inert()) return;
  // The guest's snacks must be there to serve, and two plates to serve them on.
  if (tray->childCount() <= static_cast<size_t>(*std::max_element(ChaDianRules::winList.begin(), ChaDianRules::winList.end())) ||
      table->childCount() < ChaDianRules::winList.size()) {
    // Snack ids are child indexes, so the highest wanted id, 3, calls for at least four children
    // in the tray.
    RejectTemplate("\"gameContent\", \"targetContent\"", "snacks 1 and 3 and two plates are needed");
    return;
  }
  // Appends one record per child, in order, so a record's index equals its child index. A child is
  // added only after its parts were found, and a missing part ends the loop.
  auto records = [this](engine::GameObject* parent, const std::string& name, std::vector<ChaDianItem>& out) {
    for (size_t i = 0; i < parent->childCount(); ++i) {
      engine::GameObject* object = parent->child(i);
      const std::string where = "\"" + name + "\" child " + std::to_string(i);
      RequireComponent<engine::Button>(object, where);
      RequireComponent<engine::CanvasGroup>(object, where);
      if (object->childCount() == 0) {
        RejectTemplate(where, "no picture (child 0)");
        return;
      }
      const engine::Image* picture = RequireComponent<engine::Image>(object->child(0), where + " child 0");
      engine::GameObject* light = object->child(0)->find("img_light");
      if (!light) {
        RejectTemplate(where, "no \"img_light\" under child 0");
        return;
      }
      const engine::Image* lightImage = RequireComponent<engine::Image>(light, where + " img_light");
      engine::CanvasGroup* lightGroup = RequireComponent<engine::CanvasGroup>(light, where + " img_light");
      // This test has to come before the reads through picture, lightImage and lightGroup below,
      // which assume that the lookups succeeded.
      if (inert()) return;
      ChaDianItem item;
      item.go = object->handle();
      item.sprite = picture->sprite;
      item.selectSprite = lightImage->sprite;
      item.size = light->transform().sizeDelta;
      item.pos = light->transform().localPosition;
      item.canvas = lightGroup->handleAs<engine::CanvasGroup>();
      out.push_back(item);
    }
  };
  records(tray, "gameContent", gameItemsList);
  records(table, "targetContent", targetItemsList);
  if (inert()) return;
  // The counts come from the filled lists, so an index the rules accept is valid in the matching
  // list too. Four snacks and two plates start as plates {-1, -1} with snacks = 4.
  rules = ChaDianRules(static_cast<int>(gameItemsList.size()), static_cast<int>(targetItemsList.size()));
  btn_miniGameTex->onClick.addListener([this] { ChackWin(); });
  btn_miniGameTex->gameObject()->setActive(false);
}

void ChaDian::start() {
  if (inert()) return;
  for (size_t i = 0; i < gameItemsList.size(); ++i)
    gameItemsList[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { OnGameItemClick(static_cast<int>(i)); });
  for (size_t i = 0; i < targetItemsList.size(); ++i)
    targetItemsList[i].go->getComponent<engine::Button>()->onClick.addListener(
        [this, i] { OnTargetItemClick(static_cast<int>(i)); });
}

void ChaDian::onDisable() {
  // Leaving the puzzle unsolved empties the plates; a selection does not outlive the panel.
  if (!inert()) EmptyPlates();
}

void ChaDian::OnGameItemClick(int snack) {
  if (inert() || isWin) return;
  // Copied before the tap, because TapSnack may overwrite or clear rules.target, and Show needs
  // the old selection to find the highlight to put out or the plate that was waiting.
  const ChaDianRules::Target before = rules.target;
  Show(before, {ChaDianRules::Kind::Snack, snack}, rules.TapSnack(snack));
}

void ChaDian::OnTargetItemClick(int plate) {
  if (inert() || isWin) return;
  const ChaDianRules::Target before = rules.target;
  Show(before, {ChaDianRules::Kind::Plate, plate}, rules.TapPlate(plate));
}

void ChaDian::Show(ChaDianRules::Target before, ChaDianRules::Target tapped, ChaDianRules::Outcome outcome) {
  if (outcome == ChaDianRules::Outcome::Selected) {
    // The old highlight goes out before the new one is lit. Tapping the selected snack again makes
    // both the same item, and the reverse order would leave it dark.
    if (ChaDianItem* old = ItemOf(before)) old->SetSelect(0);
    if (ChaDianItem* now = ItemOf(rules.target)) now->SetSelect(1);
  } else if (outcome == ChaDianRules::Outcome::Placed) {
    // A placement joins the thing tapped with the thing selected before it, one snack and one
    // plate. Plate 1 selected and snack 3 tapped gives plate = 1, snack = 3; the taps in the other
    // order give the same pair.
    const bool snackTapped = tapped.kind == ChaDianRules::Kind::Snack;
    const int plate = snackTapped ? before.index : tapped.index;
    const int snack = snackTapped ? tapped.index : before.index;
    targetItemsList.at(static_cast<size_t>(plate)).ChangType(gameItemsList.at(static_cast<size_t>(snack)));
    ChackSelect();
  }
  ChackButton();
}

// Answers null for no selection, so the first tap has no old highlight to put out. The pointer
// leads into the vector and holds only while that list is not resized.
ChaDian::ChaDianItem* ChaDian::ItemOf(ChaDianRules::Target target) {
  std::vector<ChaDianItem>& list = target.kind == ChaDianRules::Kind::Snack ? gameItemsList : targetItemsList;
  if (target.kind == ChaDianRules::Kind::None || target.index < 0 || target.index >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(target.index)];
}

// Works from the rules' plates and not from the last move, so a snack pushed off its plate
// reappears in the tray without being tracked.
void ChaDian::ChackSelect() {
  for (size_t i = 0; i < gameItemsList.size(); ++i) {
    ChaDianItem& snack = gameItemsList[i];
    const bool onPlate = rules.OnPlate(static_cast<int>(i));
    if (engine::CanvasGroup* own = snack.group()) {
      own->alpha = onPlate ? 0.0f : 1.0f;
      own->blocksRaycasts = !onPlate;
    }
    snack.SetSelect(0);
  }
  for (ChaDianItem& plate : targetItemsList) plate.SetSelect(0);
}

// Only shows the button. A placement replaces a snack but leaves no plate empty, so full plates
// stay full until EmptyPlates, which hides the button again.
void ChaDian::ChackButton() {
  if (rules.AllPlatesFilled()) btn_miniGameTex->gameObject()->setActive(true);
}

void ChaDian::EmptyPlates() {
  btn_miniGameTex->gameObject()->setActive(false);
  // Has to come before ChackSelect, which asks OnPlate for each snack; the other way round the
  // laid snacks would stay hidden in the tray.
  rules.Clear();
  for (ChaDianItem& plate : targetItemsList)
    if (engine::CanvasGroup* own = plate.group()) own->alpha = 0;
  ChackSelect();
}

void ChaDian::ChackWin() {
  if (inert() || isWin) return;
  // A failed press clears gameIsPlaying, so each press after one reports the start again.
  ReportStartOnce();
  if (!ClueGateOpen()) {
    UIManager::ShowClueNotFoundTip();
    gameIsPlaying = false;
    return;
  }
  if (!rules.Served()) {
    UIManager::ShowTip(kWrongChoice);
    gameIsPlaying = false;
    return;
  }
  // Latched only after both checks have passed, so a refused press leaves the finish open for
  // another try.
  if (!LatchFinish()) return;
  FinishGame();
  engine::log::error("游戏成功！", gameObject()->path());
  isWin = true;
}

void ChaDian::FinishGame() {
  if (engine::GameObject* shown = door.get()) shown->setActive(true);
  SetMaskTrue(kMaskSeconds);
  // The sequence only schedules its two steps, so ReportFinish below runs before the grants. The
  // mask's 2 s reach up to the leave.
  engine::tween::sequence(this)
      .insertCallback(kGrantAt, [this] { GrantFinish(); })
      .insertCallback(kLeaveAt, [this] { Leave(); });
  ReportFinish();
}

void ChaDian::SetToDefault() {
  if (!BeginReset()) return;
  EmptyPlates();
}

// EmptyPlates runs first so that no earlier snack remains: with {3, 0} laid, the plates go through
// {-1, -1} to {1, 3}.
void ChaDian::Skip() {
  if (isWin || !BeginSkip()) return;
  EmptyPlates();
  for (size_t k = 0; k < ChaDianRules::winList.size(); ++k) {
    const int snack = ChaDianRules::winList[k];
    // Written directly, not through TapSnack, so nothing calls Show: the plate's picture is set by
    // hand, and ChackSelect must follow to hide snacks 1 and 3 in the tray.
    rules.plates[k] = snack;
    targetItemsList[k].ChangType(gameItemsList[static_cast<size_t>(snack)]);
  }
  ChackSelect();
  isWin = true;
  FinishGame();
}
