/*
 * Writes the Chinese text of a language row into a label and hides the panel on a click, finding
 * its label and button by path when the template has not bound them.
 */
#include "ui/views/GameRuleView.h"

#include "core/records/LanguageData.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

void GameRuleView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("rule", rule);
  r.field("btnClose", btnClose);
  r.method("OnBtnCloseClick", [this] { OnBtnCloseClick(); });
}

// Fills only handles that are still empty, so parts bound by the template win. It can run
// repeatedly: bound_ keeps the close button from getting a second listener.
void GameRuleView::findParts() {
  if (!rule.get())
    if (engine::GameObject* o = gameObject()->find("ScrollView/Viewport/Content/rule"))
      if (auto* t = o->getComponent<engine::Text>()) rule = t->handleAs<engine::Text>();
  if (!btnClose.get())
    if (engine::GameObject* o = gameObject()->find("CloseBtn"))
      if (auto* b = o->getComponent<engine::Button>()) btnClose = b->handleAs<engine::Button>();
  if (!bound_)
    if (engine::Button* b = btnClose.get()) {
      b->onClick.addListener([this] { OnBtnCloseClick(); });
      bound_ = true;
    }
}

void GameRuleView::awake() { findParts(); }

void GameRuleView::InitData(const ViewArgs& data) {
  const LanguageData& row = ViewArg<LanguageData>(data, 0);
  // Looks again for anything awake did not find before the text is written.
  findParts();
  if (engine::Text* t = rule.get()) {
    t->text = row.cn;
  } else {
    engine::log::error("GameRuleView: no rule label", gameObject()->path());
  }
}

void GameRuleView::OnBtnCloseClick() { gameObject()->setActive(false); }
