/*
 * Checks how the two singleton bases find, create, mark and de-duplicate their component.
 * Instance() on an empty world makes a host object named after the class, while a component added
 * by hand is registered by its wake-up. A Singleton host that Instance() makes or finds by
 * searching is marked to survive scene loads, and a duplicate takes its whole host with it;
 * SceneSingleton sets no such mark and drops just the duplicate component. Destruction is
 * requested first and finished by world.tick(), so the tests tick before checking what is gone.
 */
#include <gtest/gtest.h>

#include "core/SceneSingleton.h"
#include "core/Singleton.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace {

class TestManager : public Singleton<TestManager> {
 public:
  int wakes = 0;

 protected:
  void awake() override {
    ++wakes;
    // The base step registers this component and turns away a duplicate; leaving it out gives the
    // behaviour of OwnWakeManager below.
    Singleton<TestManager>::awake();
  }
};

// A manager with its own wake-up that asks for Instance() while waking.
class SelfAskingManager : public Singleton<SelfAskingManager> {
 public:
  SelfAskingManager* seen = nullptr;

 protected:
  // With no base step here, Instance() has to recognise the component that is still being added
  // instead of making another one.
  void awake() override { seen = Instance(); }
};

// A manager whose wake-up does not call the base step.
class OwnWakeManager : public Singleton<OwnWakeManager> {
 protected:
  void awake() override {}
};

class SceneSettings : public SceneSingleton<SceneSettings> {};

TEST(Singleton, InstanceCreatesANamedHostThatSurvivesSceneLoads) {
  engine::World world;
  TestManager* m = TestManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "TestManager");
  EXPECT_TRUE(m->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(m->wakes, 1);  // woke before Instance returned
  EXPECT_EQ(TestManager::Instance(), m);

  world.unloadScene();
  world.tick();
  EXPECT_EQ(TestManager::Instance(), m);
}

TEST(Singleton, AWakeUpThatAsksForInstanceGetsTheComponentBeingCreated) {
  engine::World world;
  SelfAskingManager* m = SelfAskingManager::Instance();
  EXPECT_EQ(m->seen, m);
  EXPECT_EQ(world.findByName("SelfAskingManager") , m->gameObject());
}

TEST(Singleton, FindsTheOneInTheSceneAndADuplicateDestroysItsHost) {
  engine::World world;
  engine::GameObject* first = world.createObject("Managers");
  TestManager* placed = first->addComponent<TestManager>();
  // Registered by its wake-up, not through Instance: no survival mark.
  EXPECT_FALSE(first->dontDestroyOnLoad());

  engine::GameObject* second = world.createObject("Copy");
  second->addComponent<TestManager>();
  // The handle is taken before the tick because it turns false once the object is gone, when the
  // raw pointer can no longer be used.
  auto secondHandle = second->handle();
  EXPECT_TRUE(second->destroyRequested());
  world.tick();
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(TestManager::Instance(), placed);
  // Instance() returned what the wake-up had registered, and that path leaves the mark off.
  EXPECT_FALSE(first->dontDestroyOnLoad());
}

TEST(Singleton, AnInstanceFoundBySearchIsMarked) {
  engine::World world;
  // Its own wake-up replaces the base one, so nothing fills the slot before Instance().
  engine::GameObject* inactive = world.createObject("Inactive");
  // Made first and left inactive, so a search that ignored the active state could pick the wrong
  // one.
  inactive->setActive(false);
  inactive->addComponent<OwnWakeManager>();
  engine::GameObject* host = world.createObject("Placed");
  OwnWakeManager* placed = host->addComponent<OwnWakeManager>();
  EXPECT_FALSE(host->dontDestroyOnLoad());
  EXPECT_EQ(OwnWakeManager::Instance(), placed);  // the active one
  EXPECT_TRUE(host->dontDestroyOnLoad());
  EXPECT_FALSE(inactive->dontDestroyOnLoad());
}

TEST(Singleton, ADestroyedInstanceIsReplaced) {
  engine::World world;
  TestManager* m = TestManager::Instance();
  m->gameObject()->destroy();
  world.tick();
  TestManager* again = TestManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->gameObject()->dontDestroyOnLoad());
  // The count belongs to the component, so 1 means a fresh one woke once.
  EXPECT_EQ(again->wakes, 1);
}

TEST(SceneSingleton, MissingOneIsCreatedWithAnErrorLine) {
  engine::World world;
  engine::LogCapture logs;
  SceneSettings* s = SceneSettings::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(logs.contains("SceneSettingsis nothing", engine::LogLevel::Error));
  EXPECT_EQ(s->gameObject()->name(), "SceneSettings");
  EXPECT_FALSE(s->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(SceneSettings::Instance(), s);
  // The second Instance() call found the created component and logged no further error.
  EXPECT_EQ(logs.count(engine::LogLevel::Error), 1u);
}

TEST(SceneSingleton, PlacedOneIsFoundAndADuplicateRemovesOnlyItsComponent) {
  engine::World world;
  engine::LogCapture logs;
  SceneSettings* placed = world.createObject("Settings")->addComponent<SceneSettings>();
  engine::GameObject* other = world.createObject("Other");
  SceneSettings* dup = other->addComponent<SceneSettings>();
  auto dupHandle = dup->handle();
  world.tick();
  EXPECT_FALSE(dupHandle);
  EXPECT_TRUE(other->handle());  // the host object stays
  EXPECT_EQ(SceneSettings::Instance(), placed);
  EXPECT_FALSE(logs.contains("is nothing"));
}

}  // namespace
