/*
 * Connects the sound controls to the saved settings and the audio side. `onEnable` copies
 * `SaveManager::settingData` into the controls, and each change handler writes back to that shared
 * data, stores the value in the preferences and announces it on the bus. `InitData` arranges the
 * buttons for the place the screen was opened from, and `Return2Login` tears the running game down
 * before the login screen opens.
 */
#include "ui/views/SettingView.h"

#include <cmath>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "publisher/GameSetting.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"
#include "ui/views/ViewParts.h"

namespace {

// Saved at once, so a dragged slider writes the preferences on each change it reports. A failed
// save is only logged; the new value still applies in memory.
void storeInt(std::string_view key, int value) {
  engine::Preferences& prefs = engine::preferences();
  prefs.setInt(key, value);
  if (auto s = prefs.save(); !s) engine::log::error("偏好设置保存失败: " + s.error());
}

}  // namespace

void SettingView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btnClose", btnClose);
  r.field("bgmSlider", bgmSlider);
  r.field("effectSlider", effectSlider);
  r.field("dubbingSlider", dubbingSlider);
  r.field("togBgm", togBgm);
  r.field("togEffect", togEffect);
  r.field("togDub", togDub);
  r.field("btnMain", btnMain);
  r.field("btnClearData", btnClearData);
  r.field("btnUserAgreeMent", btnUserAgreeMent);
  r.method("ShowUserAgreeMents", [this] { ShowUserAgreeMents(); });
  r.method("ClearData", [this] { ClearData(); });
  r.method("Return2Login", [this] { Return2Login(); });
  r.method("OnBtnCloseClick", [this] { OnBtnCloseClick(); });
}

void SettingView::bindButtons() {
  if (engine::Slider* s = bgmSlider.get()) s->onValueChanged.addListener([this](float v) { OnBgmVolumeChanged(v); });
  if (engine::Slider* s = effectSlider.get()) s->onValueChanged.addListener([this](float v) { OnEffectVolumeChanged(v); });
  if (engine::Slider* s = dubbingSlider.get())
    s->onValueChanged.addListener([this](float v) { OnDubbingVolumeChanged(v); });
  if (engine::Toggle* t = togBgm.get()) t->onValueChanged.addListener([this](bool on) { OnToggleBgmChanged(on); });
  if (engine::Toggle* t = togEffect.get()) t->onValueChanged.addListener([this](bool on) { OnToggleEffectChanged(on); });
  if (engine::Toggle* t = togDub.get()) t->onValueChanged.addListener([this](bool on) { OnToggleDubbingChanged(on); });
  if (engine::Button* b = btnClose.get()) b->onClick.addListener([this] { OnBtnCloseClick(); });
  if (engine::Button* b = btnMain.get()) b->onClick.addListener([this] { Return2Login(); });
  if (engine::Button* b = btnClearData.get()) b->onClick.addListener([this] { ClearData(); });
  // The lambda makes a virtual call, so a derived settings screen changes the click by overriding
  // the method, without binding again.
  if (engine::Button* b = btnUserAgreeMent.get()) b->onClick.addListener([this] { ShowUserAgreeMents(); });
}

void SettingView::awake() { bindButtons(); }

// Volumes are kept as whole percentages and the sliders run from 0 to 1, so 80 becomes 0.8. The
// toggles mean "sound on", hence the negated mute flags.
void SettingView::onEnable() {
  const SettingData& settings = SaveManager::settingData;
  if (engine::Slider* s = bgmSlider.get()) s->setValue(static_cast<float>(settings.musicVolume) / 100.0f);
  if (engine::Slider* s = effectSlider.get()) s->setValue(static_cast<float>(settings.effectVolume) / 100.0f);
  if (engine::Slider* s = dubbingSlider.get()) s->setValue(static_cast<float>(settings.dubbingVolume) / 100.0f);
  if (engine::Toggle* t = togBgm.get()) t->setIsOn(!settings.musicMute);
  if (engine::Toggle* t = togEffect.get()) t->setIsOn(!settings.effectMute);
  if (engine::Toggle* t = togDub.get()) t->setIsOn(!settings.dubbingMute);
}

