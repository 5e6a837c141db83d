/*
 * Keeps the in-game overlay in step with play: the bag strip, the puzzle buttons, the return
 * button, the download bar and the hint count-down. State arrives mostly as EventCenter events,
 * whose handlers show or hide parts, and several buttons answer by emitting events of their own.
 * tempBagList is filled from the save in awake and then changed by AddItem and DeleteItem. Its
 * entry k belongs to child k of the bag content, and adding, deleting and selecting rely on that
 * match. The held item is shared through GameDataManager::selectItemId, where 0 means none.
 */
#include "ui/views/GameView.h"

#include <algorithm>
#include <cstdint>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "engine/ui/rect.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "story/scenes/MiniGameBase.h"
#include "ui/UIManager.h"
#include "ui/views/SettingView.h"

namespace {

constexpr const char* kButtonSound = "Setting_UI2";
// The value SetBagListElasticity gives back after DeleteItem has set the strip's elasticity to 0.
constexpr float kBagElasticity = 0.1f;

void show(engine::GameObject* o, bool shown) {
  if (o) o->setActive(shown);
}

engine::GameObject* childOf(engine::GameObject* slot, const char* name) { return slot ? slot->findChild(name) : nullptr; }

}  // namespace

void GameView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("bagItemList", bagItemList);
  r.field("itemName", itemName);
  r.field("btnItemInfo", btnItemInfo);
  r.field("btnReturn", btnReturn);
  r.field("btnTips", btnTips);
  r.field("toggleGroup", toggleGroup);
  r.field("btnSkip", btnSkip);
  r.field("btnReset", btnReset);
  r.field("btnCheck", btnCheck);
  r.field("btnStart", btnStart);
  r.field("btnGameRule", btnGameRule);
  r.field("btnSetting", btnSetting);
  r.field("btnPaper", btnPaper);
  r.field("btnStartMask", btnStartMask);
  r.field("papers", papers);
  r.field("paperTime", paperTime);
  r.field("loadingSlider", loadingSlider);
  r.field("loadinProgress", loadinProgress);
  r.field("loadinDesc", loadinDesc);
  r.field("paperNumNone", paperNumNone);
}

// ---------------------------------------------------------------- lifecycle

void GameView::subscribe() {
  auto bus = [](CustomType id, auto* self, auto fn) { EventCenter::AddEventListener(id, self, fn); };
  bus(CustomType::RefreshItemUI, this, &GameView::RefreshItemUI);
  bus(CustomType::RefreshItemUI_Get, this, &GameView::AddItem);
  bus(CustomType::RefreshItemUI_Delete, this, &GameView::DeleteItem);
  bus(CustomType::ShowCloseBtn, this, &GameView::onShowCloseBtn);
  bus(CustomType::Change_Scene, this, &GameView::onChangeScene);
  // Entering, refreshing and finishing a puzzle share this handler because it works the buttons
  // out from the saved tasks, not from which event came.
  bus(CustomType::Enter_MiniGame, this, &GameView::RefreshBtnState);
  bus(CustomType::Refresh_GameView, this, &GameView::RefreshBtnState);
  bus(CustomType::Exit_MiniGame, this, &GameView::ExitMiniGame);
  bus(CustomType::Refresh_Paper_Count, this, &GameView::onRefreshPaperCount);
  bus(CustomType::Finish_MiniGame, this, &GameView::RefreshBtnState);
  bus(CustomType::Return, this, &GameView::OnBtnReturnClick);
  bus(CustomType::Active_Skip_True, this, &GameView::onActiveSkip);
  bus(CustomType::Active_Skip_False, this, &GameView::onInactiveSkip);
  bus(CustomType::Refresh_CheckButton, this, &GameView::onRefreshCheckButton);
  bus(CustomType::Refresh_ReturnButton, this, &GameView::showReturnForNearScenes);
  bus(CustomType::Active_Start, this, &GameView::onActiveStart);
  bus(CustomType::Active_Reset, this, &GameView::onActiveReset);
  // The same handler serves the slot toggles, so this event selects or releases an item just as a
  // click on its slot does.
  bus(CustomType::SelectItem, this, &GameView::onToggleValueChanged);
  bus(CustomType::Skip_MiniGame, this, &GameView::onSkipMiniGame);
  bus(CustomType::Finish_Func, this, &GameView::HideItem);
  bus(CustomType::InactiveSkipCheckButton, this, &GameView::onInactiveSkipCheckButton);
  bus(CustomType::ShowLoadingSlider, this, &GameView::HandleLoadingSlider);
  bus(CustomType::HideLoadingSlider, this, &GameView::HideLoadingSlider);
}

