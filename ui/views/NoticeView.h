#pragma once
// The notice shown after the save was erased (template "NoticeView", layer UITip, no arguments). Its
// close button hides every registered view and shows the login screen again over the fresh game.
#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class NoticeView : public ViewBase {
 public:
  engine::Handle<engine::Button> btnClose;

  void OnBtnCloseClicked();

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
};
