/*
 * Runs the rating dialog on one number, score, which stands for the count of lit stars. awake
 * shows the full-star images up to that number and hooks the star buttons to ToggleStar, which
 * moves score and one image together. Submitting hands score to GameDataManager, shows a toast and
 * hides the view.
 */
#include "ui/views/StarScoringView.h"

#include <any>

#include "core/GameDataManager.h"
#include "engine/platform/log.h"
#include "ui/UIManager.h"
#include "ui/views/ViewParts.h"

void StarScoringView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("btnClose", btnClose);
  r.field("btnSetStar", btnSetStar);
  r.method("SetAppStoreFakeScore", [this] { SetAppStoreFakeScore(); });
  r.method("OnBtnCloseClick", [this] { OnBtnCloseClick(); });
}

void StarScoringView::awake() {
  if (engine::Button* b = btnClose.get()) b->onClick.addListener([this] { OnBtnCloseClick(); });
  if (engine::Button* b = btnSetStar.get()) b->onClick.addListener([this] { SetAppStoreFakeScore(); });
  scoreScene = SetScoreScene::None;
  starObjects.clear();
  for (int i = 1; i <= kStars; ++i) {
    const std::string star = "iconStar/star" + std::to_string(i);
    engine::GameObject* full = gameObject()->find(star + "/star" + std::to_string(i) + "Full");
    if (!full) {
      engine::log::error("StarScoringView: no full-star image for star " + std::to_string(i), gameObject()->path());
      continue;
    }
    SetShown(full, score >= i);
    if (engine::GameObject* button = gameObject()->find(star))
      if (auto* b = button->getComponent<engine::Button>()) {
        // The listener keeps a handle and resolves it at the tap; ToggleStar ignores a null
        // result.
        engine::Handle<engine::GameObject> image = full->handle();
        b->onClick.addListener([this, image] { ToggleStar(image.get()); });
      }
    starObjects.push_back(full->handle());
  }
}

void StarScoringView::InitData(const ViewArgs& data) {
  if (!data.empty())
    if (const SetScoreScene* scene = std::any_cast<SetScoreScene>(&data[0])) {
      scoreScene = *scene;
      return;
    }
  scoreScene = static_cast<SetScoreScene>(ViewArgInt(data, 0));
}

void StarScoringView::ToggleStar(engine::GameObject* fullStar) {
  if (!fullStar) return;
  const int count = static_cast<int>(starObjects.size());
  // The tapped image decides only the direction, while score picks the image that changes. With
  // score 3, a tap on dark star 5 shows starObjects[3], the fourth star, and score becomes 4. The
  // comparisons with count keep the index inside the list when awake skipped a star.
  if (fullStar->activeSelf()) {
    if (score > 0 && score - 1 < count) {
      SetShown(starObjects[score - 1], false);
      --score;
    }
  } else if (score < kStars && score < count) {
    SetShown(starObjects[score], true);
    ++score;
  }
}

int StarScoringView::LitStars() const {
  int lit = 0;
  for (const auto& star : starObjects) lit += IsShown(star.get()) ? 1 : 0;
  return lit;
}

void StarScoringView::SetAppStoreFakeScore() {
  GameDataManager* manager = GameDataManager::Instance();
  // A stored score of 0 or more ends the call here, so it is not overwritten and the view stays
  // open.
  if (manager->GetAppStoreFakeScore() >= 0) return;
  manager->SetAppStoreFakeScore(score);
  UIManager::ShowTip(LanguageText(kThanksTextId));
  Hide();
}

void StarScoringView::OnBtnCloseClick() { Hide(); }
