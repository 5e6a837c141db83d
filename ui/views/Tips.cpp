#include "ui/views/Tips.h"

#include "engine/core/object.h"
#include "engine/platform/log.h"

void Tips::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("txt_content", txt_content);
  r.method("HideThis", [this] { HideThis(); });
}

void Tips::awake() { label(); }

engine::Text* Tips::label() {
  if (engine::Text* t = txt_content.get()) return t;
  engine::GameObject* child = gameObject()->findChild("content");
  engine::Text* t = child ? child->getComponent<engine::Text>() : nullptr;
  if (t) txt_content = t->handleAs<engine::Text>();
  return t;
}

// Called before the toast is activated, so the label may be found before the view has woken.
void Tips::ShowTips(const std::string& content) {
  if (engine::Text* t = label()) {
    t->text = content;
  } else {
    engine::log::error("Tips: the toast has no \"content\" label for: " + content, gameObject()->path());
  }
}

void Tips::HideThis() { gameObject()->setActive(false); }
