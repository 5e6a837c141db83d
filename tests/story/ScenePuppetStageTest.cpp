// The shadow-puppet stage, driven by real pointer presses, moves and releases through the UI
// event system and by trigger contacts of the 2D physics: drops on the right and wrong targets, the
// weapon gate, the leave actions during a drag, and the pour that holds every other action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "story/AvgManager.h"
#include "story/scenes/PiYingInteract.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/MyButton.h"

namespace {

using Lines = std::vector<std::string>;

class PuppetStage : public test::StoryTestEnv {
 protected:
  PuppetStage() {
    std::string rows = "[";
    for (int id : {1012, 1013, 1014, 1018, 1019}) {
      if (rows.size() > 1) rows += ",";
      rows += R"({"index":)" + std::to_string(id) + R"(,"function":106,"audio1":"p)" + std::to_string(id) + R"("})";
    }
    table("SI-Function", rows + "]");
    table("language", R"([{"index":20181,"cn":"还不能给他"}])");
    loadTables();
    addStoryViews();
    TaskManager::Instance();
    TipsManager::Instance();
    SaveManager::currentData.chapterId = 2;
    engine::installUi(world());
    world().system<engine::Physics2D>();

    stage = world().createObject("stage");
    stage->setActive(false);
    stage->addComponent<engine::Canvas>();
    stage->addComponent<engine::GraphicRaycaster>();
    // Targets first, so the items draw (and take the pointer) above them.
    target("cupPoison", {300, 300});
    target("char_wuKong", {300, -300});
    target("char_rongLian", {-300, -300});
    target("mountain", {0, 600});
    target("river", {0, -700});
    realWeapon = stage->createChild("realWeapon");
    realWeapon->setActive(false);
    for (auto [name, at] : std::vector<std::pair<std::string, engine::Vec2>>{
             {"medicine", {-300, 300}}, {"weapon_stick", {-300, 0}}, {"cup", {300, 0}}, {"stone", {0, 600}},
             {"pigCageBtn", {0, -700}}})
      item(name, at);
    stage->findChild("cup")->createChild("wine")->addComponent<engine::Image>();
    puppets = stage->addComponent<PiYingInteract>();
    for (const char* name : {"medicine", "weapon_stick", "cup", "stone", "pigCageBtn"})
      puppets->itemLists.push_back(stage->findChild(name)->getComponent<MyButton>()->handleAs<MyButton>());
    puppets->realWeapon = realWeapon->handle();
    stage->setActive(true);
    runFor(0.2);  // the stone starts in the mountain and the cage in the river
    trace.clear();
  }

  void target(const std::string& name, engine::Vec2 at) {
    engine::GameObject* o = stage->createChild(name);
    o->transform().localPosition = {at.x, at.y, 0};
    o->transform().sizeDelta = {200, 200};
    o->addComponent<engine::Image>()->raycastTarget = false;
    auto* zone = o->addComponent<engine::BoxCollider2D>();
    zone->setSize({200, 200});
    zone->setTrigger(true);
    o->addComponent<PiYingTrigger>();
  }
  void item(const std::string& name, engine::Vec2 at) {
    engine::GameObject* o = stage->createChild(name);
    o->transform().localPosition = {at.x, at.y, 0};
    o->transform().sizeDelta = {100, 100};
    o->addComponent<engine::Image>();
    o->addComponent<MyButton>();
    o->addComponent<engine::BoxCollider2D>()->setSize({100, 100});
  }
  engine::GameObject* find(const std::string& name) { return stage->findChild(name); }
  static engine::Vec2 screenOf(engine::Vec2 local) { return {540 + local.x, 960 + local.y}; }
  engine::Input& input() { return world().system<engine::Input>(); }

  void press(const std::string& name) {
    engine::Vec3 p = find(name)->transform().localPosition;
    pointer_ = {p.x, p.y};
    input().injectPointerDown(screenOf(pointer_));
    tick();
  }
  // Drags to `to` in a few steps, a frame each, then lets the physics see where it ended.
  void dragTo(engine::Vec2 to) {
    for (int i = 1; i <= 4; ++i) {
      engine::Vec2 p{pointer_.x + (to.x - pointer_.x) * i / 4.0f, pointer_.y + (to.y - pointer_.y) * i / 4.0f};
      input().injectPointerMove(screenOf(p));
      tick();
    }
    pointer_ = to;
    tick();
    tick();
  }
  void release() {
    input().injectPointerUp(screenOf(pointer_));
    tick();
  }
  engine::Vec3 at(const std::string& name) { return find(name)->transform().localPosition; }
  bool collidersOn(const std::string& name) { return find(name)->getComponent<engine::BoxCollider2D>()->enabled(); }
  Lines outcomes() const { return trace.lines({CustomType::Finish_Tip, CustomType::Play_EffectSound}); }

  engine::GameObject* stage = nullptr;
  engine::GameObject* realWeapon = nullptr;
  PiYingInteract* puppets = nullptr;
  test::EventTrace trace;

