/*
 * Pins down when component hooks run as objects are created, switched on and off, and destroyed,
 * and which components a lookup finds. Recorder components append the hooks they get to a Journal,
 * the tests drive a World by ticks, and the journal is compared with the exact expected order.
 * Activation takes effect inside the call, whereas destruction detaches at once but runs its hooks
 * and frees memory at the end of the tick. A journal is declared before its world because
 * recorders hold a reference to it and still write during shutdown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::World;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(Lifecycle, ActiveObjectRunsHooksInSlotOrderOverFrames) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* o = world.createObject("o");
  o->addComponent<Recorder>(j, "a");
  // Wake-up and enable run at once, before addComponent returns.
  EXPECT_THAT(j, ElementsAre("a.awake", "a.onEnable"));
  j.clear();
  world.tick();  // 1/60 s: no fixed step is due yet
  EXPECT_THAT(j, ElementsAre("a.start", "a.update", "a.lateUpdate"));
  j.clear();
  // Fixed time after two frames is 2/60 = 0.0333 s: one 0.02 s step is taken and 0.0133 s carries
  // over. The next frames add 0.0167 s each, giving 0.0300 and then 0.0267 s, so each of them owes
  // one step as well.
  world.tick();  // the accumulator passes 0.02 s: one fixed step, before update
  EXPECT_THAT(j, ElementsAre("a.fixedUpdate", "a.update", "a.lateUpdate"));
  j.clear();
  o->setActive(false);
  EXPECT_THAT(j, ElementsAre("a.onDisable"));
  world.tick();
  EXPECT_THAT(j, ElementsAre("a.onDisable"));
  o->setActive(true);
  world.tick();
  // Start ran once only; re-enabling gives onEnable, then frames.
  EXPECT_THAT(j, ElementsAre("a.onDisable", "a.onEnable", "a.fixedUpdate", "a.update", "a.lateUpdate"));
  j.clear();
  o->destroy();
  EXPECT_THAT(j, IsEmpty());  // deferred
  EXPECT_EQ(world.find("o"), nullptr);  // but detached at once
  world.tick();
  EXPECT_THAT(j, ElementsAre("a.onDisable", "a.onDestroy"));
}

TEST(Lifecycle, ObjectCreatedInactiveWakesOnFirstActivation) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* parent = world.createObject("parent");
  parent->setActive(false);
  GameObject* child = parent->createChild("child");
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  child->addComponent<LifeRecorder>(j, "c");
  parent->addComponent<LifeRecorder>(j, "p");
  world.runFrames(3);
  EXPECT_THAT(j, IsEmpty());

  parent->setActive(true);
  // Parent first, each component woken and enabled in turn.
  EXPECT_THAT(j, ElementsAre("p.awake", "p.onEnable", "c.awake", "c.onEnable"));
  j.clear();
  world.tick();
  EXPECT_THAT(j, ElementsAre("p.start", "c.start"));  // in the order they were enabled
  j.clear();

  parent->setActive(false);
  EXPECT_THAT(j, ElementsAre("c.onDisable", "p.onDisable"));  // children first
  j.clear();
  parent->setActive(true);
  EXPECT_THAT(j, ElementsAre("p.onEnable", "c.onEnable"));  // no second wake-up
}

TEST(Lifecycle, InactiveObjectDestroyedWithoutEverWakingGetsNoHooks) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* o = world.createObject("o");
  o->setActive(false);
  o->addComponent<LifeRecorder>(j, "a");
  o->destroy();
  world.tick();
  EXPECT_THAT(j, IsEmpty());
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Lifecycle, HooksSeeTheFinalActiveStateOfTheWholeSubtree) {
  World world;
  GameObject* root = world.createObject("root");
  root->setActive(false);
  GameObject* child = root->createChild("child");
  struct Probe : engine::Component {
    GameObject* other = nullptr;
    bool seen = false;
    // Runs while root is being switched on. Reading true for the child here proves that active
    // states are settled for the whole subtree before the first awake; a walk that flipped and
    // woke one object at a time would give false.
    void awake() override { seen = other->activeInHierarchy(); }
  };
  auto* probe = root->addComponent<Probe>();
  // Setting this after addComponent works because root is inactive: on an active object awake
  // would already have run with a null pointer.
  probe->other = child;
  root->setActive(true);
  EXPECT_TRUE(probe->seen);
}

TEST(Lifecycle, DisabledComponentGetsNoFrameHooksAndStartWaitsForItsFirstEnable) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* o = world.createObject("o");
  auto* r = o->addComponent<Recorder>(j, "a");
  // Switched off before the first tick, so start is still owed; it comes in the first frame after
  // the component is enabled again, ahead of that frame's fixed step.
  r->setEnabled(false);
  world.runFrames(2);
  EXPECT_THAT(j, ElementsAre("a.awake", "a.onEnable", "a.onDisable"));
  j.clear();
  r->setEnabled(true);
  world.tick();
  EXPECT_THAT(j, ElementsAre("a.onEnable", "a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"));
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* o = world.createObject("o");
  auto* a = o->addComponent<Recorder>(j, "a");
  world.tick();
  j.clear();
  bool added = false;
  // Recorder journals a hook before calling onHook, which is why a.update stands before b.awake.
  // The flag keeps the second tick from adding another component. b gets no lateUpdate in this
  // frame either, since its start comes only in the next.
  a->onHook = [&](const std::string& hook) {
    if (hook == "update" && !added) {
      added = true;
      o->addComponent<Recorder>(j, "b");
    }
  };
  world.tick();
  world.tick();
  EXPECT_THAT(j, ElementsAre("a.fixedUpdate", "a.update", "b.awake", "b.onEnable", "a.lateUpdate",  //
                             "b.start", "a.fixedUpdate", "b.fixedUpdate", "a.update", "b.update", "a.lateUpdate",
                             "b.lateUpdate"));
}

// Overrides one frame hook, privately: the engine still finds it.
class LateOnly : public engine::Component {
 public:
  LateOnly(Journal& journal, std::function<void()> then) : journal_(journal), then_(std::move(then)) {}

 private:
  void lateUpdate() override {
    journal_.push_back("late.lateUpdate");
    if (then_) then_();
  }
  Journal& journal_;
  std::function<void()> then_;
};

// Each pass visits the components present when it began, in the order they were added, and asks
// at each visit whether the component may run: one switched off before its turn is skipped, one
// switched on again before its turn runs, one added waits for the next frame.
TEST(Lifecycle, HooksSwitchedOffAndOnMidPassRunByTheirStateAtTheirTurn) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  world.time().setFixedDeltaTime(100);  // no fixed steps: update and lateUpdate only
  // Keeps the hooks below passive in the first tick, which only gets start out of the way, and
  // again in the last, which shows the settled order.
  bool act = false;
  GameObject* oa = world.createObject("a");
  auto* a = oa->addComponent<Recorder>(j, "a");
  oa->addComponent<LateOnly>(j, [&] {
    if (act) a->setEnabled(true);  // after a's turn in this pass
  });
  auto* b = world.createObject("b")->addComponent<Recorder>(j, "b");
  auto* c = world.createObject("c")->addComponent<Recorder>(j, "c");
  GameObject* od = world.createObject("d");
  od->addComponent<Recorder>(j, "d");
  world.tick();
  j.clear();

  // a has the first turn: c is off before its own turn comes, and e joins a pass that is already
  // under way, so e wakes now but gets no update.
  a->onHook = [&](const std::string& hook) {
    if (!act || hook != "update") return;
    c->setEnabled(false);
    oa->addComponent<Recorder>(j, "e");
  };
  // b goes second and turns c back on in time for its turn, then takes d out. In the late pass it
  // asks for c's destruction, which costs c its lateUpdate there and then, while the destroy hooks
  // wait for the end of the frame.
  b->onHook = [&](const std::string& hook) {
    if (!act) return;
    if (hook == "update") {
      c->setEnabled(true);
      od->setActive(false);
    } else if (hook == "lateUpdate") {
      c->destroy();
    }
  };
  // c restores d before d's turn, so d still updates. a has had its update, so switching it off
  // shows only in the late pass, where it is skipped; LateOnly then enables it too late to get its
  // turn back.
  c->onHook = [&](const std::string& hook) {
    if (!act || hook != "update") return;
    od->setActive(true);
    a->setEnabled(false);
  };
  act = true;
  world.tick();
  act = false;
  EXPECT_THAT(j, ElementsAre("a.update", "c.onDisable", "e.awake", "e.onEnable",  //
                             "b.update", "c.onEnable", "d.onDisable",               //
                             "c.update", "d.onEnable", "a.onDisable",               //
                             "d.update",                                            //
                             "late.lateUpdate", "a.onEnable", "b.lateUpdate", "d.lateUpdate",  //
                             "c.onDisable", "c.onDestroy"));
  j.clear();
  world.tick();
  // e sits on the first object but was added after d, so it comes last: passes follow the order of
  // adding across the whole world, not the object order.
  EXPECT_THAT(j, ElementsAre("e.start", "a.update", "b.update", "d.update", "e.update",  //
                             "a.lateUpdate", "late.lateUpdate", "b.lateUpdate", "d.lateUpdate", "e.lateUpdate"));
}

TEST(Lifecycle, ThrowingHookIsLoggedWithPathAndTheFrameGoesOn) {
  Journal j;
  World world;
  engine::LogCapture log;
  struct Bad : engine::Component {
    int updates = 0;
    void update() override {
      // Counted before the throw, so the total shows how often the hook was called: twice, which
      // means a failure does not switch the component off.
      ++updates;
      throw std::runtime_error("table row 7 missing");
    }
  };
  GameObject* o = world.createObject("Root")->createChild("thrower");
  auto* bad = o->addComponent<Bad>();
  world.createObject("other")->addComponent<Recorder>(j, "after");
  world.tick();
  world.tick();
  EXPECT_EQ(bad->updates, 2);
  EXPECT_TRUE(log.contains("[Root/thrower] update failed: table row 7 missing", engine::LogLevel::Error));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
  // The component after it still ran its hooks in both frames.
  EXPECT_EQ(std::count(j.begin(), j.end(), "after.update"), 2);
}

TEST(Lifecycle, ThrowingAwakeStillEnablesAndLogs) {
  World world;
  engine::LogCapture log;
  struct BadAwake : engine::Component {
    bool enabledHook = false;
    void awake() override { throw std::runtime_error("boom"); }
    void onEnable() override { enabledHook = true; }
  };
  auto* c = world.createObject("o")->addComponent<BadAwake>();
  // onEnable follows although awake threw, so a component cannot count on awake having finished.
  EXPECT_TRUE(c->enabledHook);
  EXPECT_TRUE(log.contains("[o] awake failed: boom", engine::LogLevel::Error));
}

// ---- destroy ----

TEST(Destroy, ChildrenPresentAtTheCallAreAllRemovedAtTheEndOfTheFrame) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* list = world.createObject("list");
  // Handles answer whether an object still exists; the raw pointers cannot be used for that once
  // the tick has freed the items.
  std::vector<engine::Handle<GameObject>> handles;
  for (int i = 0; i < 5; ++i) {
    GameObject* item = list->createChild("item" + std::to_string(i));
    item->addComponent<LifeRecorder>(j, "i" + std::to_string(i));
    handles.push_back(item->handle());
  }
  j.clear();
  list->destroyChildren();
  // Detached at once, so a replacement added in the same frame indexes from 0.
  EXPECT_EQ(list->childCount(), 0u);
  GameObject* fresh = list->createChild("fresh");
  EXPECT_EQ(fresh->siblingIndex(), 0);
  for (auto& h : handles) EXPECT_TRUE(h) << "memory stays valid until the end of the frame";
  EXPECT_THAT(j, IsEmpty());
  world.tick();
  for (auto& h : handles) EXPECT_FALSE(h);
  EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& s) { return s.ends_with(".onDestroy"); }), 5);
  EXPECT_EQ(list->childCount(), 1u);
  EXPECT_EQ(world.objectCount(), 2u);
}

TEST(Destroy, DestroyingAParentTakesItsWholeSubtreeChildrenFirst) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* a = world.createObject("a");
  GameObject* b = a->createChild("b");
  GameObject* c = b->createChild("c");
  c->setActive(false);  // never active, so it never woke and gets no hooks
  a->addComponent<LifeRecorder>(j, "a");
  b->addComponent<LifeRecorder>(j, "b");
  c->addComponent<LifeRecorder>(j, "c");
  auto hc = c->handle();
  world.tick();
  j.clear();
  // The request reaches the whole subtree within the call. At the end of the tick onDisable runs
  // through all of it, children first, and only then does onDestroy, so no object is destroyed
  // while another one of the subtree is still enabled.
  a->destroy();
  EXPECT_TRUE(b->destroyRequested());
  world.tick();
  EXPECT_THAT(j, ElementsAre("b.onDisable", "a.onDisable", "b.onDestroy", "a.onDestroy"));
  EXPECT_FALSE(hc);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destroy, SingleComponentIsRemovedAtTheEndOfTheFrameAndStopsBeingFound) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* o = world.createObject("o");
  auto* r = o->addComponent<Recorder>(j, "a");
  // Taken before the request so it can show that the component outlives its last successful
  // lookup: getComponent stops finding it at once, the memory goes with the tick.
  auto h = r->handleAs<Recorder>();
  world.tick();
  j.clear();
  r->destroy();
  EXPECT_EQ(o->getComponent<Recorder>(), nullptr);  // an "is destroyed" slot reads empty at once
  EXPECT_TRUE(h);
  world.tick();
  EXPECT_THAT(j, ElementsAre("a.onDisable", "a.onDestroy"));  // no more frame hooks after the request
  EXPECT_FALSE(h);
  EXPECT_TRUE(o->components().empty());
}

TEST(Destroy, DelayedDestroyFollowsScaledTime) {
  World world;
  GameObject* o = world.createObject("o");
  auto h = o->handle();
  // 29 frames make 0.483 s, short of the delay. Until it has passed, the object counts as ordinary
  // and destroyRequested() stays false.
  o->destroy(0.5f);
  world.runFrames(29);
  EXPECT_TRUE(h);
  EXPECT_FALSE(o->destroyRequested());
  world.runFrames(1);  // 30 frames = 0.5 s; the delayed call asks, the end of that frame destroys
  // o dangles from here on, so only the handle is asked.
  EXPECT_FALSE(h);
}

TEST(Destroy, HooksMayDestroyMoreObjectsInTheSamePass) {
  Journal j;  // outlives the world, whose shutdown still journals
  World world;
  GameObject* other = world.createObject("other");
  other->addComponent<LifeRecorder>(j, "other");
  struct Chain : engine::Component {
    GameObject* next = nullptr;
    // Runs inside the destroy pass at the end of the tick. The new request is served in that same
    // tick, not a frame later, which is why one tick empties the world.
    void onDestroy() override { next->destroy(); }
  };
  auto* first = world.createObject("first")->addComponent<Chain>();
  first->next = other;
  world.tick();
  j.clear();
  first->gameObject()->destroy();
  world.tick();
  EXPECT_THAT(j, ElementsAre("other.onDisable", "other.onDestroy"));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destroy, ReparentingADyingObjectIsRefused) {
  World world;
  engine::LogCapture log;
  GameObject* a = world.createObject("a");
  GameObject* b = world.createObject("b");
  a->destroy();
  // Refused with an error in the log rather than an exception, and the new parent stays without
  // children.
  a->setParent(b);
  EXPECT_EQ(b->childCount(), 0u);
  EXPECT_TRUE(log.contains("being destroyed", engine::LogLevel::Error));
}

TEST(Destroy, UnloadSceneKeepsObjectsMarkedToSurvive) {
  World world;
  GameObject* keep = world.createObject("Manager");
  keep->setDontDestroyOnLoad(true);
  world.createObject("Panel")->createChild("x");
  world.unloadScene();
  world.tick();
  ASSERT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(world.roots()[0], keep);
}

TEST(Destroy, WorldShutdownRunsDestroyHooks) {
  Journal j;
  {
    // The inner block ends the world before the journal is checked. No tick has run, so there is
    // no start between onEnable and onDisable.
    World world;
    world.createObject("o")->addComponent<LifeRecorder>(j, "a");
  }
  EXPECT_THAT(j, ElementsAre("a.awake", "a.onEnable", "a.onDisable", "a.onDestroy"));
}

TEST(Destroy, WorldShutdownEndsEvenWhenDestroyHooksKeepCreatingObjects) {
  int created = 0;
  struct Respawner : engine::Component {
    int* count = nullptr;
    void onDestroy() override {
      ++*count;
      // Each copy hands the shared counter to its successor. The pointer is set only after
      // addComponent has returned, which is early enough because nothing before onDestroy reads
      // it.
      world().createObject("again")->addComponent<Respawner>()->count = count;
    }
  };
  {
    World world;
    world.createObject("first")->addComponent<Respawner>()->count = &created;
  }
  // Every pass of the shutdown destroys the newest copy; the last copy is freed without hooks.
  EXPECT_GE(created, 1);
  EXPECT_LE(created, 8);
}

// ---- lookup ----

struct SceneBaseT : engine::Component {};
struct GameSceneT : SceneBaseT {};
struct MiniGameT : GameSceneT {};
struct OtherT : engine::Component {};

TEST(ComponentLookup, BaseTypesFindDerivedComponents) {
  World world;
  GameObject* o = world.createObject("o");
  o->addComponent<OtherT>();
  auto* mini = o->addComponent<MiniGameT>();
  EXPECT_EQ(o->getComponent<GameSceneT>(), mini);
  EXPECT_EQ(o->getComponent<SceneBaseT>(), mini);
  EXPECT_EQ(o->getComponent<MiniGameT>(), mini);
  EXPECT_EQ(o->getOrAddComponent<GameSceneT>(), mini);  // found, not added
  EXPECT_EQ(o->components().size(), 2u);
  EXPECT_THAT(o->getComponents<engine::Component>(), testing::SizeIs(2));
  // Both components match the common base, so the first added is returned, and typeName() gives
  // its actual type without the namespace.
  EXPECT_EQ(o->getComponent<engine::Component>()->typeName(), "OtherT");
}

TEST(ComponentLookup, GetAllReturnsEveryComponentOfTheTypeInOrder) {
  World world;
  GameObject* o = world.createObject("o");
  auto* a = o->addComponent<GameSceneT>();
  o->addComponent<OtherT>();
  auto* b = o->addComponent<MiniGameT>();
  EXPECT_THAT(o->getComponents<GameSceneT>(), ElementsAre(a, b));
  EXPECT_EQ(o->getOrAddComponent<OtherT>(), o->getComponent<OtherT>());
  auto* added = world.createObject("p")->getOrAddComponent<OtherT>();
  EXPECT_NE(added, nullptr);
}

TEST(ComponentLookup, ChildrenAndParentSearchesRespectActivity) {
  World world;
  GameObject* root = world.createObject("root");
  GameObject* hidden = root->createChild("hidden");
  // Switches off deep as well, so inDeep is hidden from searches that do not ask for inactive
  // objects.
  hidden->setActive(false);
  GameObject* deep = hidden->createChild("deep");
  auto* inDeep = deep->addComponent<MiniGameT>();
  GameObject* shown = root->createChild("shown");
  auto* inShown = shown->addComponent<GameSceneT>();

  EXPECT_EQ(root->getComponentInChildren<GameSceneT>(), inShown);
  EXPECT_EQ(root->getComponentInChildren<GameSceneT>(true), inDeep);
  EXPECT_THAT(root->getComponentsInChildren<GameSceneT>(), ElementsAre(inShown));
  // Depth first: hidden is the first child, so its descendant comes before the component on shown,
  // though shown is nearer the root.
  EXPECT_THAT(root->getComponentsInChildren<GameSceneT>(true), ElementsAre(inDeep, inShown));
  // The upward search starts at the object itself, and here it works although deep is inactive.
  EXPECT_EQ(deep->getComponentInParent<MiniGameT>(), inDeep);
  root->addComponent<OtherT>();
  EXPECT_EQ(deep->getComponentInParent<OtherT>(), root->getComponent<OtherT>());
}

TEST(ComponentLookup, FindObjectOfTypeSkipsInactiveAndDisabled) {
  World world;
  GameObject* a = world.createObject("a");
  a->setActive(false);
  a->addComponent<MiniGameT>();
  GameObject* b = world.createObject("b");
  b->addComponent<GameSceneT>()->setEnabled(false);
  EXPECT_EQ(world.findObjectOfType<GameSceneT>(), nullptr);
  auto* live = world.createObject("c")->createChild("d")->addComponent<MiniGameT>();
  EXPECT_EQ(world.findObjectOfType<GameSceneT>(), live);
  a->setActive(true);
  EXPECT_EQ(world.findObjectOfType<GameSceneT>(), a->getComponent<MiniGameT>());
}

}  // namespace
}  // namespace enginetest
