#pragma once
// The settings (template "SettingView", layer UITip, argument [bool opened from the login screen]):
// music, effect and dubbing volume and mute, the user agreement, clearing the save (login screen
// only) and the way back to the login screen (game only; both buttons share one place).
//
// A volume slider at v (0..1) stores round(v × 100) (halves to even) under its preference key and
// emits ChangeBgmVolume / ChangeEffectVolume / ChangeDubbingVolume (51..53) with v; a toggle stores
// 1 (sounds) or 0 (muted) and emits BgmMute / EffectMute / DubbingMute (54..56) with the mute flag.
// Each time the view is shown the controls take the values of SaveManager::settingData.
//
// This is the Android form; SettingIOSView (the Ios channel's form) opens web pages instead of the
// agreement view.
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class SettingView : public ViewBase {
 public:
  engine::Handle<engine::Button> btnClose;
  engine::Handle<engine::Slider> bgmSlider;
  engine::Handle<engine::Slider> effectSlider;
  engine::Handle<engine::Slider> dubbingSlider;
  engine::Handle<engine::Toggle> togBgm;
  engine::Handle<engine::Toggle> togEffect;
  engine::Handle<engine::Toggle> togDub;
  engine::Handle<engine::Button> btnMain;       // back to the login screen
  engine::Handle<engine::Button> btnClearData;  // opens the clear-data confirmation
  engine::Handle<engine::Button> btnUserAgreeMent;

  void InitData(const ViewArgs& data) override;

  void OnBgmVolumeChanged(float volume);
  void OnEffectVolumeChanged(float volume);
  void OnDubbingVolumeChanged(float volume);
  void OnToggleBgmChanged(bool selected);
  void OnToggleEffectChanged(bool selected);
  void OnToggleDubbingChanged(bool selected);

  virtual void ShowUserAgreeMents();
  void ClearData();
  void Return2Login();
  void OnBtnCloseClick();

  // The settings template of the build's channel: "SettingIOSView" on Ios, else "SettingView".
  static const char* PanelName();

  // round(v × 100), halves to the even neighbour (0.125 -> 12, 0.875 -> 88).
  static int VolumeOf(float volume);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onEnable() override;
  // Whether the way back to the login screen also stops the dubbing.
  virtual bool StopsDubbing() const { return true; }
  void bindButtons();
};
