/*
 * Times the stay on the first screen while the version request, sent from `start`, runs ahead of
 * the login screen that reads its result. The button reports the time and swaps the two screens.
 */
#include "ui/views/PreLoginView.h"

#include <cstdio>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "engine/core/world.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "ui/UIManager.h"

void PreLoginView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btnNext", btnNext);
  r.method("OnBtnNextClicked", [this] { OnBtnNextClicked(); });
}

void PreLoginView::awake() {
  // `bound_` keeps a second wake from binding the click twice, which would report and switch
  // screens twice.
  if (!bound_)
    if (engine::Button* b = btnNext.get()) {
      b->onClick.addListener([this] { OnBtnNextClicked(); });
      bound_ = true;
    }
  stayTime = 0;
}

void PreLoginView::start() { ResourcesManager::Instance()->GetAppVerConfig(); }

void PreLoginView::update() { stayTime += world().time().deltaTime(); }

void PreLoginView::onEnable() { EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string(kLoopSound)); }

void PreLoginView::onDisable() {
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string(kLoopSound));
  stayTime = 0;
}

std::string PreLoginView::FormatStayTime(float seconds) {
  char buffer[32];
  // One decimal is kept: 2.46 seconds become "2.5".
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(seconds));
  return buffer;
}

void PreLoginView::OnBtnNextClicked() {
  // Reported before the panel is destroyed, because `onDisable` sets the time back to 0.
  if (GameDataManager::Instance()->loginType == LoginType::OshSDK)
    OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_leaveprelogin, FormatStayTime(stayTime));
  UIManager::DestroyNormalPanel("PreLoginView");
  UIManager::OpenNormalPanel("LoginView", UILayer::UIView);
}
