#pragma once
// A sheet of paper: its first "paper" row gives the text behind the check button. A scene without
// "paper" rows is never set up (no check button, no scene items).
#include <optional>

#include "core/records/PaperData.h"
#include "story/scenes/NearScene.h"

class PaperScene : public NearScene {
 public:
  std::optional<PaperData> paperData;

  void Init(int sceneId) override;
  void CheckPaper();

  void OnShow() override;
  void OnHide() override;

  void reflect(engine::Reflector&) {}

 protected:
  void awake() override;
  void start() override;
  void onDisable() override;

 private:
  void Subscribe();
  void Unsubscribe();
  bool subscribed_ = false;
  bool rowsRead_ = false;
};
