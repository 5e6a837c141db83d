/*
 * Lets the player lay held items on the spots of a coffin, judges the layout and plays the ending.
 * CoffinRules records what lies where, _propItem keeps the laid items' rows, and the save data and
 * GameDataManager hear of items that leave or return, so these have to change together.
 * OnPutCallBack fills and empties spots until the procession button appears; IsFinishGame then
 * leads to GameFail, which starts the layout over, or to Succeed. Skip fills in the right layout
 * and joins the same ending.
 */
#include "puzzles/arrangement/Coffin_Game1_6.h"

#include <algorithm>

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

bool CoffinRules::IsOffering(int itemId) {
  return std::find(_putObj.begin(), _putObj.end(), itemId) != _putObj.end();
}

// A refusal changes nothing, so the caller can leave the item in hand. 0 can mark an empty spot
// because no offering has that id.
bool CoffinRules::Lay(size_t spot, int itemId) {
  if (_tempPutObj.at(spot) != 0 || !IsOffering(itemId)) return false;
  _tempPutObj[spot] = itemId;
  propIndex.push_back(itemId);
  return true;
}

// The item leaves propIndex as well, which keeps AllLaid's count in step with the spots: after
// laying 2037 and 2054, taking 2037 back leaves {2054}.
int CoffinRules::TakeBack(size_t spot) {
  const int itemId = _tempPutObj.at(spot);
  if (itemId == 0) return 0;
  _tempPutObj[spot] = 0;
  if (auto at = std::find(propIndex.begin(), propIndex.end(), itemId); at != propIndex.end()) propIndex.erase(at);
  return itemId;
}

// ---------------------------------------------------------------- the coffin

namespace {
GameDataManager& manager() { return *GameDataManager::Instance(); }
}  // namespace

void Coffin_Game1_6::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("_oldSpeite", _oldSpeite);
}

void Coffin_Game1_6::awake() {
  PuzzleGame::awake();
  auto button = [this](const std::string& path, engine::Handle<engine::Button>& into) {
    if (auto* b = RequireComponent<engine::Button>(RequireChild(path), "\"" + path + "\"")) into = b->handleAs<engine::Button>();
  };
  auto picture = [this](const std::string& path, engine::Handle<engine::Image>& into) {
    if (auto* i = RequireComponent<engine::Image>(RequireChild(path), "\"" + path + "\"")) into = i->handleAs<engine::Image>();
  };
  button("btn_up", btn_up);
  button("btn_down", btn_down);
  button("btn_funerary", btn_funerary);
  picture("img_coffin", img_coffin);
  for (size_t i = 0; i < CoffinRules::kSpots; ++i) {
    // Object names count from 1 and the arrays from 0, so i = 0 looks up "btn_1".
    const std::string n = std::to_string(i + 1);
    button("img_coffin/btn_" + n, _btnPos[i]);
    // Each spot has two pictures: the one with " (1)" shows what is laid during play, the plain
    // one is turned on by Succeed.
    picture("img_coffin/img_item_" + n + " (1)", _tempImgPos[i]);
    picture("img_coffin/img_item_" + n, _imgPos[i]);
  }
  if (auto* animator = RequireComponent<engine::Animator>(gameObject(), "the root")) {
    _coffin1_6Ani = animator->handleAs<engine::Animator>();
    // A missing state is rejected here on loading, before PlayEnding could ask for it.
    if (!animator->hasState(kEndingState)) RejectTemplate("the root's Animator", std::string("no state ") + kEndingState);
  }
  if (inert()) return;
  // The animator stays off until PlayEnding turns it on, so it does not animate the coffin during
  // play.
  _coffin1_6Ani->setEnabled(false);
}

void Coffin_Game1_6::start() {
  if (inert()) return;
  btn_up->onClick.addListener([this] { OnUpCallBack(); });
  btn_down->onClick.addListener([this] { OnDownCallBack(); });
  btn_funerary->onClick.addListener([this] { OnFuneraryCallBack(); });
  for (size_t i = 0; i < _btnPos.size(); ++i) _btnPos[i]->onClick.addListener([this, i] { OnPutCallBack(i); });
}

engine::GameObject* Coffin_Game1_6::spot(size_t index) const {
  engine::Button* b = index < _btnPos.size() ? _btnPos[index].get() : nullptr;
  return b ? b->gameObject() : nullptr;
}

