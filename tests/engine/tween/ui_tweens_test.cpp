/*
 * Runs tweens on images, labels, canvas groups and object sizes against a simulated clock. Each
 * test creates its tweens, calls start(), then advances time and compares the component's fields
 * with what the easing should give at that moment. End values are mostly compared exactly, because
 * a finished tween must land on its target and not merely near it. The typing tests also cover
 * killing a tween and destroying its label midway.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "tween_fixture.h"

namespace tweentest {
namespace {

using engine::CanvasGroup;
using engine::Color;
using engine::Image;
using engine::Text;
using namespace engine::tween;
using testing::ElementsAre;

class UiTweenTest : public TweenTest {
 protected:
  // The base fixture is built before these initialisers run, so obj and world are ready for use
  // here.
  Image* image = obj->addComponent<Image>();
  Text* label = world.createObject("label")->addComponent<Text>();
};

TEST_F(UiTweenTest, AlphaTweensChangeOnlyAlphaAndEndExactly) {
  image->color = {0.2f, 0.4f, 0.6f, 0.9f};
  label->color = {1, 0, 0, 0};
  auto* group = world.createObject("group")->addComponent<CanvasGroup>();
  group->alpha = 0.7f;
  alpha(image, 0.1f, 0.5f);
  alpha(label, 1, 0.5f);
  alpha(group, 0.3f, 0.5f);
  start();
  seconds(0.25f);
  EXPECT_GT(image->color.a, 0.1f);
  EXPECT_LT(image->color.a, 0.9f);
  seconds(0.25f);
  // Exact comparison also proves that red, green and blue were left as they were set before the
  // tween.
  EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.1f}));
  EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(group->alpha, 0.3f);
}

TEST_F(UiTweenTest, ColourTweenToBlackCompletesWithItsCallback) {
  image->color = {0.9f, 0.8f, 0.7f, 1};
  bool done = false;
  color(image, {0, 0, 0, 1}, 0.2f).onComplete([&] { done = true; });
  start();
  seconds(0.1f);
  EXPECT_FALSE(done);
  seconds(0.1f);
  EXPECT_TRUE(done);
  EXPECT_EQ(image->color, (Color{0, 0, 0, 1}));
}

TEST_F(UiTweenTest, EndlessYoyoColourChangeRetracesItself) {
  image->color = {1, 1, 1, 1};
  color(image, {1, 0.5f, 0, 1}, 2).ease(Ease::InOutSine).loops(-1, LoopType::Yoyo);
  start();
  seconds(1);
  // Green goes from 1 to 0.5 in 2 seconds, and InOutSine is at one half at half time: 1 - 0.5 *
  // 0.5 = 0.75. At 3 seconds the second loop is at the same point going back, and at 4 it is at
  // the start again.
  EXPECT_NEAR(image->color.g, 0.75f, 1e-4f);
  seconds(2);
  EXPECT_NEAR(image->color.g, 0.75f, 1e-4f) << "half way back";
  seconds(1);
  EXPECT_NEAR(image->color.g, 1.f, 1e-4f);
  EXPECT_NEAR(image->color.b, 1.f, 1e-4f);
}

TEST_F(UiTweenTest, MaterialFloatAndFillAndSize) {
  image->fillAmount = 0;
  obj->transform().sizeDelta = {100, 100};
  materialFloat(image, "_dissolve", 1, 0.5f).ease(Ease::Linear);
  fillAmount(image, 1, 0.5f);
  size(obj, {160, 40}, 0.5f);
  start();
  seconds(0.25f);
  EXPECT_NEAR(image->materialForWriting().getFloat("_dissolve"), 0.5f, 1e-4f);
  seconds(0.25f);
  EXPECT_EQ(image->materialForWriting().getFloat("_dissolve"), 1.f);
  EXPECT_EQ(image->fillAmount, 1.f);
  EXPECT_EQ(obj->transform().sizeDelta, (engine::Vec2{160, 40}));
}

TEST_F(UiTweenTest, TypingARichTextLineShowsWholeTagsOnlyAndEndsWithTheWholeLine) {
  const std::string line = "你看，<color=#ff0000>那把<b>钥匙</b></color>在<size=36>门后</size>。";
  label->text = "old line";
  std::vector<std::string> seen;
  bool done = false;
  typeText(label, line, 1.2f).ease(Ease::Linear).onComplete([&] { done = true; });
  start();
  EXPECT_EQ(label->text, "") << "the first tick clears the label";
  // 72 frames of 1/60 second make up the 1.2 seconds. With 11 visible characters that is about 6.5
  // frames for each, so no step falls between two frames and goes unrecorded.
  for (int f = 0; f < 72; ++f) {
    if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
    frames(1);
  }
  // The loop records before it advances, so the text left by the last frame has to be picked up
  // here.
  if (seen.back() != label->text) seen.push_back(label->text);
  EXPECT_TRUE(done);
  EXPECT_EQ(label->text, line);
  // Twelve visible characters: the empty start, then one more each step, the label's own markup
  // reading agreeing with ours at every step.
  const std::string visible = engine::stripRichText(line);
  // 11 visible characters plus the empty start make 12 different texts, so seen[k] shows k
  // characters.
  ASSERT_EQ(seen.size(), 12u);
  for (size_t k = 0; k < seen.size(); ++k) {
    // Counting UTF-16 units works as a character count here because each visible character of this
    // line takes one unit.
    EXPECT_EQ(engine::utf16Length(engine::stripRichText(seen[k])), k) << seen[k];
    EXPECT_EQ(line.compare(0, seen[k].size(), seen[k]), 0) << seen[k];
    for (size_t p = seen[k].find('<'); p != std::string::npos; p = seen[k].find('<', p + 1))
      EXPECT_NE(seen[k].find('>', p), std::string::npos) << "a cut tag in " << seen[k];
  }
  EXPECT_EQ(seen[4], "你看，<color=#ff0000>那");
  EXPECT_EQ(seen[6], "你看，<color=#ff0000>那把<b>钥");
}

TEST_F(UiTweenTest, KillingATypingTweenWithoutCompletingStopsItMidway) {
  bool done = false;
  TweenHandle typing = typeText(label, "0123456789", 1).ease(Ease::Linear).onComplete([&] { done = true; });
  start();
  seconds(0.45f);
  // 0.45 of 10 characters is 4.5, and only whole characters are shown.
  EXPECT_EQ(label->text, "0123");
  typing.kill(false);
  seconds(1);
  EXPECT_EQ(label->text, "0123");
  EXPECT_FALSE(done);
  // What a dialogue box does on a tap: it writes the whole line itself.
  label->text = "0123456789";
  // Ticking on proves that the killed tween no longer writes to the label and cannot overwrite the
  // full line.
  seconds(0.1f);
  EXPECT_EQ(label->text, "0123456789");
}

TEST_F(UiTweenTest, TypingTwentyCharactersAtATenthOfASecondEachTakesTwoSeconds) {
  bool done = false;
  typeText(label, std::string(20, 'x'), 20 * 0.1f).ease(Ease::Linear).onComplete([&] { done = true; });
  start();
  seconds(1.9f);
  // At 0.1 seconds a character, 1.9 seconds give 19, and the last one arrives together with
  // completion.
  EXPECT_EQ(label->text.size(), 19u);
  EXPECT_FALSE(done);
  seconds(0.1f);
  EXPECT_TRUE(done);
}

TEST_F(UiTweenTest, ScrambledTypingFillsTheRestWithRandomLetters) {
  typeText(label, "abcdefghij", 1, true, true).ease(Ease::Linear);
  start();
  seconds(0.35f);
  // The label has its full length from early on: 3 typed letters and 7 filler ones. The filler is
  // random, so only the first 3 can be compared.
  ASSERT_EQ(label->text.size(), 10u);
  EXPECT_EQ(label->text.substr(0, 3), "abc");
  seconds(0.65f);
  EXPECT_EQ(label->text, "abcdefghij");
}

TEST_F(UiTweenTest, TypingIntoADestroyedLabelStopsSilently) {
  bool done = false;
  typeText(label, "0123456789", 1).onComplete([&] { done = true; });
  start();
  seconds(0.3f);
  label->destroy();
  // This runs well past the tween's 1 second, so a callback that was merely late would show up
  // too.
  seconds(1);
  EXPECT_FALSE(done);
}

}  // namespace
}  // namespace tweentest