void GameView::bindButtons() {
  // A button absent from the template is passed over, leaving the other bindings intact.
  auto bind = [](const engine::Handle<engine::Button>& button, std::function<void()> call) {
    if (engine::Button* b = button.get()) b->onClick.addListener(std::move(call));
  };
  // The held item is read at the time of the click, so one binding serves whichever item is
  // selected then.
  bind(btnItemInfo, [] {
    EventCenter::Emit(CustomType::Play_EffectSound, std::string(kButtonSound));
    EventCenter::Emit(CustomType::Item_Detail, GameDataManager::Instance()->selectItemId);
  });
  bind(btnReturn, [this] { OnBtnReturnClick(); });
  bind(btnTips, [] {
    if (AvgManager::Instance()->bInteracting) return;
    EventCenter::Emit(CustomType::Play_EffectSound, std::string(kButtonSound));
    UIManager::OpenNormalPanel("TipsView", UILayer::UITip);
  });
  bind(btnReset, [] { EventCenter::Emit(CustomType::Reset_MiniGame); });
  bind(btnSkip, [this] { OnBtnSkipClick(); });
  bind(btnStart, [this] { OnBtnStartClick(); });
  bind(btnSetting, [] {
    EventCenter::Emit(CustomType::Play_EffectSound, std::string(kButtonSound));
    UIManager::OpenNormalPanel(SettingView::PanelName(), UILayer::UITip, {false});
  });
  bind(btnGameRule, [this] { OnGameRuleClick(); });
  bind(btnCheck, [] { EventCenter::Emit(CustomType::CheckPaper); });
  bind(btnPaper, [] {
    if (GameDataManager::Instance()->adType == AdType::None) SaveManager::currentData.AddFreeTime(3);
  });
}

void GameView::awake() {
  subscribe();
  bindButtons();
  // RefreshItemUI, called from onEnable, builds the slots from this list and from itemPrefab, so
  // both must be in place first. Without the template no slots are built.
  tempBagList = SaveManager::currentData.bagList;
  itemPrefab = ResourcesManager::Instance()->GetAsset<engine::Template>(kSlotTemplate, "");
  if (!itemPrefab) engine::log::error("GameView: the bag slot template \"propItem\" is missing", gameObject()->path());
  // Puzzle buttons start hidden; RefreshBtnState brings them up once a puzzle's tasks call for
  // them.
  hidePuzzleButtons();
  setShown(btnCheck, false);
  // The hint economy's count-down has one owner: this view steps it once a second while it exists
  // (the hint and item views only show it), so free uses are banked under the count-down economy.
  if (GameDataManager::Instance()->adType == AdType::CD)
    invokeRepeating("paperTime", 1.0f, 1.0f, [this] { ShowPaperTimeText(); });
}

void GameView::onEnable() {
  RefreshItemUI();
  setShown(btnItemInfo, false);
  // HideItem may have switched the strip off, so enabling the view brings it back.
  if (engine::ScrollRect* bag = bagItemList.get()) bag->gameObject()->setActive(true);
  setShown(btnPaper, false);
}

// The bus holds handlers bound to this view, so they must go before the view does.
void GameView::onDestroy() { EventCenter::RemoveListenersOf(this); }

// ---------------------------------------------------------------- buttons

void GameView::setShown(const engine::Handle<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->gameObject()->setActive(shown);
}

// Switches the button's parent along with it, since a button under an inactive parent would stay
// invisible.
void GameView::setStartShown(bool shown) {
  if (engine::Button* b = btnStart.get()) {
    show(b->gameObject()->parent(), shown);
    b->gameObject()->setActive(shown);
  }
}

void GameView::hidePuzzleButtons() {
  setStartShown(false);
  setShown(btnReset, false);
  setShown(btnSkip, false);
  setShown(btnGameRule, false);
}