void SettingView::InitData(const ViewArgs& data) {
  const bool fromLogin = ViewArgBool(data, 0);
  SetShown(btnMain, !fromLogin);
  SetShown(btnClearData, fromLogin);
  // The two buttons are never shown together, so the clear-data button takes the place of the
  // hidden one. It is moved only when both exist.
  if (fromLogin)
    if (engine::Button* main = btnMain.get())
      if (engine::Button* clear = btnClearData.get()) clear->gameObject()->setWorldPosition(main->gameObject()->worldPosition());
}

const char* SettingView::PanelName() {
  // Without an existing GameSetting the plain screen is chosen; `Existing` avoids creating one
  // just to ask.
  const GameSetting* setting = GameSetting::Existing();
  return setting && setting->IsIos() ? "SettingIOSView" : "SettingView";
}

int SettingView::VolumeOf(float volume) {
  // nearbyint follows the default rounding mode: to nearest, halves to even.
  return static_cast<int>(std::nearbyint(volume * 100.0f));
}

void SettingView::OnBgmVolumeChanged(float volume) {
  SaveManager::settingData.musicVolume = VolumeOf(volume);
  storeInt(SettingData::kMusicVolumeKey, SaveManager::settingData.musicVolume);
  // The bus gets the exact slider value and the settings the rounded one: at 0.804 the sound plays
  // at 0.804, but 80 is stored and the slider reopens at 0.8.
  EventCenter::Emit(CustomType::ChangeBgmVolume, volume);
}

void SettingView::OnEffectVolumeChanged(float volume) {
  SaveManager::settingData.effectVolume = VolumeOf(volume);
  storeInt(SettingData::kEffectVolumeKey, SaveManager::settingData.effectVolume);
  EventCenter::Emit(CustomType::ChangeEffectVolume, volume);
}

void SettingView::OnDubbingVolumeChanged(float volume) {
  SaveManager::settingData.dubbingVolume = VolumeOf(volume);
  storeInt(SettingData::kDubbingVolumeKey, SaveManager::settingData.dubbingVolume);
  EventCenter::Emit(CustomType::ChangeDubbingVolume, volume);
}

void SettingView::OnToggleBgmChanged(bool selected) {
  SaveManager::settingData.musicMute = !selected;
  // The stored number is the toggle's state, the opposite of `musicMute`: switching the music off
  // sets the flag to true, stores 0 and sends true on the bus. Code reading the key has to invert
  // it; the other two toggles work the same way.
  storeInt(SettingData::kMusicMuteKey, selected ? 1 : 0);
  EventCenter::Emit(CustomType::BgmMute, !selected);
}

void SettingView::OnToggleEffectChanged(bool selected) {
  SaveManager::settingData.effectMute = !selected;
  storeInt(SettingData::kEffectMuteKey, selected ? 1 : 0);
  EventCenter::Emit(CustomType::EffectMute, !selected);
}

void SettingView::OnToggleDubbingChanged(bool selected) {
  SaveManager::settingData.dubbingMute = !selected;
  storeInt(SettingData::kDubbingMuteKey, selected ? 1 : 0);
  EventCenter::Emit(CustomType::DubbingMute, !selected);
}

void SettingView::ShowUserAgreeMents() { UIManager::OpenNormalPanel("UseragreementView", UILayer::UITip); }

void SettingView::ClearData() { UIManager::OpenNormalPanel("ClearDataView", UILayer::UITip); }

void SettingView::OnBtnCloseClick() { Hide(); }

// The order matters. Sounds stop first, and the story's routines end before the scenes they work
// on are destroyed. Assets are unloaded once scenes and views have been told to go, and the login
// screen opens last, since `DestroyAllUI` would otherwise take it along.
void SettingView::Return2Login() {
  EventCenter::Emit(CustomType::Stop_Bgm);
  if (StopsDubbing()) EventCenter::Emit(CustomType::Stop_DubSound);
  Hide();
  GameDataManager::Instance()->ClearTempData();
  // `Existing` is used here and for the resources so that leaving the game does not create a
  // manager just to clean it up.
  if (AvgManager* story = AvgManager::Existing()) story->stopAllRoutines();
  UIManager::DestroyAllScenes();
  UIManager::DestroyAllUI();
  if (ResourcesManager* resources = ResourcesManager::Existing()) resources->UnloadUnusedAssets();
  UIManager::OpenNormalPanel("LoginView", UILayer::UIView);
}
