#pragma once
// A three-panel folding screen: the strip `img` slides to local x 650, 0, -650 for panels 0, 1, 2
// over 0.5 s; the arrows hide at the ends, and tapping the screen shows the panel's toast.
#include "engine/core/handle.h"
#include "story/scenes/NearScene.h"

namespace engine {
class Button;
}

class ScreenScene : public NearScene {
 public:
  static constexpr int kPanelTexts[3] = {20128, 20109, 20129};

  engine::Handle<engine::Button> btnLeft;
  engine::Handle<engine::Button> btnRight;
  engine::Handle<engine::Button> btnScreen;
  engine::Handle<engine::GameObject> img;
  int currentIndex = 0;
  bool bMove = false;

  void RefreshBtn();
  void OnBtnLeftClicked();
  void OnRighRightClicked();
  void OnBtnScreenClicked();

  void OnShow() override;
  void OnHide() override {}

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  void MoveTo(int index);
};
