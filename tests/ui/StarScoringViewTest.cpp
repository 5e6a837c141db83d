// The rating view: moving the top of the star row, and submitting the rating to the preferences.
#include <gtest/gtest.h>

#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/StarScoringView.h"

namespace {

using test::ViewsTest;

class Rating : public ViewsTest {
 protected:
  engine::GameObject* open() {
    return UIManager::OpenNormalPanel("StarScoringView", UILayer::UITip, {SetScoreScene::ChapterEnd});
  }
  StarScoringView* rating() { return view("StarScoringView")->getComponent<StarScoringView>(); }
  void tapStar(int i) { tapPart(view("StarScoringView"), "iconStar/star" + std::to_string(i)); }
  // Lit stars as a row of 1 and 0, star 1 first.
  std::string row() {
    std::string s;
    for (int i = 1; i <= 5; ++i)
      s += shown(view("StarScoringView"), "iconStar/star" + std::to_string(i) + "/star" + std::to_string(i) + "Full") ? "1" : "0";
    return s;
  }
};

TEST_F(Rating, TappingMovesTheTopOfTheRowByOne) {
  open();
  EXPECT_EQ(rating()->scoreScene, SetScoreScene::ChapterEnd);
  EXPECT_EQ(row(), "11111");
  tapStar(3);  // a lit star: the highest lit one goes out
  EXPECT_EQ(row(), "11110");
  EXPECT_EQ(rating()->score, 4);
  tapStar(1);
  tapStar(2);
  EXPECT_EQ(row(), "11000");
  tapStar(5);  // a dark star: the lowest dark one lights
  EXPECT_EQ(row(), "11100");
  EXPECT_EQ(rating()->score, 3);
}

TEST_F(Rating, WithNoStarLitADarkStarLightsTheFirst) {
  open();
  for (int i = 0; i < 5; ++i) tapStar(1);
  EXPECT_EQ(row(), "00000");
  tapStar(1);  // star 1 was lit and went out first; now it is dark
  EXPECT_EQ(row(), "10000");
  tapStar(4);
  EXPECT_EQ(row(), "11000");
}

TEST_F(Rating, SubmittingStoresTheScoreEveryTime) {
  open();
  tapStar(5);
  tapPart(view("StarScoringView"), "bg/btnSetStar");
  EXPECT_EQ(prefs.saved().at("FAKE_APPSTORE_SCORE"), engine::Preferences::Value(4));
  EXPECT_EQ(toast(), "T29939");
  EXPECT_FALSE(view("StarScoringView")->activeSelf());

  open();
  tapStar(4);
  tapPart(view("StarScoringView"), "bg/btnSetStar");
  EXPECT_EQ(prefs.getInt("FAKE_APPSTORE_SCORE"), 3);
}

}  // namespace
