// The task and hint services: recording, the task-bound fades of the scene in front with the fade
// mask around them, the scenes a task destroys (and in which order), cancelling, and hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/ui/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/NearScene.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/UIManager.h"

namespace {

using Lines = std::vector<std::string>;

// Shared setup for the task and hint tests: a small scene table, three open panels, and a trace of
// the events sent. The panel pointers and `tasks` stay null until a test calls setUp().
class Tasks : public test::StoryTestEnv {
 protected:
  // `sceneItems` is the JSON of the SceneItem table, which binds items to tasks. Tables are loaded
  // before the managers are fetched and the panels are built. Scene 301 is made the current one,
  // so the hall and its child, the desk (30101), count as in front and the yard (302) does not.
  void setUp(const std::string& sceneItems) {
    table("Scene", R"([{"index":301,"path":"Hall","type":0,"parent":0},
                       {"index":30101,"path":"Desk","type":1,"parent":301},
                       {"index":302,"path":"Yard","type":0,"parent":0},
                       {"index":510,"path":"Attic","type":0,"parent":0,"destory":"77"}])");
    table("SceneItem", sceneItems);
    loadTables();
    tasks = TaskManager::Instance();
    TipsManager::Instance();
    SaveManager::currentData.chapterId = 2;
    AvgManager::Instance()->currentSceneId = 301;
    hall = addRootPanel<GameScene>(301);
    desk = addChildPanel<NearScene>(30101);
    yard = addRootPanel<GameScene>(302);
  }
  // A scene item object with a picture, a flat image and a button, initially as given.
  engine::GameObject* item(engine::GameObject* panel, const std::string& name, bool active) {
    // The child image has no sprite on purpose: tests use it to check that a fade touches only
    // images that have a picture.
    engine::GameObject* o = panel->createChild(name);
    auto* image = o->addComponent<engine::Image>();
    image->sprite = std::make_shared<engine::Sprite>(
        "pic", std::make_shared<engine::Texture>("pic", 1, 1, std::vector<uint8_t>(4, 255)));
    o->createChild("flat")->addComponent<engine::Image>();
    o->addComponent<engine::Button>();
    o->setActive(active);
    return o;
  }
  static float alphaOf(engine::GameObject* o) { return o->getComponent<engine::Image>()->color.a; }
  static bool interactable(engine::GameObject* o) { return o->getComponent<engine::Button>()->interactable; }
  // Also called for the desk, whose panel was made with NearScene, so looking up GameScene has to
  // find that component too.
  void init(engine::GameObject* panel, int id) { panel->getComponent<GameScene>()->Init(id); }

  TaskManager* tasks = nullptr;
  engine::GameObject* hall = nullptr;
  engine::GameObject* desk = nullptr;
  engine::GameObject* yard = nullptr;
  test::EventTrace trace;
};

TEST_F(Tasks, AnItemHiddenByTheShowPassFadesInWhenItsTaskFinishes) {
  // The item starts disabled, task 20 shows it over 1.0 s, and -1 means no task hides it.
  setUp(R"([{"index":1,"scene":30101,"path":"key","enable":0,"task1":20,"time1":1.0,"task2":-1}])");
  engine::GameObject* key = item(desk, "key", true);
  // Switched off beforehand, so the later check proves that finishing the task turned the button
  // on.
  key->getComponent<engine::Button>()->interactable = false;
  init(desk, 30101);  // task 20 not done: hidden
  ASSERT_FALSE(key->activeSelf());

  EventCenter::Emit(CustomType::Finish_Task, 20);
  EXPECT_TRUE(key->activeSelf());
  EXPECT_TRUE(interactable(key));
  EXPECT_EQ(alphaOf(key), 0) << "activated first, so its pictures are found and start clear";
  // Halfway through the 1.0 s fade; the wide bounds leave room for frame steps.
  runFor(0.5);
  EXPECT_GT(alphaOf(key), 0.3f);
  EXPECT_LT(alphaOf(key), 1.0f);
  // 1.1 s in total, just past the end of the fade.
  runFor(0.6);
  EXPECT_NEAR(alphaOf(key), 1, 1e-4);
  EXPECT_EQ(key->findChild("flat")->getComponent<engine::Image>()->color.a, 1) << "an image without a picture is left alone";
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(20));
}

