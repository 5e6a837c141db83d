#pragma once
// The first screen (template "PreLoginView", layer UIView, no arguments). It asks the game server for
// the app-version document on its first frame, measures how long the player stays on it and plays
// the "huilaoye" loop while shown. Its button leaves it for the login screen:
//
//   next -> (OshSDK) analytics ndo_leaveprelogin with the stay in seconds ("2.5"),
//           destroy "PreLoginView", open "LoginView" on UIView
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class PreLoginView : public ViewBase {
 public:
  engine::Handle<engine::Button> btnNext;  // set in the template
  float stayTime = 0;                      // seconds on the screen while shown

  static constexpr const char* kLoopSound = "huilaoye";

  void OnBtnNextClicked();
  // The stay in seconds with one decimal ("2.5").
  static std::string FormatStayTime(float seconds);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool bound_ = false;
};
