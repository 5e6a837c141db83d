/*
 * Drives the static event bus through its public calls and checks which listeners run, in what
 * order and with which arguments. Components made in a small world register on event ids and write
 * what they receive into one shared record, which each test compares with an exact list; a log
 * capture shows the lines the bus writes itself. Because the bus is global, the fixture empties it
 * before and after each test. Routine listeners need a component to start them, and world ticks to
 * move past their waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace {

// One record for all listeners of a test, so the order of calls across different owners can be
// compared as a single list.
struct Calls {
  std::vector<std::string> log;
};

// Writes each call as tag, operation and arguments, so a log entry tells both who ran and what
// arrived. `calls` must be set before the first emission, since the operations use it unchecked;
// makeListener does that.
class Listener : public engine::Component {
 public:
  Calls* calls = nullptr;
  std::string tag;
  // The flags become digits: listener "a" called with true, false writes "a:save:10".
  void OnSave(bool tasks, bool scenes) {
    calls->log.push_back(tag + ":save:" + (tasks ? "1" : "0") + (scenes ? "1" : "0"));
  }
  // Has the parameter types of OnSave, so both fit the same chain and differ by operation alone.
  void OnOther(bool, bool) { calls->log.push_back(tag + ":other"); }
  void OnItem(int id, bool announce) { calls->log.push_back(tag + ":item:" + std::to_string(id) + (announce ? "+" : "-")); }
  void OnId(int id) { calls->log.push_back(tag + ":id:" + std::to_string(id)); }
  void OnText(const std::string& s) { calls->log.push_back(tag + ":text:" + s); }
  // Keeps a null list apart from an empty one: null gives "null", an empty list "[]", and {1, 2}
  // gives "[1;2;]".
  void OnList(const IntList& l) {
    std::string s = l ? "[" : "null";
    if (l) {
      for (int v : *l) s += std::to_string(v) + ";";
      s += "]";
    }
    calls->log.push_back(tag + ":list:" + s);
  }
  void OnNothing() { calls->log.push_back(tag + ":nothing"); }
};

// A plain object that follows a shared_ptr's life.
struct SharedOwner : std::enable_shared_from_this<SharedOwner> {
  Calls* calls = nullptr;
  void OnNothing() { calls->log.push_back("shared"); }
};

// Adds nothing of its own; tests use it where they need some component to start a routine on.
class Host : public engine::Component {};

class EventCenterTest : public ::testing::Test {
 protected:
  // Opens the log gate fully, because several tests look for the info line that an emission
  // without listeners writes.
  void SetUp() override {
    EventCenter::Clear();
    EventCenter::SetTraceHook(nullptr);
    Utils::SetLogType(LogType::All);
  }
  // Runs before the fixture's members are destroyed, so the bus drops its listeners while their
  // world still exists. The hook has to go too: the trace test's hook refers to a local vector
  // that has ended by now.
  void TearDown() override {
    EventCenter::Clear();
    EventCenter::SetTraceHook(nullptr);
    Utils::SetLogType(LogType::Log);
  }

  // Puts each listener on an object of its own, so destroying one listener's object leaves the
  // others alone. The returned pointer is valid only while that object lives.
  Listener* makeListener(const std::string& tag) {
    auto* l = world.createObject(tag)->addComponent<Listener>();
    l->calls = &calls;
    l->tag = tag;
    return l;
  }

  engine::World world;
  // Collects lines for the whole test; a test clears it where an earlier emission could already
  // have written the line it looks for.
  engine::LogCapture logs;
  Calls calls;
};

// The chain is a list, not a set: two equal registrations give two calls, and each removal takes
// one of them, so the count goes from 2 to 1 to 0.
TEST_F(EventCenterTest, DuplicateRegistrationRunsTwiceAndRemovalTakesOneAtATime) {
  Listener* a = makeListener("a");
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:save:10", "a:save:10"}));

  // A listener built afresh from the same owner and operation removes the registered one.
  calls.log.clear();
  EventCenter::RemoveEventListener(CustomType::Save_Data, EventCenter::Listener(a, &Listener::OnSave));
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:save:10"}));

  calls.log.clear();
  // Cleared so that the info line found below can come only from the emission on the emptied
  // chain.
  logs.clear();
  EventCenter::RemoveEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Save_Data), 0u);
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_TRUE(calls.log.empty());
  EXPECT_TRUE(logs.contains("Save_Data未注册监听时间", engine::LogLevel::Info));
}

// The chain starts as a's OnSave, b's OnSave, a's OnOther. Only a removal that matches both owner
// and operation takes an entry, and the remaining ones keep their order.
TEST_F(EventCenterTest, RemovalMatchesOwnerAndOperationOnly) {
  Listener* a = makeListener("a");
  Listener* b = makeListener("b");
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, b, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnOther);

  // Same operation of another owner, another operation of the same owner: not the registered ones.
  Listener* c = makeListener("c");
  // c was never registered, so nothing matches and all three entries stay, although two of them
  // share the operation.
  EventCenter::RemoveEventListener(CustomType::Save_Data, c, &Listener::OnSave);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Save_Data), 3u);

  EventCenter::RemoveEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::Emit(CustomType::Save_Data, false, true);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"b:save:01", "a:other"}));

  // Removing from an id that has no chain is nothing.
  EXPECT_NO_THROW(EventCenter::RemoveEventListener(CustomType::Return, a, &Listener::OnNothing));
}

// The order of the chain shows which duplicate went: from a, b, a, removing the last leaves a, b,
// while removing the first would leave b, a.
TEST_F(EventCenterTest, RemovalTakesTheLastEqualRegistration) {
  Listener* a = makeListener("a");
  Listener* b = makeListener("b");
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, b, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::RemoveEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::Emit(CustomType::Save_Data, true, true);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:save:11", "b:save:11"}));
}

// Removal by owner has to reach plain and routine chains, listed and unlisted ids, and duplicates,
// while leaving other owners' entries in the same chains.
TEST_F(EventCenterTest, RemovingAnOwnersListenersTakesEveryIdAndKindAndNobodyElses) {
  struct Fader : engine::Component {
    engine::Routine Fade(const engine::Color&, float, float) { co_return; }
  };
  Listener* a = makeListener("a");
  Listener* b = makeListener("b");
  // Sits on the same game object as `a`, to show that removal goes by component and not by object.
  auto* fader = a->gameObject()->addComponent<Fader>();
  // The bus takes an id with no enumerator like any other, so removal must cover such chains as
  // well.
  const auto unlisted = static_cast<CustomType>(200);  // outside the enumeration
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, b, &Listener::OnSave);
  EventCenter::AddEventListener(CustomType::Save_Data, a, &Listener::OnSave);  // twice: both go
  EventCenter::AddEventListener(CustomType::Get_Item, a, &Listener::OnItem);
  EventCenter::AddEventListener(unlisted, a, &Listener::OnNothing);
  EventCenter::AddEventListener(unlisted, b, &Listener::OnNothing);
  EventCenter::AddCoroutineEventListener(CustomType::LoadScene_Effect, fader, &Fader::Fade);
  EventCenter::AddEventListener(CustomType::Return, b, &Listener::OnNothing);

  EventCenter::RemoveListenersOf(a);
  EventCenter::Emit(CustomType::Save_Data, true, true);
  EventCenter::Emit(unlisted);
  // Save_Data held a, b, a and the unlisted id a, b; one call for b is left in each.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"b:save:11", "b:nothing"}));
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Get_Item), 0u);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::LoadScene_Effect), 1u) << "another component of the object";
  EventCenter::RemoveListenersOf(fader);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::LoadScene_Effect), 0u);
  logs.clear();
  EventCenter::Emit(CustomType::Get_Item, 1, true);  // an emptied chain is deleted
  EXPECT_TRUE(logs.contains("Get_Item未注册监听时间", engine::LogLevel::Info));
  EventCenter::RemoveListenersOf(a);  // nothing left: nothing changes
  // A null owner is accepted and removes nothing: b's Return listener is still counted below.
  EventCenter::RemoveListenersOf(static_cast<Listener*>(nullptr));
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Return), 1u);

  // An emission under way still calls the listeners removed by an earlier one.
  struct Leaver : engine::Component {
    Listener* victim = nullptr;
    // Removes another owner's listeners from inside an emission that has not reached them yet.
    void OnNothing() { EventCenter::RemoveListenersOf(victim); }
  };
  auto* leaver = world.createObject("leaver")->addComponent<Leaver>();
  leaver->victim = b;
  EventCenter::AddEventListener(CustomType::Stop_Bgm, leaver, &Leaver::OnNothing);
  EventCenter::AddEventListener(CustomType::Stop_Bgm, b, &Listener::OnNothing);
  calls.log.clear();
  // In the first emission the leaver removes b, yet b still runs because the walk uses the chain
  // it started with. The second finds the leaver alone, so b is logged once over both.
  EventCenter::Emit(CustomType::Stop_Bgm);
  EventCenter::Emit(CustomType::Stop_Bgm);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"b:nothing"}));
  // b's Return registration went in the same call, since removal by owner is not limited to the id
  // being emitted.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Return), 0u);
}

// The types of a chain must match exactly in adding, removing and emitting. The check comes before
// any change or call, so the count stays 1 and no listener runs on a failed emission.
TEST_F(EventCenterTest, SignatureMismatchIsAnInvalidCastAndChangesNothing) {
  Listener* a = makeListener("a");
  EventCenter::AddEventListener(CustomType::Get_Item, a, &Listener::OnItem);

  EXPECT_THROW(EventCenter::AddEventListener(CustomType::Get_Item, a, &Listener::OnId), InvalidCastError);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Get_Item), 1u);
  EXPECT_THROW(EventCenter::RemoveEventListener(CustomType::Get_Item, a, &Listener::OnId), InvalidCastError);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Get_Item), 1u);

  EventCenter::Emit(CustomType::Get_Item, 5, true);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:item:5+"}));

  calls.log.clear();
  // One argument is missing here; the chain holds operations taking an int and a bool.
  EXPECT_THROW(EventCenter::Emit(CustomType::Get_Item, 5), InvalidCastError);
  EXPECT_THROW(EventCenter::Emit(CustomType::Get_Item, 5, 1), InvalidCastError);  // int is not bool
  EXPECT_TRUE(calls.log.empty());

  // A routine emission of a plain chain is a mismatch too, raised from the routine's first step.
  auto* host = world.createObject("host")->addComponent<Host>();
  bool caught = false;
  auto parent = [&]() -> engine::Routine {
    // The mismatch surfaces at the co_await, so it is caught inside the awaiting routine and not
    // around the call that starts it.
    try {
      co_await EventCenter::EmitCoroutine(CustomType::Get_Item, 5, true);
    } catch (const InvalidCastError&) {
      caught = true;
    }
  };
  // The routine runs at once up to its first suspension, so `caught` is already set here without a
  // tick.
  host->startRoutine(parent());
  EXPECT_TRUE(caught);
  EXPECT_TRUE(calls.log.empty());
}

// Listeners added or removed during an emission affect later emissions only. The remover takes out
// b, which stands after it in the chain, and adds `late`; neither shows in the running emission.
TEST_F(EventCenterTest, EmissionWorksOnTheChainAsItWasWhenItStarted) {
  Listener* b = makeListener("b");
  Listener* late = makeListener("late");
  struct Remover : engine::Component {
    Listener* victim = nullptr;
    Listener* added = nullptr;
    Calls* calls = nullptr;
    void OnNothing() {
      calls->log.push_back("remover");
      EventCenter::RemoveEventListener(CustomType::Return, victim, &Listener::OnNothing);
      EventCenter::AddEventListener(CustomType::Return, added, &Listener::OnNothing);
    }
  };
  auto* r = world.createObject("r")->addComponent<Remover>();
  r->victim = b;
  r->added = late;
  r->calls = &calls;
  EventCenter::AddEventListener(CustomType::Return, r, &Remover::OnNothing);
  // Must be registered after the remover: if b ran first, its call would prove nothing about
  // removal during the walk.
  EventCenter::AddEventListener(CustomType::Return, b, &Listener::OnNothing);

  EventCenter::Emit(CustomType::Return);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"remover", "b:nothing"}));

  calls.log.clear();
  EventCenter::RemoveEventListener(CustomType::Return, late, &Listener::OnNothing);  // added by the first emission
  EventCenter::Emit(CustomType::Return);
  // b is gone; the remover adds `late` again, which first runs in the emission after.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"remover"}));
}

// The chain an emission walks stays whole while anything still walks it: here the running listener
// deletes the chain it belongs to, emits again from inside, and reads its own captures afterwards.
TEST_F(EventCenterTest, AListenerMayDeleteItsOwnChainWhileTheEmissionRuns) {
  // Registered behind the self-removing listener, so it shows whether the outer walk goes on after
  // its chain has been deleted.
  Listener* after = makeListener("after");
  int token = 0;
  std::string name = "self-removing listener";
  int depth = 0;
  // `name` is captured by value and so lives in the function object itself; reading it after the
  // removal works only if the running emission keeps that object alive. The rest is captured by
  // reference.
  EventCenter::Action<> self(ListenerOwner::untracked(&token), OperationKey::named("self"), [&, name] {
    calls.log.push_back(name + "@" + std::to_string(depth));
    // The nested emission calls this same listener again; returning at depth 1 keeps it from
    // recursing without end.
    if (depth > 0) return;
    ++depth;
    EventCenter::Emit(CustomType::Return);  // nested: the same chain, still whole
    EventCenter::RemoveAllEventListeners(CustomType::Return);
    EventCenter::Emit(CustomType::Return);  // now without listeners: the info line
    // Starts a new chain for the id. The outer emission does not walk it, so this registration
    // adds no call to the log.
    EventCenter::AddEventListener(CustomType::Return, after, &Listener::OnNothing);
    calls.log.push_back(name + " still here");
  });
  EventCenter::AddEventListener(CustomType::Return, self);
  EventCenter::AddEventListener(CustomType::Return, after, &Listener::OnNothing);
  EventCenter::Emit(CustomType::Return);
  // Outer call @0, nested call @1 followed by the nested "after", then the rest of the outer call,
  // and last the "after" of the old chain that the outer walk still holds.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"self-removing listener@0", "self-removing listener@1", "after:nothing",
                                                 "self-removing listener still here", "after:nothing"}));
  EXPECT_TRUE(logs.contains("Return未注册监听时间", engine::LogLevel::Info));
  // The one listener is the registration made from inside; the end of the outer emission does not
  // bring the deleted chain back.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Return), 1u);
}

// Listeners run in the order a, thrower, b. The exception passes through Emit unchanged, so b is
// not reached, and no entry is dropped from the chain.
TEST_F(EventCenterTest, AThrowingListenerEndsTheEmissionAndReachesTheEmitter) {
  struct Thrower : engine::Component {
    void OnNothing() { throw std::runtime_error("boom"); }
  };
  Listener* a = makeListener("a");
  Listener* b = makeListener("b");
  auto* t = world.createObject("t")->addComponent<Thrower>();
  EventCenter::AddEventListener(CustomType::Return, a, &Listener::OnNothing);
  EventCenter::AddEventListener(CustomType::Return, t, &Thrower::OnNothing);
  EventCenter::AddEventListener(CustomType::Return, b, &Listener::OnNothing);
  EXPECT_THROW(EventCenter::Emit(CustomType::Return), std::runtime_error);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:nothing"}));
  // The chain itself is untouched.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Return), 3u);
}

// Destruction is deferred to the end of the frame, and the bus notices a dead owner only when it
// next emits. That emission skips the entry, logs an error naming the event, and removes it.
TEST_F(EventCenterTest, AListenerWhoseOwnerWasDestroyedIsSkippedWithAnErrorAndDropped) {
  Listener* a = makeListener("a");
  Listener* gone = makeListener("gone");
  EventCenter::AddEventListener(CustomType::Return, gone, &Listener::OnNothing);
  EventCenter::AddEventListener(CustomType::Return, a, &Listener::OnNothing);
  gone->gameObject()->destroy();
  // Until the end of the frame the object still lives, and is still called.
  EventCenter::Emit(CustomType::Return);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"gone:nothing", "a:nothing"}));

  // Ends the frame, which is when the destroyed object really goes.
  world.tick();
  calls.log.clear();
  logs.clear();
  EventCenter::Emit(CustomType::Return);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:nothing"}));
  EXPECT_TRUE(logs.contains("Return", engine::LogLevel::Error));
  // Two were registered; the emission itself dropped the dead one, with no removal call.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Return), 1u);

  // An owner held by a shared_ptr is followed through its weak count.
  auto shared = std::make_shared<SharedOwner>();
  shared->calls = &calls;
  EventCenter::AddEventListener(CustomType::Stop_Bgm, shared.get(), &SharedOwner::OnNothing);
  EventCenter::Emit(CustomType::Stop_Bgm);
  // Releases the last reference, so the second emission finds the owner gone and drops its entry.
  shared.reset();
  EventCenter::Emit(CustomType::Stop_Bgm);
  // The log still holds a's earlier line, so only the "shared" entries are counted: one from
  // before the reset, none after it.
  EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "shared"), 1);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Stop_Bgm), 0u);
}

// Emit turns its arguments into the types the listeners take, here text and integer lists, so
// callers may pass literals, views or plain vectors without a signature mismatch.
TEST_F(EventCenterTest, ArgumentsAreTakenAsTheirBusTypes) {
  Listener* a = makeListener("a");
  EventCenter::AddEventListener(CustomType::Play_EffectSound, a, &Listener::OnText);
  EventCenter::AddEventListener(CustomType::Finish_Tasks, a, &Listener::OnList);
  const char* literal = "Get_things";
  std::string_view view = "view";
  EventCenter::Emit(CustomType::Play_EffectSound, "x");
  EventCenter::Emit(CustomType::Play_EffectSound, literal);
  EventCenter::Emit(CustomType::Play_EffectSound, view);
  EventCenter::Emit(CustomType::Play_EffectSound, std::string("s"));
  EventCenter::Emit(CustomType::Finish_Tasks, std::vector<int>{1, 2});
  // A default IntList and a bare nullopt both arrive as the null list, not as an empty one.
  EventCenter::Emit(CustomType::Finish_Tasks, IntList{});
  EventCenter::Emit(CustomType::Finish_Tasks, std::nullopt);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"a:text:x", "a:text:Get_things", "a:text:view", "a:text:s",
                                                 "a:list:[1;2;]", "a:list:null", "a:list:null"}));
}

// A lambda cannot be compared with another, so equality rests on the owner's address and the named
// key. Removal must be given the same pair; the function body plays no part.
TEST_F(EventCenterTest, ListenersWithoutAComponentOwnerUseAKey) {
  int hits = 0;
  int token = 0;
  EventCenter::Action<int> one(ListenerOwner::untracked(&token), OperationKey::named("count"),
                               [&](int v) { hits += v; });
  EventCenter::AddEventListener(CustomType::Change_Scene, one);
  EventCenter::Emit(CustomType::Change_Scene, 3);
  EXPECT_EQ(hits, 3);
  // Same owner and key, another function object: equal, so it removes the first.
  EventCenter::RemoveEventListener(CustomType::Change_Scene,
                                   EventCenter::Action<int>(ListenerOwner::untracked(&token),
                                                            OperationKey::named("count"), [](int) {}));
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Change_Scene), 0u);
}

// The hook sees an emission whether or not anyone listens, with its arguments already turned into
// text: strings quoted and escaped, lists in brackets, objects as their path from the root, null
// objects as "null".
TEST_F(EventCenterTest, TraceShowsEveryEmissionWithItsArguments) {
  std::vector<std::string> lines;
  // A bar joins name and arguments, so an event without arguments shows as "Return|" and cannot be
  // taken for one whose arguments were lost.
  EventCenter::SetTraceHook([&](CustomType id, const std::string& args) { lines.push_back(CustomTypeName(id) + "|" + args); });
  engine::GameObject* root = world.createObject("Panel");
  engine::GameObject* child = root->createChild("A");

  EventCenter::Emit(CustomType::Save_Data, true, false);  // no listener: still traced
  EventCenter::Emit(CustomType::Return);
  EventCenter::Emit(CustomType::Play_EffectSound, "a \"q\"\n");
  EventCenter::Emit(CustomType::Finish_Tasks, std::vector<int>{1, 2});
  EventCenter::Emit(CustomType::Finish_Tips, std::nullopt);
  EventCenter::Emit(CustomType::ChangeBgmVolume, 0.68f);
  // The default color is opaque white, hence [1,1,1,1] as the second argument below.
  EventCenter::Emit(CustomType::ScreenFadeEffect, engine::Color{0.5f, 0, 0, 1}, engine::Color{}, 1.25f);
  EventCenter::Emit(CustomType::ShootBird, child);
  EventCenter::Emit(CustomType::ReturnBullet, static_cast<engine::GameObject*>(nullptr));
  EventCenter::Emit(CustomType::ShowLoginSlider, 100, -2, 3);

  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Save_Data|true false",
                       "Return|",
                       "Play_EffectSound|\"a \\\"q\\\"\\n\"",
                       "Finish_Tasks|[1,2]",
                       "Finish_Tips|null",
                       "ChangeBgmVolume|0.68",
                       "ScreenFadeEffect|[0.5,0,0,1] [1,1,1,1] 1.25",
                       "ShootBird|Panel/A",
                       "ReturnBullet|null",
                       "ShowLoginSlider|100 -2 3",
                   }));

  // A routine emission is traced when it runs, not when it is built.
  lines.clear();
  // Building the routine runs none of its body, so the trace stays empty until a component starts
  // it.
  engine::Routine r = EventCenter::EmitCoroutine(CustomType::JumpTo_Story_Index);
  EXPECT_TRUE(lines.empty());
  world.createObject("host")->addComponent<Host>()->startRoutine(std::move(r));
  EXPECT_EQ(lines, (std::vector<std::string>{"JumpTo_Story_Index|"}));

  EventCenter::SetTraceHook(nullptr);
  EventCenter::Emit(CustomType::Return);
  // Only the routine's line is there: with the hook removed, the last emission added nothing.
  EXPECT_EQ(lines.size(), 1u);

  // The number passed in comes first, then the name and arguments. With empty arguments the line
  // ends after the name, without a trailing space.
  EXPECT_EQ(EventCenter::TraceLine(12, CustomType::Save_Data, "true false"), "event 12 Save_Data true false");
  EXPECT_EQ(EventCenter::TraceLine(0, CustomType::Return, ""), "event 0 Return");
}

// Even the check for missing listeners waits until the routine is started. With nothing to wait
// for, it then finishes inside startRoutine, so its handle is no longer running.
TEST_F(EventCenterTest, EmitCoroutineIsLazyAndLogsAnIdWithoutListeners) {
  engine::Routine r = EventCenter::EmitCoroutine(CustomType::JumpTo_Story_Index);
  EXPECT_FALSE(logs.contains("未注册监听时间"));
  auto handle = world.createObject("host")->addComponent<Host>()->startRoutine(std::move(r));
  EXPECT_TRUE(logs.contains("JumpTo_Story_Index未注册监听时间", engine::LogLevel::Info));
  EXPECT_FALSE(handle.running());
}

// Each routine listener is awaited before the next one starts, so two waits of one second take
// about two seconds in total rather than one.
TEST_F(EventCenterTest, RoutineListenersRunOneAfterAnother) {
  struct Fader : engine::Component {
    std::vector<std::pair<std::string, double>>* marks = nullptr;
    std::string name;
    engine::Routine Fade(const engine::Color& c, float in, float out) {
      // Logs the sum of both durations, so 0.5 and 0.5 give "1" and the mark shows that the color
      // and the times arrived.
      marks->push_back({name + " start " + FloatToText(c.r) + " " + FloatToText(in + out), world().time().time()});
      co_await engine::wait::seconds(1.0f);
      marks->push_back({name + " end", world().time().time()});
    }
  };
  std::vector<std::pair<std::string, double>> marks;
  auto* f1 = world.createObject("f1")->addComponent<Fader>();
  auto* f2 = world.createObject("f2")->addComponent<Fader>();
  f1->marks = f2->marks = &marks;
  f1->name = "one";
  f2->name = "two";
  EventCenter::AddCoroutineEventListener(CustomType::LoadScene_Effect, f1, &Fader::Fade);
  EventCenter::AddCoroutineEventListener(CustomType::LoadScene_Effect, f2, &Fader::Fade);
  // Plain forms do not fit a routine chain.
  EXPECT_THROW(EventCenter::Emit(CustomType::LoadScene_Effect, engine::Color{}, 0.5f, 0.5f), InvalidCastError);

  auto emitter = [&]() -> engine::Routine {
    co_await EventCenter::EmitCoroutine(CustomType::LoadScene_Effect, engine::Color{0.25f, 0, 0, 1}, 0.5f, 0.5f);
    marks.push_back({"emit end", world.time().time()});
  };
  world.createObject("host")->addComponent<Host>()->startRoutine(emitter());
  // Bounded at 180 ticks, three seconds at 60 frames a second, where about two are needed. A
  // routine that never ends then fails the size check below instead of hanging the test.
  for (int i = 0; i < 60 * 3 && (marks.empty() || marks.back().first != "emit end"); ++i) world.tick();

  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks[0].first, "one start 0.25 1");
  EXPECT_EQ(marks[1].first, "one end");
  EXPECT_EQ(marks[2].first, "two start 0.25 1");
  EXPECT_EQ(marks[3].first, "two end");
  EXPECT_EQ(marks[4].first, "emit end");
  // A wait can end only on a tick, so each may overrun by up to one frame: one frame is allowed
  // after the first wait and two after both.
  const double frame = 1.0 / 60.0;
  EXPECT_DOUBLE_EQ(marks[0].second, 0.0);
  // The second starts in the tick the first ends, and the emit routine ends with the second.
  EXPECT_NEAR(marks[2].second, 1.0, frame + 1e-6);
  // Exact equality is meant: both marks are taken in the same tick and read the same clock value.
  EXPECT_EQ(marks[2].second, marks[1].second);
  EXPECT_NEAR(marks[4].second, 2.0, 2 * frame + 1e-6);
  EXPECT_EQ(marks[4].second, marks[3].second);
}

// The fixture leaves the gate fully open, so it is closed here to errors only; the info line for a
// missing listener must then not be written.
TEST_F(EventCenterTest, GatedInfoLineIsSilentWhenTheGateIsClosed) {
  Utils::SetLogType(LogType::Error);
  EventCenter::Emit(CustomType::Return);
  EXPECT_FALSE(logs.contains("未注册监听时间"));
}

// Names and ids must convert both ways. The fixed numbers pin a few ids, so inserting or
// reordering entries before them fails here.
TEST_F(EventCenterTest, NamesCoverTheWholeCatalogue) {
  EXPECT_EQ(CustomTypeName(CustomType::Avg_Dialogue), "Avg_Dialogue");
  EXPECT_EQ(CustomTypeName(CustomType::Save_Data), "Save_Data");
  EXPECT_EQ(CustomTypeName(CustomType::ShowCloseBtn), "ShowCloseBtn");
  EXPECT_EQ(static_cast<int>(CustomType::ShowCloseBtn), 97);
  EXPECT_EQ(static_cast<int>(CustomType::Return), 60);
  // An id outside the enumeration has no name and is shown as its number.
  EXPECT_EQ(CustomTypeName(static_cast<CustomType>(200)), "200");
  // Goes through every id below the count: its name must parse back to the same number, which also
  // fails if two ids share a name.
  for (int i = 0; i < kCustomTypeCount; ++i) {
    CustomType back{};
    ASSERT_TRUE(ParseCustomType(CustomTypeName(static_cast<CustomType>(i)), back)) << i;
    EXPECT_EQ(static_cast<int>(back), i);
  }
}

}  // namespace