// The return button stands for an open near scene, so it is visible exactly while nearScene has
// entries.
void GameView::showReturnForNearScenes() { setShown(btnReturn, !AvgManager::Instance()->nearScene.empty()); }

void GameView::onShowCloseBtn() { setShown(btnReturn, true); }
void GameView::onChangeScene(int) { setShown(btnReturn, false); }
// The hint counter it once showed is gone; the event is still taken so it is not reported as unheard.
void GameView::onRefreshPaperCount() {}
void GameView::onActiveSkip() { setShown(btnSkip, true); }
void GameView::onInactiveSkip() { setShown(btnSkip, false); }
void GameView::onRefreshCheckButton(bool active) { setShown(btnCheck, active); }
void GameView::onActiveStart() {
  show(btnStartMask.get(), true);
  setShown(btnStart, true);
}
void GameView::onActiveReset(bool active) { setShown(btnReset, active); }
void GameView::onSkipMiniGame() { show(btnStartMask.get(), false); }
void GameView::onInactiveSkipCheckButton() {
  setShown(btnSkip, false);
  setShown(btnGameRule, false);
}

// Derives the puzzle buttons from the save: none before the start tasks are finished, those the
// row enables while the puzzle is open, and none again after its finish tasks. A row with start 1,
// reset 0, skip 1 and detail 0 shows start and skip only.
void GameView::RefreshBtnState(int miniGameId) {
  const MiniGameData& row = JsonManager::Instance()->miniGameTable()->GetData(miniGameId);
  const GameData& save = SaveManager::currentData;
  IntList finishTask, startTask;
  // Both lists are read before any button changes, so a malformed row cannot leave the buttons
  // half updated.
  try {
    finishTask = Extension::ParseString2ListInt(row.finishTask);
    startTask = Extension::ParseString2ListInt(row.startTask);
  } catch (const FormatError& e) {
    // A row that does not read offers no buttons; the puzzle itself still opens and plays.
    engine::log::error("MiniGame " + std::to_string(miniGameId) + ": " + e.what() + "; no puzzle buttons",
                       gameObject()->path());
    hidePuzzleButtons();
    return;
  }
  // Finish tasks are tested first: a solved puzzle whose start tasks are also finished would
  // otherwise get its buttons back.
  if (save.IsTasksAllFinished(finishTask)) {
    hidePuzzleButtons();
  } else if (save.IsTasksAllFinished(startTask)) {
    setStartShown(row.start == 1);
    setShown(btnReset, row.reset == 1);
    setShown(btnSkip, row.skip == 1);
    // detail is the language row id of the rules text, not a 0/1 flag, so any nonzero value shows
    // the button.
    setShown(btnGameRule, row.detail != 0);
  } else {
    hidePuzzleButtons();
  }
}

void GameView::ExitMiniGame() {
  hidePuzzleButtons();
  showReturnForNearScenes();
}

void GameView::OnBtnReturnClick() {
  AvgManager* avg = AvgManager::Instance();
  // Going back is ignored during an interaction or while a next function is set, so the scene is
  // not closed in the middle of a story step.
  if (avg->bInteracting || avg->nextFunction.functionID != 0) return;
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  // nearScene is read after the event because listeners may change it; the button stays if an
  // entry is left.
  showReturnForNearScenes();
}

void GameView::OnBtnStartClick() {
  // Hidden before the event goes out, so a button state that a listener sets in reply is not
  // overwritten here.
  setStartShown(false);
  EventCenter::Emit(CustomType::Start_MiniGame);
}