TEST_F(Tasks, AnItemFadesOutThenGoesAndItsButtonStopsAtOnce) {
  // Here task1 is -1 and task2 is 21, so the item can only go away, over 0.5 s.
  setUp(R"([{"index":1,"scene":301,"path":"vase","enable":3,"task1":-1,"task2":21,"time2":0.5}])");
  engine::GameObject* vase = item(hall, "vase", true);
  init(hall, 301);
  // The plural event carries a list, and a list of one must behave like a single finish.
  EventCenter::Emit(CustomType::Finish_Tasks, IntList{{21}});
  EXPECT_FALSE(interactable(vase));
  EXPECT_TRUE(vase->activeSelf());
  // 0.3 s is inside the 0.5 s fade, so the object must still be active; the next 0.3 s passes its
  // end and deactivates it.
  runFor(0.3);
  EXPECT_TRUE(vase->activeSelf());
  runFor(0.3);
  EXPECT_FALSE(vase->activeSelf());
  EXPECT_NEAR(alphaOf(vase), 0, 1e-4);
}

TEST_F(Tasks, TheFadeMaskDropsWithTheLongestFade) {
  // Task 30 shows `a` in 0.5 s and hides `b` in 1.5 s, both in front. It also binds `c` with 3 s,
  // but in the yard, so the mask should last 1.5 s and not 3.
  setUp(R"([{"index":1,"scene":301,"path":"a","enable":3,"task1":30,"time1":0.5,"task2":-1},
            {"index":2,"scene":30101,"path":"b","enable":3,"task1":-1,"task2":30,"time2":1.5},
            {"index":3,"scene":302,"path":"c","enable":0,"task1":30,"time1":3,"task2":-1}])");
  item(hall, "a", false);
  item(desk, "b", true);
  engine::GameObject* c = item(yard, "c", false);
  init(hall, 301);
  init(desk, 30101);
  init(yard, 302);
  // Forces the starting state whatever Init did, so an active `c` later could only come from the
  // task.
  c->setActive(false);
  // Drops the events of the setup, so the exact list below holds only what this finish sent.
  trace.clear();
  EventCenter::Emit(CustomType::Finish_Task, 30);
  runFor(2.0);
  const auto masks = trace.lines({CustomType::ShowFadeMask});
  EXPECT_EQ(masks, (Lines{"ShowFadeMask true", "ShowFadeMask true", "ShowFadeMask false"}));
  // The single `false` comes 1.5 s after the first `true`, the length of the longer fade in front;
  // 0.11 s allows for frame steps.
  EXPECT_NEAR(trace.last(CustomType::ShowFadeMask)->time, trace.first(CustomType::ShowFadeMask)->time + 1.5, 0.11);
  EXPECT_FALSE(c->activeSelf()) << "an item of a scene not in front is left for its next Init";

  trace.clear();
  const double start = now();
  // With nothing to fade, the mask is still told to drop, at once and without a `true` before it.
  EventCenter::Emit(CustomType::Finish_Task, 31);  // no bindings
  runFor(0.1);
  EXPECT_EQ(trace.lines({CustomType::ShowFadeMask}), (Lines{"ShowFadeMask false"}));
  EXPECT_NEAR(trace.first(CustomType::ShowFadeMask)->time, start, 0.11);
}

TEST_F(Tasks, FinishTaskDestroysScenesBeforeFadingAndFinishTasksAfter) {
  // The attic row lists 77 in its `destory` column, so finishing task 77 destroys that scene. The
  // item bound to the same task gives a fade, which makes the mask event fire at a moment the test
  // can probe.
  setUp(R"([{"index":1,"scene":301,"path":"a","enable":3,"task1":77,"time1":0.5,"task2":-1}])");
  item(hall, "a", false);
  init(hall, 301);
  engine::GameObject* attic = addRootPanel<GameScene>(510);
  // Only an inactive scene is destroyed; the last part of this test shows that an active one is
  // kept.
  attic->setActive(false);
  std::vector<bool> atticRegisteredAtMask;
  EventCenter::AddEventListener(CustomType::ShowFadeMask,
                                EventCenter::Action<bool>(ListenerOwner(), OperationKey::named("probe"), [&](bool on) {
                                  // Notes, as the mask goes up, whether the attic is still
                                  // registered. Events with `false` are ignored because they mark
                                  // the end of a fade, not its start.
                                  if (on) atticRegisteredAtMask.push_back(UIManager::scenePanels.count(510) != 0);
                                }));

  EventCenter::Emit(CustomType::Finish_Task, 77);
  tick();
  // `false`: the single event had already removed the attic when the fade began.
  EXPECT_EQ(atticRegisteredAtMask, (std::vector<bool>{false}));
  EXPECT_EQ(UIManager::GetScenePanel(510), nullptr);

  attic = addRootPanel<GameScene>(510);
  attic->setActive(false);
  EventCenter::Emit(CustomType::Finish_Tasks, IntList{{77}});
  tick();
  // The added `true` shows the other order: the list event starts the fade first and removes the
  // attic afterwards. Code that relies on either order would break if the two were merged.
  EXPECT_EQ(atticRegisteredAtMask, (std::vector<bool>{false, true}));
  EXPECT_EQ(UIManager::GetScenePanel(510), nullptr);

  engine::GameObject* open = addRootPanel<GameScene>(510);  // active: kept
  EventCenter::Emit(CustomType::Finish_Task, 77);
  tick();
  EXPECT_EQ(UIManager::GetScenePanel(510), open);
}

