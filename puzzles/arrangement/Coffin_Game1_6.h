#pragma once
// The coffin offerings: eight spots on a coffin take eight items from the bag. With an item held, a
// tap on an empty spot lays it there ("Use_things", the item's icon, Delete_Item); a tap on a filled
// spot gives its item back; an item not of the eight stays held; with nothing held a tap does
// nothing. The first tap that lays or takes back reports the start. The eighth item laid asks the
// clue gate: passed, the procession button shows and the spots hide; missing, the clue toast and the
// spots stay open. The procession judges the layout: wrong, "位置摆放错误" and the eight come back to
// the bag; right, "游戏成功！", the finished offerings, the coffin to -396 in 2 s if it stands
// elsewhere and its state "242_changeFace", then 5 s later the leave, the row's grants and the
// finish report (7 s under the mask, 5 s when it needs no move). btn_up and btn_down move the coffin
// between its two heights. Leaving, reset and a wrong layout give every laid item back; laid items
// stay in every save until used up (GameDataManager::LayItemOut). Skip lays the eight (those still
// in the bag leave it) and runs the right layout's ending, reported as skipped. After the ending
// nothing acts. The enable hook is empty (no autoReset). Analytics label: Coffin_Game1_6.
#include <array>
#include <optional>
#include <vector>

#include "core/records/ItemData.h"
#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The offerings' rules, without the scene: which item each spot wants and what lies where.
struct CoffinRules {
  static constexpr size_t kSpots = 8;  // posNum
  static constexpr std::array<int, kSpots> _putObj{2037, 2054, 2038, 2041, 2033, 2042, 2039, 2053};
  // The order in which a wrong layout gives the eight back.
  static constexpr std::array<int, kSpots> kReturnOrder{2038, 2039, 2054, 2042, 2037, 2053, 2041, 2033};

  std::array<int, kSpots> _tempPutObj{};  // spot -> the item laid there, 0 for none
  std::vector<int> propIndex;             // the items laid, in laying order

  static bool IsOffering(int itemId);
  // Lays the item on an empty spot; false when the spot is filled or the item is not an offering.
  bool Lay(size_t spot, int itemId);
  // Takes the spot's item off (answers it, 0 when the spot was empty).
  int TakeBack(size_t spot);
  bool AllLaid() const { return propIndex.size() >= kSpots; }
  // Every spot holds the item it wants.
  bool Correct() const { return _tempPutObj == _putObj; }
  void Clear() {
    _tempPutObj = {};
    propIndex.clear();
  }
};

class Coffin_Game1_6 : public PuzzleGame {
 public:
  static constexpr const char* kPutSound = "Use_things";
  static constexpr const char* kEndingState = "242_changeFace";
  static constexpr const char* kWrong = "位置摆放错误";
  static constexpr const char* kIconFolder = "PropIcon";
  static constexpr float kEndingY = -396;  // local height of the coffin for its ending
  static constexpr float kUpY = 300, kDownY = -400;

  CoffinRules rules;
  // Template: what a placed-item picture shows again once its item is taken back (none by default).
  engine::SpritePtr _oldSpeite;

  Coffin_Game1_6() : PuzzleGame(MiniGameList::Coffin_Game1_6) {}

  // A tap on spot `index` (0-based).
  void OnPutCallBack(size_t index);
  // The procession button: the layout is judged.
  void OnFuneraryCallBack();
  void IsFinishGame();
  void OnDownCallBack();
  void OnUpCallBack();

  // Every laid item back in the bag and both flags cleared (not during the ending).
  void SetToDefault() override;
  // The eight laid in their places and the right layout's ending, reported as skipped.
  void Skip() override;
  void StartGame() override {}
  // The row's grants, then the finish report.
  void FinishGame() override;

  engine::GameObject* spot(size_t index) const;
  engine::GameObject* coffin() const { return img_coffin.get() ? img_coffin->gameObject() : nullptr; }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Empty: the layout is kept whenever the panel is shown again (the row's autoReset is not applied).
  void onEnable() override {}
  // Leaving the puzzle gives every laid item back.
  void onDisable() override;

 private:
  // The right layout's ending, the finish latched already.
  void Succeed();
  void PlayEnding();
  // The ending's last step, 5 s after the animation starts.
  void GameFinish();
  // A wrong layout: the eight back in the bag in their fixed order.
  void GameFail();
  // Every laid item back in the bag, the spots open and empty.
  void GiveBackAll();
  void ShowPlaced(size_t spot, const ItemData* item);
  void ShowSpots(bool shown);
  // One of the two buttons: the other shows (not clickable until the coffin is at `toY`, in 1 s).
  void MoveCoffin(const engine::Handle<engine::Button>& next, const engine::Handle<engine::Button>& pressed, float toY);
  static void Show(const engine::Handle<engine::Button>& button, bool shown);

  engine::Handle<engine::Button> btn_up, btn_down, btn_funerary;
  engine::Handle<engine::Image> img_coffin;
  std::array<engine::Handle<engine::Button>, CoffinRules::kSpots> _btnPos;
  std::array<engine::Handle<engine::Image>, CoffinRules::kSpots> _tempImgPos, _imgPos;
  std::array<std::optional<ItemData>, CoffinRules::kSpots> _propItem;
  engine::Handle<engine::Animator> _coffin1_6Ani;
};
