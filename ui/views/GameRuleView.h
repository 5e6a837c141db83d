#pragma once
// The rules panel (template "GameRuleView"): a scrolling text with a close button. Opened on the
// tip layer with one argument, a LanguageData row whose Chinese text it shows.
//
//   UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {languageRow});
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class GameRuleView : public ViewBase {
 public:
  engine::Handle<engine::Text> rule;        // "ScrollView/Viewport/Content/rule"
  engine::Handle<engine::Button> btnClose;  // "CloseBtn"

  void InitData(const ViewArgs& data) override;
  void OnBtnCloseClick();

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;

 private:
  void findParts();
  bool bound_ = false;
};