void Coffin_Game1_6::OnPutCallBack(size_t index) {
  // After the right layout (or the skip) the coffin takes nothing more.
  if (inert() || finishLatched() || index >= CoffinRules::kSpots) return;
  // TakeBack both tests and empties the spot. A filled spot gives its item back even while another
  // is held, so exchanging two items takes two taps.
  if (const int laid = rules.TakeBack(index)) {
    PlayEffectSound(kPutSound);
    ShowPlaced(index, nullptr);
    SaveManager::currentData.GetItemNoDetail(laid, false);
    manager().EndItemLaidOut(laid);
    _propItem[index].reset();
  } else {
    const int held = manager().selectItemId;
    if (held == 0) return;
    ItemData item;
    // The row is fetched before Lay, so an id without a row leaves the rules, the bag and the held
    // item as they were.
    try {
      item = JsonManager::Instance()->itemTable()->GetData(held);
    } catch (const MissingRowError& e) {
      engine::log::error(std::string(e.what()) + ": the item stays in the bag", gameObject()->path());
      return;
    }
    // An item that is not an offering stays held.
    if (rules.Lay(index, held)) {
      PlayEffectSound(kPutSound);
      ShowPlaced(index, &item);
      EventCenter::Emit(CustomType::Delete_Item, held);
      manager().LayItemOut(held);
      _propItem[index] = item;
      if (rules.AllLaid()) {
        // Asked when the eighth item lands. Once the spots hide, nothing can be taken back, so the
        // procession judges a full coffin. If the gate refuses, taking an item back and laying it
        // again asks anew.
        if (ClueGateOpen()) {
          Show(btn_funerary, true);
          ShowSpots(false);
        } else {
          UIManager::ShowClueNotFoundTip();  // the spots stay open
        }
      }
      // The item now lies on the coffin; left selected, the same id would be offered to the next
      // empty spot tapped.
      manager().selectItemId = 0;
    }
  }
  // Taps with nothing held or with a missing row have returned by now and report no start; an item
  // that Lay refused does get here.
  ReportStartOnce();
}

// A null item restores _oldSpeite and hides the picture, so one call serves for laying and for
// emptying.
void Coffin_Game1_6::ShowPlaced(size_t spot, const ItemData* item) {
  engine::Image* image = _tempImgPos[spot].get();
  if (!image) return;
  image->sprite = item ? LoadPictureByNumber(kIconFolder, item->icon, gameObject()) : _oldSpeite;
  image->gameObject()->setActive(item != nullptr);
}

void Coffin_Game1_6::OnFuneraryCallBack() {
  if (inert()) return;
  Utils::Log("出殡");
  IsFinishGame();
}

void Coffin_Game1_6::IsFinishGame() {
  if (inert() || finishLatched()) return;
  for (size_t k = 0; k < CoffinRules::kSpots; ++k) {
    const int wanted = CoffinRules::_putObj[k], laid = rules._tempPutObj[k];
    Utils::Log("什么什么" + std::to_string(wanted) + "     " + std::to_string(laid));
    if (laid != wanted) {
      // GameFail clears the layout this loop is reading, so the return below must follow without
      // another comparison.
      GameFail();
      UIManager::ShowTip(kWrong);
      engine::log::error("游戏失败！", gameObject()->path());
      return;
    }
  }
  if (!LatchFinish()) return;
  Succeed();
}

void Coffin_Game1_6::Succeed() {
  engine::log::error("游戏成功！", gameObject()->path());
  // The offerings are used up: none of them comes back when the panel is left.
  for (int item : rules._tempPutObj) manager().EndItemLaidOut(item);
  // Zeroed after the loop above has read the ids, so that GiveBackAll, which onDisable runs when
  // the panel is left, finds nothing to return.
  rules._tempPutObj = {};
  for (auto& row : _propItem) row.reset();
  for (size_t k = 0; k < CoffinRules::kSpots; ++k) {
    if (engine::Image* placed = _tempImgPos[k].get()) placed->gameObject()->setActive(false);
    if (engine::Image* finished = _imgPos[k].get()) finished->gameObject()->setActive(true);
  }
  Show(btn_funerary, false);
  Show(btn_up, false);
  Show(btn_down, false);
  engine::GameObject* box = coffin();
  engine::tween::killTweensOf(box);  // a move of the up and down buttons under way stops
  auto ending = engine::tween::sequence(this);
  // The up and down buttons bring the coffin to 300 or -400, so a finished move by either leads
  // into this branch. The coffin slides from 0 to 2 s, the animation starts at 2 and the finish
  // comes at 7, which leaves the animation the same 5 s as in the other branch.
  if (box->transform().localPosition.y != kEndingY) {
    SetMaskTrue(7);
    ending.insert(0, engine::tween::localMoveY(box, kEndingY, 2)).insertCallback(2, [this] { PlayEnding(); });
    ending.insertCallback(7, [this] { GameFinish(); });
  } else {
    SetMaskTrue(5);
    ending.insertCallback(0, [this] { PlayEnding(); }).insertCallback(5, [this] { GameFinish(); });
  }
}

