#pragma once
// The SDK's start-up entry, placed in the game's scene: installs the default answer handlers
// (login, logout, SDK initialisation, account switch) and asks for the splash advert at launch when
// no account is logged in. The first one survives scene loads; a later one destroys its object
// (after installing the same handlers).
//
// Its login-success handler submits a sample role record (request 39); the login screen replaces
// the login handlers with its own when it starts the login.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace OshSDK {

class FirstIn : public engine::Component {
 public:
  static FirstIn* Instance() { return instance_.get(); }
  static void SetInstance(FirstIn* entry) { instance_ = entry ? entry->handleAs<FirstIn>() : engine::Handle<FirstIn>(); }

  void Init();
  // The role record the login-success handler submits.
  static void SubmitSampleRole();

 protected:
  void awake() override;

 private:
  static inline engine::Handle<FirstIn> instance_;
};

}  // namespace OshSDK
