/*
 * Slides the screen's strip between three panels and keeps the arrows in step with it. Both arrows
 * go through MoveTo, which changes currentIndex at once but refreshes the arrows only when the
 * slide ends. Until then bMove makes further arrow taps do nothing.
 */
#include "story/scenes/ScreenScene.h"

#include "core/tables/JsonManager.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "ui/UIManager.h"
#include "story/scenes/WeakCall.h"

namespace {
constexpr float kMoveSeconds = 0.5f;
constexpr float kPanelWidth = 650;
}  // namespace

void ScreenScene::reflect(engine::Reflector& r) {
  NearScene::reflect(r);
  r.field("btnLeft", btnLeft);
  r.field("btnRight", btnRight);
  r.field("btnScreen", btnScreen);
  r.field("img", img);
  r.field("currentIndex", currentIndex);
}

void ScreenScene::awake() {
  NearScene::awake();
  currentIndex = 0;
  if (engine::Button* b = btnLeft.get()) b->onClick.addListener(WeakCall(this, &ScreenScene::OnBtnLeftClicked));
  if (engine::Button* b = btnRight.get()) b->onClick.addListener(WeakCall(this, &ScreenScene::OnRighRightClicked));
  if (engine::Button* b = btnScreen.get()) b->onClick.addListener(WeakCall(this, &ScreenScene::OnBtnScreenClicked));
}

void ScreenScene::start() {
  bMove = false;
  RefreshBtn();
}

void ScreenScene::OnShow() {
  // While bMove is set both arrows ignore taps, so showing the panel clears it even if a slide's
  // closing callback never ran. currentIndex stays as it was.
  bMove = false;
  RefreshBtn();
}

void ScreenScene::RefreshBtn() {
  if (engine::Button* b = btnLeft.get()) b->gameObject()->setActive(currentIndex != 0);
  if (engine::Button* b = btnRight.get()) b->gameObject()->setActive(currentIndex < 2);
}

void ScreenScene::MoveTo(int index) {
  EventCenter::Emit(CustomType::Play_EffectSound, std::string("Pingfeng_change"));
  bMove = true;
  currentIndex = index;
  engine::tween::Sequence move = engine::tween::sequence();
  if (engine::GameObject* strip = img.get()) {
    move.append(engine::tween::localMoveX(strip, kPanelWidth - kPanelWidth * static_cast<float>(currentIndex), kMoveSeconds));
  } else {
    // Without a strip an empty interval takes the slide's place, so the arrows are still blocked
    // for the same 0.5 s.
    move.appendInterval(kMoveSeconds);
  }
  move.appendCallback([this] {
        RefreshBtn();
        bMove = false;
      })
      .link(this);
}

void ScreenScene::OnBtnLeftClicked() {
  if (currentIndex == 0 || bMove) return;
  MoveTo(currentIndex - 1);
}

void ScreenScene::OnRighRightClicked() {
  if (currentIndex == 2 || bMove) return;
  MoveTo(currentIndex + 1);
}

void ScreenScene::OnBtnScreenClicked() {
  // Keeps the index inside kPanelTexts. During a slide currentIndex already names the panel being
  // approached, so its text is shown.
  if (currentIndex < 0 || currentIndex > 2) return;
  UIManager::ShowTip(JsonManager::Instance()->languageTable()->GetData(kPanelTexts[currentIndex]).cn);
}
