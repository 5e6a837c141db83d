#pragma once
// The water drops' clue board: five element stones and two buttons. The left button lays the stones
// out in the generating order (golden, blue, green, red, brown) and lights "lightS", the right one in
// the overcoming order (golden, red, blue, brown, green) and lights "lightK"; each plays
// "Minigame-Wuxing_stone" and marks the other button (its child 1). With the stones' pictures in id
// order the two views are the drops' cycles. It has no link to the game.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

class StoneShengKe : public engine::Component {
 public:
  static constexpr const char* kStoneSound = "Minigame-Wuxing_stone";
  static constexpr std::array<int, 5> sList{0, 3, 1, 4, 2};
  static constexpr std::array<int, 5> kList{0, 4, 3, 2, 1};

  // Found by name at creation.
  engine::Handle<engine::GameObject> stoneContent, lightS, lightK;
  engine::Handle<engine::Button> btn_L, btn_R;
  std::vector<engine::Handle<engine::Image>> stoneList;
  std::vector<engine::SpritePtr> spriteList;  // the stones' pictures at creation

  // Stone i shows picture order[i] of spriteList; `generating` picks the light and the marks.
  void ShowOrder(const std::array<int, 5>& order, bool generating);

 protected:
  void awake() override;
  void start() override;

 private:
  bool broken_ = false;  // a part is missing (logged): the buttons do nothing
};