void Coffin_Game1_6::PlayEnding() {
  engine::Animator* animator = _coffin1_6Ani.get();
  animator->setEnabled(true);
  animator->play(kEndingState, 0, 0);
}

void Coffin_Game1_6::GameFinish() {
  _coffin1_6Ani->setEnabled(false);
  Leave();
  FinishGame();
}

void Coffin_Game1_6::FinishGame() {
  GrantFinish();
  ReportFinish();
}

// Gives back the fixed list whatever the spots held, which fits only a full coffin; the procession
// button that leads here appears only after the eighth item is laid.
void Coffin_Game1_6::GameFail() {
  // The spots empty without giving their items back one by one: the eight come back in their order.
  for (int item : rules._tempPutObj) manager().EndItemLaidOut(item);
  rules.Clear();
  for (auto& row : _propItem) row.reset();
  for (size_t k = 0; k < CoffinRules::kSpots; ++k) ShowPlaced(k, nullptr);
  ShowSpots(true);
  for (int item : CoffinRules::kReturnOrder) SaveManager::currentData.GetItemNoDetail(item, false);
  Show(btn_funerary, false);
}

// Copes with a partly filled coffin, as empty spots return nothing. The ids must be read before
// rules.Clear wipes them.
void Coffin_Game1_6::GiveBackAll() {
  for (size_t k = 0; k < CoffinRules::kSpots; ++k) {
    if (const int laid = rules._tempPutObj[k]) {
      SaveManager::currentData.GetItemNoDetail(laid, false);
      manager().EndItemLaidOut(laid);
    }
    _propItem[k].reset();
    ShowPlaced(k, nullptr);
  }
  rules.Clear();
  ShowSpots(true);
  Show(btn_funerary, false);
}

void Coffin_Game1_6::onDisable() {
  PuzzleGame::onDisable();
  if (inert()) return;
  GiveBackAll();
}

// Pressing btn_down sends the coffin to y 300 and offers btn_up; pressing btn_up sends it to -400
// and offers btn_down.
void Coffin_Game1_6::OnDownCallBack() { MoveCoffin(btn_up, btn_down, kUpY); }

void Coffin_Game1_6::OnUpCallBack() { MoveCoffin(btn_down, btn_up, kDownY); }

void Coffin_Game1_6::MoveCoffin(const engine::Handle<engine::Button>& next, const engine::Handle<engine::Button>& pressed,
                                float toY) {
  if (inert()) return;
  Show(next, true);
  Show(pressed, false);
  // The pressed button is hidden and the other one locked until the tween completes, so a second
  // move cannot start on top of the first.
  next->interactable = false;
  engine::tween::localMoveY(coffin(), toY, 1).onComplete([next] {
    if (engine::Button* b = next.get()) b->interactable = true;
  });
}

void Coffin_Game1_6::SetToDefault() {
  if (inert() || !BeginReset()) return;
  GiveBackAll();
}

void Coffin_Game1_6::Skip() {
  if (inert() || !BeginSkip()) return;
  // Has to run before the layout is overwritten below, or each wanted item would count as laid and
  // none would leave the bag. With 2037 and 2054 laid on any spots, the other six are deleted.
  for (size_t k = 0; k < CoffinRules::kSpots; ++k) {
    const int wanted = CoffinRules::_putObj[k];
    // An offering still in the bag leaves it; one laid elsewhere moves to its own spot.
    if (std::find(rules._tempPutObj.begin(), rules._tempPutObj.end(), wanted) == rules._tempPutObj.end())
      EventCenter::Emit(CustomType::Delete_Item, wanted);
  }
  rules._tempPutObj = CoffinRules::_putObj;
  Succeed();
}

void Coffin_Game1_6::ShowSpots(bool shown) {
  for (const auto& b : _btnPos) Show(b, shown);
}

void Coffin_Game1_6::Show(const engine::Handle<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->gameObject()->setActive(shown);
}
