#pragma once
// The in-game heads-up display (template "GameView", layer UIView): the bag with the selected
// item's name and detail button, the hint, settings and return buttons, the puzzle buttons (start,
// reset, skip, check, rules) and the chapter-pack download bar. Everything arrives through its
// buttons and bus events; it acts by emitting bus events, opening views and asking for a rewarded
// advert.
//
// Bag: `tempBagList` starts as a copy of the saved bag when the view is created and then follows
// only bus 18 (add) and 19 (remove). At least 5 slots are shown; the slot objects under the bag's
// content object are in the order of `tempBagList`, empty slots last. The selected item lives in
// GameDataManager::selectItemId (0: none).
//
// Bus listened to (added when created, removed when destroyed): 17 18 19 97 4 30 68 31 57 35 60 61
// 62 65 67 63 64 73 34 75 78 84 85. Emitted: 10 14 32 33 34 46 66.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class GameView : public ViewBase {
 public:
  engine::Handle<engine::ScrollRect> bagItemList;
  engine::Handle<engine::Text> itemName;
  engine::Handle<engine::Button> btnItemInfo;
  engine::Handle<engine::Button> btnReturn;
  engine::Handle<engine::Button> btnTips;
  engine::TemplatePtr itemPrefab;  // the bag slot, loaded by name "propItem" when the view is created
  engine::Handle<engine::ToggleGroup> toggleGroup;
  engine::Handle<engine::Button> btnSkip;
  engine::Handle<engine::Button> btnReset;
  engine::Handle<engine::Button> btnCheck;
  engine::Handle<engine::Button> btnStart;  // its parent object is shown and hidden with it
  engine::Handle<engine::Button> btnGameRule;
  engine::Handle<engine::Button> btnSetting;
  engine::Handle<engine::Button> btnPaper;
  engine::Handle<engine::GameObject> btnStartMask;
  std::vector<engine::Handle<engine::GameObject>> papers;
  engine::Handle<engine::Text> paperTime;
  engine::Handle<engine::GameObject> loadingSlider;  // carries the Slider
  engine::Handle<engine::Text> loadinProgress;
  engine::Handle<engine::Text> loadinDesc;
  bool paperNumNone = false;
  std::vector<int> tempBagList;

  static constexpr int kMinSlots = 5;
  static constexpr const char* kSlotTemplate = "propItem";
  static constexpr float kSlotStep = 190;  // slot width and the gap after it

  // ---- bag
  void RefreshItemUI();
  void AddItem(int itemID);
  void DeleteItem(int itemID);
  void onToggleValueChanged(bool selected, int itemID);
  void ShowSelectItemName(int id);
  void SetBagListElasticity();
  void HideItem(int functionID);

  // ---- puzzle buttons and return
  void RefreshBtnState(int miniGameId);
  void ExitMiniGame();
  void OnBtnReturnClick();
  void OnBtnSkipClick();
  void OnGameRuleClick();
  void OnBtnStartClick();

  // ---- download bar
  void HandleLoadingSlider(int progress, int total);
  void HideLoadingSlider();

  // Writes GameData::freeTimesCD as "mm:ss" into paperTime and counts it down by one second; below 0
  // it starts again at 180 and grants one free hint use. Runs once a second under AdType::CD.
  void ShowPaperTimeText();
  // "mm:ss" of a number of seconds ("03:00", "01:05").
  static std::string FormatPaperTime(int seconds);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  engine::GameObject* bagContent() const;
  engine::GameObject* slotAt(size_t index) const;
  void fillSlot(engine::GameObject* slot, int itemID);
  void bindSlot(engine::GameObject* slot, int itemID);
  // Places the slots side by side in sibling order and sizes the content to them.
  void layoutSlots();
  void setShown(const engine::Handle<engine::Button>& button, bool shown);
  void setStartShown(bool shown);
  void hidePuzzleButtons();
  void showReturnForNearScenes();
  void bindButtons();
  void subscribe();  // every bus listener of the view; onDestroy removes them by owner

  // Bus handlers with the bus's argument lists.
  void onShowCloseBtn();
  void onChangeScene(int sceneId);
  void onRefreshPaperCount();
  void onActiveSkip();
  void onInactiveSkip();
  void onRefreshCheckButton(bool active);
  void onActiveStart();
  void onActiveReset(bool active);
  void onSkipMiniGame();
  void onInactiveSkipCheckButton();
};