// Skipping needs a current puzzle with a live script, and its HasFinishNeedTask must agree;
// otherwise the player gets the clue tip and nothing is skipped. How the skip is then granted
// depends on adType.
void GameView::OnBtnSkipClick() {
  AvgManager* avg = AvgManager::Instance();
  MiniGameBase* game = avg->miniGameScript.get();
  if (avg->currentMiniGameId == 0 || !game) return;
  if (!game->HasFinishNeedTask()) {
    UIManager::ShowClueNotFoundTip();
    return;
  }
  GameDataManager* config = GameDataManager::Instance();
  switch (config->adType) {
    case AdType::None:
    case AdType::CD: EventCenter::Emit(CustomType::Skip_MiniGame); break;
    case AdType::AD:
      if (config->loginType == LoginType::OshSDK)
        OshsdkUtil::Instance()->UploadEventWithDict(
            OshSDKEventID::ndo_hint_ad, {{"act_type", "2"}, {"act_id", std::to_string(avg->currentMiniGameId)}});
      // Under the advert economy Skip_MiniGame is emitted only from the reward callback, so the
      // call itself skips nothing. The other two modes emit it at once.
      OshsdkUtil::Instance()->ShowRewardAD([] { EventCenter::Emit(CustomType::Skip_MiniGame); });
      break;
  }
}

void GameView::OnGameRuleClick() {
  AvgManager* avg = AvgManager::Instance();
  if (avg->currentMiniGameId == 0 || !avg->miniGameScript.get()) return;
  const MiniGameData& row = JsonManager::Instance()->miniGameTable()->GetData(avg->currentMiniGameId);
  if (row.detail == 0) return;
  const LanguageData& rule = JsonManager::Instance()->languageTable()->GetData(row.detail);
  // The row travels as the single argument, which GameRuleView::InitData reads at index 0 as
  // LanguageData.
  UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {rule});
}

// ---------------------------------------------------------------- bag

engine::GameObject* GameView::bagContent() const {
  engine::ScrollRect* bag = bagItemList.get();
  return bag ? bag->content.get() : nullptr;
}

// Returns null for an index past the last child or a missing strip, and callers rely on that
// instead of checking the range themselves.
engine::GameObject* GameView::slotAt(size_t index) const {
  engine::GameObject* content = bagContent();
  return content && index < content->childCount() ? content->child(index) : nullptr;
}

void GameView::fillSlot(engine::GameObject* slot, int itemID) {
  engine::GameObject* icon = childOf(slot, "icon");
  if (!icon) return;
  // An empty or reused slot has its icon switched off, so it is switched on before the picture is
  // set.
  icon->setActive(true);
  const ItemData& item = JsonManager::Instance()->itemTable()->GetData(itemID);
  if (auto* image = icon->getComponent<engine::Image>())
    image->sprite = ResourcesManager::Instance()->GetAsset<engine::Sprite>(std::to_string(item.icon), "PropIcon");
}

// Ties a slot to an item by id and not by position, because positions shift when an earlier item
// is deleted; the handler looks the place up again. The toggle is cleared without notifying, so
// binding never counts as a selection.
void GameView::bindSlot(engine::GameObject* slot, int itemID) {
  auto* toggle = slot ? slot->getComponent<engine::Toggle>() : nullptr;
  if (!toggle) return;
  toggle->setGroup(toggleGroup.get());
  toggle->setIsOnWithoutNotify(false);
  toggle->onValueChanged.addListener([this, itemID](bool selected) { onToggleValueChanged(selected, itemID); });
}

// Places child k at k * kSlotStep and makes the content as wide as all its slots: with five
// children the last stands at four steps and the width is five. It has to run after any change in
// the number or order of the slots.
void GameView::layoutSlots() {
  engine::GameObject* content = bagContent();
  if (!content) return;
  for (size_t k = 0; k < content->childCount(); ++k)
    engine::setAnchoredPosition(*content->child(k), {static_cast<float>(k) * kSlotStep, 0});
  content->transform().sizeDelta.x = static_cast<float>(content->childCount()) * kSlotStep;
}

// Rebuilds the whole strip from tempBagList, not from the save. A bag with fewer than kMinSlots
// items is padded with empty slots, and a longer one gets one slot per item.
void GameView::RefreshItemUI() {
  setShown(btnItemInfo, false);
  engine::GameObject* content = bagContent();
  if (!content || !itemPrefab) return;
  Extension::RemoveAllChildren(content);
  const size_t count = tempBagList.size();
  const size_t slots = std::max<size_t>(kMinSlots, count);
  for (size_t k = 0; k < slots; ++k) {
    engine::GameObject* slot = engine::instantiate(*itemPrefab, content);
    // Padding slots have their icon hidden and get no listener, so toggling one selects nothing.
    if (k >= count) {
      show(childOf(slot, "icon"), false);
      continue;
    }
    fillSlot(slot, tempBagList[k]);
    bindSlot(slot, tempBagList[k]);
  }
  layoutSlots();
}

