#pragma once
// The user agreement text (template "UseragreementView", layer UITip, no arguments); the text comes
// with the template. Its close button hides it.
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class UseragreementView : public ViewBase {
 public:
  engine::Handle<engine::Button> m_closeBtn;
  engine::Handle<engine::Text> contentText;

  void SetContentText(const std::string& _content);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
};