 private:
  engine::Vec2 pointer_;
};

TEST_F(PuppetStage, ADropOnNoTargetOrTheWrongOneGoesBack) {
  press("medicine");
  EXPECT_TRUE(puppets->bDrag);
  EXPECT_EQ(puppets->selectItem.get(), find("medicine"));
  dragTo({0, 100});
  EXPECT_NEAR(at("medicine").x, 0, 1e-3) << "the item follows the pointer";
  release();
  EXPECT_EQ(at("medicine"), (engine::Vec3{-300, 300, 0}));
  EXPECT_FALSE(puppets->bDrag);

  press("medicine");
  dragTo({300, -300});  // the monkey king does not take medicine
  release();
  EXPECT_EQ(at("medicine"), (engine::Vec3{-300, 300, 0}));

  press("medicine");
  dragTo({300, 300});
  dragTo({100, 100});  // over the cup and out again before the release
  release();
  EXPECT_EQ(at("medicine"), (engine::Vec3{-300, 300, 0}));
  EXPECT_TRUE(outcomes().empty());
}

TEST_F(PuppetStage, TheWeaponIsRefusedBeforeItsTaskAndHandedOverAfter) {
  press("weapon_stick");
  dragTo({300, -300});
  release();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "还不能给他");
  EXPECT_EQ(at("weapon_stick"), (engine::Vec3{-300, 0, 0}));
  EXPECT_TRUE(find("weapon_stick")->activeSelf());
  EXPECT_TRUE(collidersOn("weapon_stick")) << "refused before anything changed";
  EXPECT_TRUE(collidersOn("char_wuKong"));
  EXPECT_FALSE(puppets->bTrigger);
  EXPECT_TRUE(outcomes().empty());

  SaveManager::currentData.FinishTask(PiYingInteract::kWeaponTask);
  press("weapon_stick");
  dragTo({300, -300});
  release();
  EXPECT_EQ(outcomes(), (Lines{"Finish_Tip 212", "Play_EffectSound \"p1013\""}));
  EXPECT_FALSE(find("weapon_stick")->activeSelf());
  EXPECT_TRUE(realWeapon->activeSelf());
  EXPECT_FALSE(collidersOn("char_wuKong"));
}

TEST_F(PuppetStage, DraggingTheStoneOutActsDuringTheDragOnce) {
  press("stone");
  dragTo({0, 300});
  EXPECT_EQ(outcomes(), (Lines{"Finish_Tip 217", "Play_EffectSound \"p1018\""})) << "before any release";
  EXPECT_FALSE(find("stone")->activeSelf());
  EXPECT_FALSE(collidersOn("mountain"));
  EXPECT_FALSE(puppets->bDrag);
  runFor(1.0);
  release();
  runFor(0.5);
  EXPECT_EQ(trace.count(CustomType::Finish_Tip), 1u) << "switching the colliders off reports no second exit";
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 1u);

  press("pigCageBtn");
  dragTo({0, -300});
  EXPECT_EQ(find("pigCageBtn")->getComponent<engine::Image>()->color.a, 0);
  runFor(0.5);
  EXPECT_EQ(trace.lines({CustomType::Finish_Tip}), (Lines{"Finish_Tip 217", "Finish_Tip 218"}));
}

TEST_F(PuppetStage, ThePourHoldsEveryOtherActionUntilItsColourChangeEnds) {
  world().time().setFrameRate(60);  // quick enough to drop a second item within the pour's 0.2 s
  press("medicine");
  dragTo({300, 300});
  release();
  const double poured = now();
  EXPECT_FALSE(find("medicine")->activeSelf());
  EXPECT_TRUE(puppets->bTrigger);
  EXPECT_TRUE(outcomes().empty()) << "the hint and the story wait for the colour";

  // Meanwhile the cup is given to the girl: the action does nothing and the drag goes on.
  press("cup");
  dragTo({-300, -300});
  release();
  ASSERT_LT(now() - poured, 0.2) << "the second drop must land while the colour still changes";
  EXPECT_TRUE(puppets->bDrag);
  EXPECT_EQ(find("cup")->findChild("wine")->getComponent<engine::Image>()->color.a, 1);
  runFor(0.3);
  EXPECT_EQ(outcomes(), (Lines{"Finish_Tip 211", "Play_EffectSound \"p1012\""}));
  engine::Color black = find("cupPoison")->getComponent<engine::Image>()->color;
  EXPECT_NEAR(black.r + black.g + black.b, 0, 1e-4);
  EXPECT_FALSE(puppets->bTrigger);

  // The next release (a press on the cup where it now hangs, and up) finds no pair pending any more:
  // the refused drop used it up, so the cup is put back where that press picked it up, unfed.
  press("cup");
  release();
  EXPECT_FALSE(puppets->bDrag);
  EXPECT_EQ(at("cup"), (engine::Vec3{-300, -300, 0}));
  EXPECT_EQ(trace.count(CustomType::Finish_Tip), 1u);

  // Taken out and brought back, it is given as usual.
  press("cup");
  dragTo({0, -50});
  dragTo({-300, -300});
  release();
  EXPECT_EQ(find("cup")->findChild("wine")->getComponent<engine::Image>()->color.a, 0);
  runFor(0.3);
  EXPECT_EQ(trace.lines({CustomType::Finish_Tip}), (Lines{"Finish_Tip 211", "Finish_Tip 213"}));
}

}  // namespace
