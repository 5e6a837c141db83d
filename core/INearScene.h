#pragma once
// What Utils::ShowNearScene / HideNearScene need of a near-scene panel's component: its show and
// hide steps. The story's NearScene implements it (its subclasses override the two steps).
class INearScene {
 public:
  virtual ~INearScene() = default;
  virtual void OnShow() = 0;
  virtual void OnHide() = 0;
};
