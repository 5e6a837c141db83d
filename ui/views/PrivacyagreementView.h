#pragma once
// The privacy text (template "PrivacyView", layer UITip, no arguments); the text comes with the
// template. Its close button hides it. No control of the game opens it.
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class PrivacyagreementView : public ViewBase {
 public:
  engine::Handle<engine::Button> m_closeBtn;
  engine::Handle<engine::Text> contentText;

  void SetContentText(const std::string& _content);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
};
