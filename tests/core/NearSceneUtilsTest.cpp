/*
 * Checks how near scene panels are shown and hidden, and how a graphic's alpha is set or faded.
 * Hiding leaves the panel active and works through its canvas group and sorting order, then tells
 * the near scene component on it; showing reverses this on the same components. Fades are tweens
 * moved on by world frames, so a test has to run frames before it looks at the colour.
 */
#include <gtest/gtest.h>

#include "core/Extension.h"
#include "core/INearScene.h"
#include "core/Utils.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

// Records the callbacks in order, standing in for a real near scene.
class FakeNear : public engine::Component, public INearScene {
 public:
  std::vector<std::string> calls;
  void OnShow() override { calls.push_back("show"); }
  void OnHide() override { calls.push_back("hide"); }
};

TEST(NearSceneVisibility, HideKeepsThePanelActiveButInvisibleAndClickThrough) {
  engine::World world;
  engine::GameObject* panel = world.createObject("Near450");
  auto* near = panel->addComponent<FakeNear>();

  Utils::HideNearScene(panel);
  auto* group = panel->getComponent<engine::CanvasGroup>();
  auto* sorting = panel->getComponent<engine::SortingGroup>();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(sorting, nullptr);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  // Order -50 puts the hidden panel behind; showing sets 1.
  EXPECT_EQ(sorting->sortingOrder, -50);
  EXPECT_TRUE(panel->activeSelf());

  Utils::ShowNearScene(panel);
  EXPECT_EQ(panel->getComponents<engine::CanvasGroup>().size(), 1u);  // reused, not added again
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_EQ(sorting->sortingOrder, 1);
  EXPECT_EQ(near->calls, (std::vector<std::string>{"hide", "show"}));
}

TEST(NearSceneVisibility, APanelWithoutANearSceneIsAnErrorAndStaysUntouched) {
  engine::World world;
  engine::GameObject* panel = world.createObject("Plain");
  EXPECT_THROW(Utils::ShowNearScene(panel), MissingComponentError);
  EXPECT_THROW(Utils::HideNearScene(panel), MissingComponentError);
  // The near scene is looked for before anything is added, so a failed call leaves no canvas group
  // behind.
  EXPECT_EQ(panel->getComponent<engine::CanvasGroup>(), nullptr);
  EXPECT_THROW(Utils::ShowNearScene(nullptr), MissingComponentError);
}

TEST(GraphicAlpha, SetAlphaKeepsTheColour) {
  engine::World world;
  auto* img = world.createObject("img")->addComponent<engine::Image>();
  img->color = {0.2f, 0.3f, 0.4f, 1};
  Extension::SetAlpha(img, 0.25f);
  EXPECT_EQ(img->color, (engine::Color{0.2f, 0.3f, 0.4f, 0.25f}));
}

TEST(GraphicAlpha, DoAlphaFadesToTheAlphaOverTheDuration) {
  engine::World world;
  auto* img = world.createObject("img")->addComponent<engine::Image>();
  img->color = {0.2f, 0.3f, 0.4f, 1};
  auto tween = Extension::DoAlpha(img, 0, 0.5f);
  EXPECT_TRUE(tween.isActive());
  // Ten frames fall inside the half second, so alpha is strictly between the ends; forty in all
  // are past it.
  world.runFrames(10);
  EXPECT_GT(img->color.a, 0.0f);
  EXPECT_LT(img->color.a, 1.0f);
  world.runFrames(30);
  EXPECT_EQ(img->color, (engine::Color{0.2f, 0.3f, 0.4f, 0}));

  // A tween whose graphic goes away stops without touching it.
  auto* other = world.createObject("other")->addComponent<engine::Image>();
  auto orphan = Extension::DoAlpha(other, 0, 1);
  // Destroyed early in a one second fade, so the tween ends because its target is gone, not
  // because its time is up.
  other->gameObject()->destroy();
  world.runFrames(5);
  EXPECT_FALSE(orphan.isActive());
}

}  // namespace
