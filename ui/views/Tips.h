#pragma once
// The one-line toast (template "Tips"). Only UIManager::ShowTip shows it; its appearing animation
// calls HideThis when it ends.
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "ui/ViewBase.h"

class Tips : public ViewBase {
 public:
  engine::Handle<engine::Text> txt_content;  // the label of the child "content"

  void ShowTips(const std::string& content);
  void HideThis();

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;

 private:
  engine::Text* label();
};