TEST_F(Tasks, FinishingTwiceRecordsOnceButFadesAgainAndCancellingFadesNothing) {
  setUp(R"([{"index":1,"scene":301,"path":"a","enable":3,"task1":40,"time1":0.2,"task2":-1}])");
  engine::GameObject* a = item(hall, "a", true);
  init(hall, 301);
  EventCenter::Emit(CustomType::Finish_Task, 40);
  runFor(0.5);
  // Task 40 is already recorded, so this finish must not add it again, yet its fade must restart
  // from clear.
  EventCenter::Emit(CustomType::Finish_Tasks, IntList{{40}});
  EXPECT_EQ(alphaOf(a), 0) << "the fade plays again";
  runFor(0.5);
  EXPECT_EQ(GameDataManager::Instance()->tempTasks, (std::vector<int>{40}));
  // Two finishes, each with one `true` and one `false`.
  EXPECT_EQ(trace.count(CustomType::ShowFadeMask), 4u);

  // Written straight into the save data, so cancelling has to clear both the saved list and the
  // temporary one.
  SaveManager::currentData.finishTask = {40, 41};
  trace.clear();
  EventCenter::Emit(CustomType::Cancel_Tasks, IntList{{40}});
  EventCenter::Emit(CustomType::Cancel_Task, 41);
  EXPECT_FALSE(SaveManager::currentData.IsTaskFinished(40));
  EXPECT_FALSE(SaveManager::currentData.IsTaskFinished(41));
  EXPECT_TRUE(GameDataManager::Instance()->tempTasks.empty());
  // Longer than the 0.2 s fade, so one started by the cancel would have shown up by now.
  runFor(0.3);
  EXPECT_EQ(trace.count(CustomType::ShowFadeMask), 0u);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_NEAR(alphaOf(a), 1, 1e-4);
}

TEST_F(Tasks, BindingsOfDestroyedItemsAreSkippedAndClearedWithAllScenes) {
  setUp(R"([{"index":1,"scene":301,"path":"a","enable":3,"task1":50,"time1":0.2,"task2":51,"time2":0.2}])");
  engine::GameObject* a = item(hall, "a", true);
  init(hall, 301);
  // One table row registers in both dictionaries: under task1 for showing and under task2 for
  // hiding.
  ASSERT_EQ(tasks->TaskEventActiveDic[50].size(), 1u);
  ASSERT_EQ(tasks->TaskEventInActiveDic[51].size(), 1u);
  // The binding outlives its object. After the tick the finish must skip the dead item and still
  // record the task.
  a->destroy();
  tick();
  EventCenter::Emit(CustomType::Finish_Task, 50);
  runFor(0.3);
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(50));
  tasks->ClearTaskDic();
  EXPECT_TRUE(tasks->TaskEventActiveDic.empty());
  EXPECT_TRUE(tasks->TaskEventInActiveDic.empty());
}

TEST_F(Tasks, HintsAreRecordedAndAnUnlockSavesOnce) {
  setUp("[]");
  EventCenter::Emit(CustomType::Finish_Tips, IntList{{5, 6}});
  EventCenter::Emit(CustomType::Finish_Tip, 7);
  // An event without a list must be accepted and add nothing, as the list checked next shows.
  EventCenter::Emit(CustomType::Finish_Tips, std::nullopt);
  EXPECT_EQ(GameDataManager::Instance()->tempPrompts, (std::vector<int>{5, 6, 7}));
  EventCenter::Emit(CustomType::Unlock_Tips, 5);
  // Unlocking the same hint again must not ask for a second save.
  EventCenter::Emit(CustomType::Unlock_Tips, 5);
  EXPECT_EQ(trace.lines({CustomType::Save_Data}), (Lines{"Save_Data false false"}));
  EXPECT_TRUE(SaveManager::currentData.IsTipsUnlock(5));
}

}  // namespace
