// The rules panel: one panel for every opener, text replaced on each opening, closing only hides it.
#include <gtest/gtest.h>

#include "core/records/LanguageData.h"
#include "support/game/UiTestEnv.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/views/GameRuleView.h"

namespace {

class RulesView : public test::UiTestEnv {
 protected:
  RulesView() {
    loadTables();
    root = makeInterfaceRoot();
  }
  // Makes the row by hand, so the panel gets its text straight from the argument and no language
  // table entry is needed. Only the index and the Chinese text are filled in.
  static LanguageData row(int id, const std::string& cn) {
    LanguageData r;
    r.index = id;
    r.cn = cn;
    return r;
  }
  UIContent* root = nullptr;
};

TEST_F(RulesView, ASecondPuzzlesRulesReplaceTheTextInTheSamePanel) {
  engine::GameObject* first = UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {row(1, "转动圆环")});
  // Fetched once and read again after the second opening: the new text showing up through this
  // same pointer proves that the component was reused along with its panel.
  auto* view = first->getComponent<GameRuleView>();
  EXPECT_EQ(view->rule->text, "转动圆环");
  EXPECT_EQ(first->parent(), root->ui_tip.get());
  EXPECT_EQ(view->rule->gameObject(), first->find("ScrollView/Viewport/Content/rule"));

  engine::GameObject* second = UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {row(2, "按顺序敲钟")});
  EXPECT_EQ(second, first);
  EXPECT_EQ(view->rule->text, "按顺序敲钟");
}

TEST_F(RulesView, CloseOnlyHidesThePanel) {
  engine::GameObject* panel = UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {row(1, "规则")});
  tick();
  tapOn(*panel->find("CloseBtn"));
  EXPECT_FALSE(panel->activeSelf());
  // Still registered after closing, which is why the next opening can show this same object with
  // other text.
  EXPECT_EQ(UIManager::GetNormalPanel("GameRuleView"), panel);
  UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {row(3, "又一条")});
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(panel->getComponent<GameRuleView>()->rule->text, "又一条");
}

// The view takes the row itself and does not look up a number, so 29950 is refused just like an
// empty argument list.
TEST_F(RulesView, TheArgumentMustBeALanguageRow) {
  EXPECT_THROW(UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {29950}), ViewArgError);
  EXPECT_THROW(UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {}), ViewArgError);
}

}  // namespace