void GameView::AddItem(int itemID) {
  // An item already in the bag is ignored, which keeps ids unique, as the lookups by id need.
  if (std::find(tempBagList.begin(), tempBagList.end(), itemID) != tempBagList.end()) return;
  engine::GameObject* content = bagContent();
  if (!content || !itemPrefab) return;
  const size_t count = tempBagList.size();
  // Items fill the row from the front, so the first empty slot has the index of the current count.
  // Once the minimum row is full, or if that child is missing, a new slot is made.
  engine::GameObject* slot = count < kMinSlots ? slotAt(count) : nullptr;
  if (!slot) slot = engine::instantiate(*itemPrefab, content);
  fillSlot(slot, itemID);
  tempBagList.push_back(itemID);
  engine::log::info("temp baglist add " + std::to_string(itemID));
  bindSlot(slot, itemID);
  layoutSlots();
}

// Removes an item while keeping the slots and tempBagList aligned. An id that is not in the bag
// changes nothing.
void GameView::DeleteItem(int itemID) {
  auto at = std::find(tempBagList.begin(), tempBagList.end(), itemID);
  if (at == tempBagList.end()) return;
  const size_t p = static_cast<size_t>(at - tempBagList.begin());
  // Elasticity is off while the strip changes length; the call scheduled at the end restores it
  // 0.1 s later.
  if (engine::ScrollRect* bag = bagItemList.get()) bag->elasticity = 0;
  setShown(btnItemInfo, false);
  // The held item is the one going away: the player holds nothing any more.
  GameDataManager* manager = GameDataManager::Instance();
  if (manager->selectItemId == itemID) {
    manager->selectItemId = 0;
    if (engine::Text* name = itemName.get()) name->text.clear();
  }
  if (engine::GameObject* slot = slotAt(p)) {
    // The list still holds the item here, so its size is the count before removal. Beyond the
    // minimum the slot is destroyed; otherwise it is emptied and kept as padding.
    if (tempBagList.size() > static_cast<size_t>(kMinSlots)) {
      slot->destroy();
    } else {
      if (engine::GameObject* icon = childOf(slot, "icon")) {
        if (auto* image = icon->getComponent<engine::Image>()) image->sprite.reset();
        icon->setActive(false);
      }
      show(childOf(slot, "activate"), false);
      if (auto* toggle = slot->getComponent<engine::Toggle>()) {
        // The old listener carries the removed item's id, and AddItem may bind this slot again.
        // Without clearing the calls, one click would then report both items.
        toggle->onValueChanged.removeAllListeners();
        toggle->onValueChanged.boundCalls().clear();
        toggle->setIsOnWithoutNotify(false);
      }
      // Moving the emptied slot to the end keeps items packed at the front. Deleting 8 from a
      // minimum row of 7, 8, 9 leaves slots 7, 9 and then the empty ones, so index 1 means 9 in
      // both the list and the strip.
      slot->setAsLastSibling();
    }
  }
  tempBagList.erase(at);
  layoutSlots();
  invoke("SetBagListElasticity", 0.1f, [this] { SetBagListElasticity(); });
}

void GameView::SetBagListElasticity() {
  if (engine::ScrollRect* bag = bagItemList.get()) bag->elasticity = kBagElasticity;
}

// Applies a selection or release to the slot found through the item's id. Selecting an item with a
// slot mark highlights it and makes it the held item; selecting one without a mark leaves the
// player holding nothing.
void GameView::onToggleValueChanged(bool selected, int itemID) {
  engine::log::info("onToggleValueChanged " + std::to_string(itemID));
  auto at = std::find(tempBagList.begin(), tempBagList.end(), itemID);
  // An id that is not in the bag (bus 73 for an item removed meanwhile) touches no slot.
  engine::GameObject* mark =
      at == tempBagList.end() ? nullptr : childOf(slotAt(static_cast<size_t>(at - tempBagList.begin())), "activate");
  GameDataManager* manager = GameDataManager::Instance();
  if (selected && mark) {
    EventCenter::Emit(CustomType::Play_EffectSound, std::string("select_things"));
    mark->setActive(true);
    ShowSelectItemName(itemID);
  } else if (selected) {
    // -1 takes the branch that clears the name and hides the info button, but it also stores -1 as
    // the held item, so the next line sets it to 0, the value for none.
    ShowSelectItemName(-1);
    manager->selectItemId = 0;
  } else {
    show(mark, false);
    setShown(btnItemInfo, false);
    manager->selectItemId = 0;
  }
}

