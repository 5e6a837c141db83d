/*
 * Binds the close button to a handler that hides all views first and opens the login screen
 * second; reversed, the new screen would be hidden too.
 */
#include "ui/views/NoticeView.h"

#include "ui/UIManager.h"

void NoticeView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btnClose", btnClose);
  r.method("OnBtnCloseClicked", [this] { OnBtnCloseClicked(); });
}

void NoticeView::awake() {
  if (engine::Button* b = btnClose.get()) b->onClick.addListener([this] { OnBtnCloseClicked(); });
}

void NoticeView::OnBtnCloseClicked() {
  UIManager::HideAllUI();
  UIManager::OpenNormalPanel("LoginView", UILayer::UIView);
}
