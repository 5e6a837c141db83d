/*
 * Connects the close button to the inherited `Hide` and lets a caller replace the text; without a
 * label the new text is dropped.
 */
#include "ui/views/PrivacyagreementView.h"

void PrivacyagreementView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("m_closeBtn", m_closeBtn);
  r.field("contentText", contentText);
}

void PrivacyagreementView::awake() {
  if (engine::Button* b = m_closeBtn.get()) b->onClick.addListener([this] { Hide(); });
}

void PrivacyagreementView::SetContentText(const std::string& _content) {
  if (engine::Text* t = contentText.get()) t->text = _content;
}
