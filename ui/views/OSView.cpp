/*
 * Plays one text as a single tween sequence that types, holds, fades and then hides the panel;
 * `InitData` restarts it on each opening.
 */
#include "ui/views/OSView.h"

#include "core/tables/JsonManager.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rich_text.h"
#include "ui/UIManager.h"

void OSView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("textOS", textOS);
  r.field("OSId", OSId);
}

void OSView::InitData(const ViewArgs& data) {
  OSId = ViewArgInt(data, 0);
  ShowOS();
}

void OSView::ShowOS() {
  engine::Text* label = textOS.get();
  if (!label) return;
  // A monologue opened while the previous one still runs replaces it.
  running_.kill();
  // The previous run may have faded the label to alpha 0, which would leave the new text
  // invisible.
  label->color = {1, 1, 1, 1};
  const std::string text = JsonManager::Instance()->languageTable()->GetData(OSId).cn;
  // Ten UTF-16 units type for 1.5 s, the fade starts at 5.5 s and the panel hides at 6.5 s.
  const float typing = static_cast<float>(engine::utf16Length(text)) * kSecondsPerCharacter;
  running_ = engine::tween::sequence();
  running_.insert(0, engine::tween::typeText(label, text, typing, true, false).ease(engine::tween::Ease::Linear))
      .insert(typing + kHoldSeconds, engine::tween::alpha(label, 0, kFadeSeconds))
      .insertCallback(typing + kHoldSeconds + kFadeSeconds,
                      [this] {
                        if (engine::Text* t = textOS.get()) t->text.clear();
                        UIManager::HideNormalPanel("OSView");
                      })
      .link(this);
}
