#pragma once
// A two-sided photo: the "paper" rows of the scene give the front (type 0) and the back (type not
// 0), each an object at the row's path with a button and an image, plus the turn button
// "btn_cricle". A tap flips it over 0.5 s (cross-fading the two images); taps meanwhile, on any of
// the three buttons, are ignored. The check button follows the side shown.
#include <optional>

#include "core/records/PaperData.h"
#include "engine/core/handle.h"
#include "story/scenes/NearScene.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

enum class PaperSide { Front = 0, Back = 1 };

class PhotoScene : public NearScene {
 public:
  std::optional<PaperData> frontData;
  std::optional<PaperData> backData;
  engine::Handle<engine::GameObject> front;
  engine::Handle<engine::GameObject> back;
  engine::Handle<engine::Button> btnFront;
  engine::Handle<engine::Button> btnBack;
  engine::Handle<engine::Image> imgFront;
  engine::Handle<engine::Image> imgBack;
  engine::Handle<engine::Button> btnCircle;
  PaperSide currentSide = PaperSide::Front;
  bool canCircle = true;

  void Init(int sceneId) override;
  void InitPaper(int sceneId);
  void ShowPapaer(PaperSide side);
  void OpenBack();
  void OpenFront();
  void CirclePhoto();
  void CheckPaper();

  void OnShow() override;
  void OnHide() override;

  void reflect(engine::Reflector&) {}

 protected:
  void awake() override;
  void start() override;
  void onDisable() override;

 private:
  void Refresh();
  void Disable();
  void Subscribe();
  void Unsubscribe();
  const PaperData* dataOf(PaperSide side) const;
  bool subscribed_ = false;
  bool paperRead_ = false;
};