// Stores the id as the held item before anything is shown. A negative id clears the display and
// skips the item table; other ids are looked up there for the name.
void GameView::ShowSelectItemName(int id) {
  GameDataManager::Instance()->selectItemId = id;
  if (id < 0) {
    if (engine::Text* name = itemName.get()) name->text.clear();
    setShown(btnItemInfo, false);
    return;
  }
  setShown(btnItemInfo, true);
  const ItemData& item = JsonManager::Instance()->itemTable()->GetData(id);
  if (engine::Text* name = itemName.get()) name->text = item.name;
}

void GameView::HideItem(int functionID) {
  // Only these two function ids hide the bag strip; the end of any other function leaves it alone.
  if (functionID != 1113 && functionID != 1022) return;
  if (engine::ScrollRect* bag = bagItemList.get()) bag->gameObject()->setActive(false);
}

// ---------------------------------------------------------------- download bar

void GameView::HandleLoadingSlider(int progress, int total) {
  // The percent comes from whole numbers, so the text always says what the bar shows (computing it
  // back from the bar's decimal value loses one for some values, 57 % reading "56%").
  int64_t p = total > 0 ? static_cast<int64_t>(progress) * 100 / total : 0;
  // Progress above the total stops at 100 and a negative one at 0. The product is taken in 64 bits
  // because 30,000,000 * 100 is already beyond a 32-bit int.
  p = std::clamp<int64_t>(p, 0, 100);
  // A result of 0 is displayed as 3: progress 1 of 500 gives p = 0, so the text reads "3%" and the
  // bar stands at 0.03. A total of 0 takes the same path.
  const int shown = p == 0 ? 3 : static_cast<int>(p);
  const float value = static_cast<float>(shown) / 100.0f;
  engine::log::info("HandleLoadingSlider " + logtext::of(value));
  if (engine::Text* t = loadinProgress.get()) t->text = std::to_string(shown) + "%";
  engine::GameObject* bar = loadingSlider.get();
  if (bar)
    if (auto* slider = bar->getComponent<engine::Slider>()) slider->setValue(value);
  if (engine::Text* t = loadinDesc.get()) t->text = "下载中";
  show(bar, true);
}

// Puts the bar and the percent text back to zero as well as hiding the bar, so old figures are not
// left for the next download.
void GameView::HideLoadingSlider() {
  engine::GameObject* bar = loadingSlider.get();
  show(bar, false);
  if (bar)
    if (auto* slider = bar->getComponent<engine::Slider>()) slider->setValue(0);
  if (engine::Text* t = loadinProgress.get()) t->text = "0%";
}

// ---------------------------------------------------------------- hint count-down

std::string GameView::FormatPaperTime(int seconds) {
  // Below 600 seconds the minutes have one digit and get a leading zero: 75 gives "01:15", while
  // 605 gives "10:05".
  const int minutes = seconds / 60;
  const int rest = seconds % 60;
  std::string text = (seconds < 600 ? "0" : "") + std::to_string(minutes);
  text += rest < 10 ? ":0" : ":";
  return text + std::to_string(rest);
}

// One step of the count-down, repeated every second under the CD economy. The text is written
// before the subtraction, so it shows the value the step began with.
void GameView::ShowPaperTimeText() {
  GameData& save = SaveManager::currentData;
  if (engine::Text* t = paperTime.get()) t->text = FormatPaperTime(save.freeTimesCD);
  save.freeTimesCD -= 1;
  // The step that displays "00:00" takes the counter to -1, which banks one free use and restarts
  // at 180, so the next step shows "03:00". The counter lives in the save data, not in this view.
  if (save.freeTimesCD < 0) {
    save.freeTimesCD = 180;
    save.AddFreeTime(1);
  }
}
