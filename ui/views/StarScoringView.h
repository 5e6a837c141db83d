#pragma once
// The rating view (template "StarScoringView", argument [SetScoreScene]): one to five stars kept on
// the device under the preference "FAKE_APPSTORE_SCORE"; nothing is sent anywhere. No part of the
// game opens it yet.
//
// A tap on any star moves the top of the row by one: on a lit star the highest lit star goes out, on
// a dark star the lowest dark star lights (so with five lit, tapping star 3 leaves four lit).
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

// Where the rating view was opened from; stored, not used.
enum class SetScoreScene : int32_t { None = 0, Login = 1, ChapterEnd = 2 };

class StarScoringView : public ViewBase {
 public:
  engine::Handle<engine::Button> btnClose;
  engine::Handle<engine::Button> btnSetStar;  // submits the rating
  int score = 5;
  std::vector<engine::Handle<engine::GameObject>> starObjects;  // the five full-star images
  SetScoreScene scoreScene = SetScoreScene::None;

  static constexpr int kStars = 5;
  static constexpr int kThanksTextId = 29939;

  void InitData(const ViewArgs& data) override;
  void ToggleStar(engine::GameObject* fullStar);
  void SetAppStoreFakeScore();
  void OnBtnCloseClick();
  int LitStars() const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
};
