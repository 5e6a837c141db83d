/*
 * Tests the script driver at three levels: parsing text into commands, running commands against a
 * small world, and running the whole program from its arguments. The driver tests share a fixture
 * whose probe notes pointer and key events with their frame numbers, so they can check both what a
 * command does and how many frames it takes. The program tests pass options and script text in and
 * look at the exit code and the two output streams.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "app/game.h"
#include "app/options.h"
#include "core/EventCenter.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/quote.h"

namespace {

using app::Command;
using app::Driver;
using app::parseScript;
using engine::GameObject;
using engine::World;
using testing::ElementsAre;
using testing::HasSubstr;

// ---- parsing ----

TEST(DriverScript, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
  auto parsed = parseScript(
      "# a comment\n"
      "\n"
      "frames 3\n"
      "wait 0.5\n"
      "tap UIRoot/View/btn_ok\n"
      "tap \"Root/with space\"\n"
      "down 10 20.5\n"
      "move 11 21\n"
      "up 12 22\n"
      "drag A/from B/to 4\n"
      "key back\n"
      "dump tree UIRoot/View\n"
      "dump save\n"
      "screenshot out/shot.png\n"
      "quit\n");
  ASSERT_TRUE(parsed) << parsed.error();
  const auto& c = *parsed;
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[0].kind, Command::Kind::Frames);
  EXPECT_EQ(c[0].count, 3);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_FLOAT_EQ(c[1].seconds, 0.5f);
  // Commands share their fields: a holds the path, key or dump name, b a second path or a dump's
  // argument, and count the frames of both frames and drag.
  EXPECT_EQ(c[2].a, "UIRoot/View/btn_ok");
  EXPECT_EQ(c[3].a, "Root/with space");
  EXPECT_EQ(c[4].point, (engine::Vec2{10, 20.5f}));
  EXPECT_EQ(c[6].kind, Command::Kind::Up);
  EXPECT_EQ(c[7].a, "A/from");
  EXPECT_EQ(c[7].b, "B/to");
  EXPECT_EQ(c[7].count, 4);
  EXPECT_EQ(c[8].a, "back");
  EXPECT_EQ(c[9].a, "tree");
  EXPECT_EQ(c[9].b, "UIRoot/View");
  EXPECT_EQ(c[10].a, "save");
  EXPECT_EQ(c[10].b, "");
  EXPECT_EQ(c[11].a, "out/shot.png");
  EXPECT_EQ(c[12].kind, Command::Kind::Quit);
  EXPECT_EQ(c[12].line, 15);
}

// One bad line fails the whole parse, even after a good one: in the first case "frames 1" is
// valid, yet no commands come back. The expected text is matched as a substring, so a case may
// give just the start of the message.
TEST(DriverScript, BadLinesNameTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  for (Case k : {Case{"frames 1\nfly away\n", "line 2: unknown command \"fly\""},
                 Case{"frames -1\n", "line 1: usage: frames N"},
                 Case{"frames two\n", "line 1: usage: frames N"},
                 Case{"\n\nwait\n", "line 3: usage: wait SECONDS"},
                 Case{"wait until\n", "line 1: usage: wait until PATH"},
                 Case{"wait until UIRoot/a 0\n", "line 1: usage: wait until PATH"},
                 Case{"wait until UIRoot/a -5\n", "line 1: usage: wait until PATH"},
                 Case{"wait until UIRoot/a 5 6\n", "line 1: usage: wait until PATH"},
                 Case{"down 1\n", "line 1: usage: down X Y"},
                 Case{"key menu\n", "line 1: usage: key back|home"},
                 Case{"tap\n", "line 1: usage: tap PATH"},
                 Case{"drag A\n", "line 1: usage: drag"},
                 Case{"drag A B 0\n", "line 1: drag: FRAMES"},
                 Case{"dump\n", "line 1: usage: dump"},
                 Case{"tap \"open\n", "line 1: "},
                 Case{"quit now\n", "line 1: quit takes no arguments"},
                 Case{"emit\n", "line 1: usage: emit"},
                 Case{"emit item 0\n", "line 1: usage: emit"},
                 Case{"emit item\n", "line 1: usage: emit"},
                 Case{"emit save now\n", "line 1: usage: emit"},
                 Case{"emit Change_Scene 101\n", "line 1: usage: emit"}}) {
    auto parsed = parseScript(k.script);
    ASSERT_FALSE(parsed) << k.script;
    EXPECT_THAT(parsed.error(), HasSubstr(k.error)) << k.script;
  }
}

// ---- running ----

// Polls the pointer every frame, as a game component would.
struct PointerProbe : engine::Component {
  std::vector<std::string> seen;
  void update() override {
    auto& in = world().system<engine::Input>();
    auto f = std::to_string(world().time().frameCount());
    auto p = in.pointerPosition();
    // Cut to whole pixels, so a tap at (250, 320) on frame 3 is noted as "down@3 250,320".
    auto at = std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    if (in.pointerWentDown()) seen.push_back("down@" + f + " " + at);
    if (in.pointerWentUp()) seen.push_back("up@" + f + " " + at);
    if (in.keyPressed(engine::Key::Back)) seen.push_back("back@" + f);
  }
};

struct DriverTest : testing::Test {
  World world;
  engine::Registry registry;
  std::ostringstream out;
  // The driver is built from world, registry and out, so they have to be declared before it.
  Driver driver{world, registry, out};
  // The world owns the probe. It is the first object created, so it also comes first in a tree
  // dump.
  PointerProbe* probe = world.createObject("Probe")->addComponent<PointerProbe>();

  DriverTest() {
    engine::registerEngineCore(registry);
    // Stands in for the UI layout: every object named "btn*" covers 100x40 pixels at (x, y)
    // taken from its local position.
    world.system<engine::Input>().setScreenRectResolver([](const GameObject& o) -> std::optional<engine::Rect> {
      // Matches the prefix only. Other names get no rectangle, which is how the tests produce an
      // object that cannot be tapped.
      if (o.name().rfind("btn", 0) != 0) return std::nullopt;
      auto p = o.transform().localPosition;
      return engine::Rect{p.x, p.y, 100, 40};
    });
  }

  // Gives false for a parse error as well as for a failed command, but a parse error also fails
  // the test. A test that expects false is therefore checking the run itself. World and driver
  // live on between calls, so frame counts add up within a test.
  bool run(const std::string& script) {
    auto parsed = parseScript(script);
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed && driver.run(*parsed);
  }
};

// The button's rectangle starts at (200, 300) and measures 100x40, so its centre is (250, 320).
// Frames 1 and 2 pass first, the press falls on frame 3 and the release on frame 4, and the last
// command makes it 5.
TEST_F(DriverTest, TapPressesAtTheRectCentreOnTheNextFrameAndReleasesOneFrameLater) {
  GameObject* ok = world.createObject("UIRoot")->createChild("btn_ok");
  ok->transform().localPosition = {200, 300, 0};
  ASSERT_TRUE(run("frames 2\ntap UIRoot/btn_ok\nframes 1\n")) << driver.error();
  EXPECT_THAT(probe->seen, ElementsAre("down@3 250,320", "up@4 250,320"));
  EXPECT_EQ(world.time().frameCount(), 5);
}

TEST_F(DriverTest, TapOnAMissingInactiveOrUnplacedObjectFailsWithItsLine) {
  GameObject* root = world.createObject("UIRoot");
  root->createChild("btn_hidden")->setActive(false);
  root->createChild("label");
  struct Case {
    const char* script;
    const char* error;
  };
  // All cases run on the same driver, so each failure must replace the error of the one before. In
  // the drag case both ends are unusable, and the start is the one reported.
  for (Case k : {Case{"frames 1\ntap UIRoot/nothing\n", "line 2: no object at path \"UIRoot/nothing\""},
                 Case{"tap UIRoot/btn_hidden\n", "line 1: object \"UIRoot/btn_hidden\" is not active"},
                 Case{"\ntap UIRoot/label\n", "line 2: object \"UIRoot/label\" has no screen rect"},
                 Case{"drag UIRoot/label UIRoot/btn_hidden\n", "line 1: object \"UIRoot/label\" has no screen rect"}}) {
    EXPECT_FALSE(run(k.script));
    EXPECT_EQ(driver.error(), k.error);
  }
}

// A script line is outside input: a long bad path or command is quoted by its start and length.
TEST_F(DriverTest, ALongBadPathOrCommandIsQuotedShort) {
  // "UIRoot/" is 7 bytes long, so the whole path has 100007, the length the message must give.
  const std::string path = "UIRoot/" + std::string(100000, 'x');
  EXPECT_FALSE(run("tap " + path + "\n"));
  EXPECT_EQ(driver.error(), "line 1: no object at path " + engine::quoted(path));
  EXPECT_LT(driver.error().size(), 400u);
  EXPECT_THAT(driver.error(), HasSubstr("(100007 bytes)"));
  auto parsed = parseScript(std::string(5000, 'z') + " 1\n");
  ASSERT_FALSE(parsed);
  EXPECT_LT(parsed.error().size(), 400u);
  EXPECT_THAT(parsed.error(), HasSubstr("(5000 bytes)"));
}

TEST(DriverScript, WaitUntilTakesAPathAndAnOptionalLimit) {
  auto parsed = parseScript("wait until UIRoot/View/btn_login\nwait until \"UIRoot/a b\" 5\n");
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[0].kind, Command::Kind::WaitUntil);
  EXPECT_EQ((*parsed)[0].a, "UIRoot/View/btn_login");
  // Without a number the driver's own limit is filled in during parsing.
  EXPECT_FLOAT_EQ((*parsed)[0].seconds, Driver::kWaitUntilLimitSeconds);
  EXPECT_EQ((*parsed)[1].a, "UIRoot/a b");
  EXPECT_FLOAT_EQ((*parsed)[1].seconds, 5);
}

// Shows its object on the given frame, as a finished download would.
struct ShowLater : engine::Component {
  int frame = 0;
  GameObject* target = nullptr;
  void update() override {
    // The comparison holds on later frames too; activating the object again changes nothing for
    // the test.
    if (world().time().frameCount() >= frame) target->setActive(true);
  }
};

TEST_F(DriverTest, WaitUntilRunsFramesUntilTheObjectIsActiveAndNoLonger) {
  GameObject* button = world.createObject("UIRoot")->createChild("btn_login");
  button->setActive(false);
  auto* later = world.createObject("Later")->addComponent<ShowLater>();
  later->frame = 7;
  later->target = button;
  // The object turns active during the update of frame 7, and the wait ends after that same frame.
  // The second wait finds it active before running a frame, so the count stays at 7.
  ASSERT_TRUE(run("wait until UIRoot/btn_login\n")) << driver.error();
  EXPECT_EQ(world.time().frameCount(), 7);
  EXPECT_TRUE(out.str().empty());
  ASSERT_TRUE(run("wait until UIRoot/btn_login\n")) << driver.error();  // already active: no frame
  EXPECT_EQ(world.time().frameCount(), 7);
}

TEST_F(DriverTest, WaitUntilFailsWithItsLineAndPathOnceTheRealTimeLimitHasPassed) {
  double now = 0;
  // The fake clock moves only when it is read, so the limit is reached without real waiting. A
  // limit of 3 s is used up after about six readings. The frame bounds are loose because they
  // should not depend on how often the driver reads the clock.
  driver.setRealClock([&] { return now += 0.5; });  // each look at the clock: half a second later
  world.createObject("UIRoot")->createChild("btn_never")->setActive(false);
  EXPECT_FALSE(run("frames 1\nwait until UIRoot/btn_never 3\n"));
  EXPECT_EQ(driver.error(), "line 2: wait until: \"UIRoot/btn_never\" was not active within 3 s");
  EXPECT_GT(world.time().frameCount(), 1);  // frames ran while it waited
  EXPECT_LT(world.time().frameCount(), 10);
  // Sets the clock back for the second wait. A path that does not exist is treated like an
  // inactive object: it is waited for, and fails only at the limit.
  now = 0;
  EXPECT_FALSE(run("wait until UIRoot/missing 1\n"));
  EXPECT_EQ(driver.error(), "line 1: wait until: \"UIRoot/missing\" was not active within 1 s");
}

TEST_F(DriverTest, PointerCommandsAndKeysEachRunOneFrame) {
  ASSERT_TRUE(run("down 10 20\nmove 30 40\nup 50 60\nkey back\n"));
  // The move leaves no note, since the probe records only presses, releases and keys. Its frame
  // shows in the gap between down@1 and up@3.
  EXPECT_THAT(probe->seen, ElementsAre("down@1 10,20", "up@3 50,60", "back@4"));
  EXPECT_EQ(world.time().frameCount(), 4);
}

TEST_F(DriverTest, DragMovesInEvenStepsFromCentreToCentre) {
  GameObject* root = world.createObject("UIRoot");
  root->createChild("btn_a")->transform().localPosition = {0, 0, 0};
  root->createChild("btn_b")->transform().localPosition = {400, 0, 0};
  struct Trail : engine::Component {
    std::vector<int> xs;
    void update() override {
      auto& in = world().system<engine::Input>();
      // The release frame is included, as the pointer is no longer held then; without it the
      // second 450 would be missing.
      if (in.pointerHeld() || in.pointerWentUp()) xs.push_back(static_cast<int>(in.pointerPosition().x));
    }
  };
  auto* trail = world.createObject("trail")->addComponent<Trail>();
  ASSERT_TRUE(run("drag UIRoot/btn_a UIRoot/btn_b 4\n"));
  // The centres lie at x 50 and 450, so four steps are 100 apart. The press at 50, the four moves
  // and the release at 450 take six frames.
  EXPECT_THAT(trail->xs, ElementsAre(50, 150, 250, 350, 450, 450));
  EXPECT_THAT(probe->seen, ElementsAre("down@1 50,20", "up@6 450,20"));
}

// At 60 frames a second, 0.5 s is 30 frames, while 0.01 s (0.6 of a frame) and 0.009 s (0.54) each
// become 1. With the time scale at 0 scaled time stands still, so the wait has to count frames.
TEST_F(DriverTest, WaitRoundsSecondsToFramesEvenWhenTimeIsFrozen) {
  world.time().setTimeScale(0);
  ASSERT_TRUE(run("wait 0.5\nwait 0.01\nwait 0.009\n"));
  EXPECT_EQ(world.time().frameCount(), 30 + 1 + 1);
}

TEST_F(DriverTest, DumpTreeShowsActiveObjectsIndentedWithComponents) {
  struct Panel : engine::Component {};
  GameObject* root = world.createObject("UIRoot");
  GameObject* view = root->createChild("View");
  view->addComponent<Panel>();
  view->addComponent<PointerProbe>();
  view->createChild("btn_ok");
  root->createChild("Hidden")->setActive(false);
  ASSERT_TRUE(run("dump tree\ndump tree UIRoot/View\n"));
  // The first dump covers every root in creation order and leaves out the inactive object. The
  // second starts at View, which is then printed without indentation.
  EXPECT_EQ(out.str(),
            "Probe [PointerProbe]\n"
            "UIRoot\n"
            "  View [Panel,PointerProbe]\n"
            "    btn_ok\n"
            "View [Panel,PointerProbe]\n"
            "  btn_ok\n");
  EXPECT_FALSE(run("dump tree UIRoot/Nope\n"));
  EXPECT_EQ(driver.error(), "line 1: dump tree: no object at path \"UIRoot/Nope\"");
}

// The driver looks dumps and the screenshot function up when a command runs, so one registered
// after a failed attempt works on the same driver.
TEST_F(DriverTest, RegisteredDumpsScreenshotsAndQuit) {
  registry.addDump("save", [](World&, std::string_view) { return std::string("<GameData />"); });
  EXPECT_FALSE(run("screenshot a.png\n"));
  EXPECT_THAT(driver.error(), HasSubstr("line 1: screenshot needs a render backend"));
  EXPECT_FALSE(run("dump inventory\n"));
  EXPECT_EQ(driver.error(), "line 1: no dump named \"inventory\"");

  std::string shotFile;
  registry.setScreenshot([&](World&, const std::string& file) -> engine::Status {
    shotFile = file;
    return {};
  });
  ASSERT_TRUE(run("dump save\nscreenshot shots/one.png\nquit\nframes 100\n"));
  // The registered dump returns no line break; the driver adds it.
  EXPECT_EQ(out.str(), "<GameData />\n");
  EXPECT_EQ(shotFile, "shots/one.png");
  EXPECT_TRUE(driver.finished());
  // Also shows that dumps and screenshots run no frame of their own.
  EXPECT_EQ(world.time().frameCount(), 0);  // nothing after quit
}

TEST_F(DriverTest, EmitSendsTheItemAndSaveEventsOfTheBusInScriptOrder) {
  // The bus is shared by the whole process, so listeners left by other tests are dropped first.
  // The Clear at the end removes the two added here, which hold a reference to the local list.
  EventCenter::Clear();
  std::vector<std::string> seen;
  EventCenter::AddEventListener(CustomType::Get_Item,
                                EventCenter::Action<int, bool>(ListenerOwner(), OperationKey::named("item"), [&](int id, bool announce) {
                                  seen.push_back("item " + std::to_string(id) + (announce ? " shown" : " quiet"));
                                }));
  EventCenter::AddEventListener(CustomType::Save_Data,
                                EventCenter::Action<bool, bool>(ListenerOwner(), OperationKey::named("save"), [&](bool tasks, bool scenes) {
                                  seen.push_back(std::string("save ") + (tasks ? "tasks" : "-") + (scenes ? " scenes" : " -"));
                                }));
  ASSERT_TRUE(run("emit item 12\nemit save\nemit item 13\n")) << driver.error();
  // A scripted item is sent with its second argument false, and a scripted save with tasks true
  // and scenes false.
  EXPECT_THAT(seen, ElementsAre("item 12 quiet", "save tasks -", "item 13 quiet"));
  EXPECT_EQ(world.time().frameCount(), 0);  // an emission runs no frame
  EventCenter::Clear();
}

// ---- the whole program ----

struct RunGame : testing::Test {
  std::ostringstream out, err;
  std::istringstream script;
  engine::Registry registry;
  // Takes the arguments without the program name, which is put in front because parsing expects it
  // there. The input becomes the stream that "--script -" reads in place of standard input.
  int run(std::vector<const char*> args, const std::string& input = "") {
    args.insert(args.begin(), "game");
    app::Options options;
    if (auto code = app::parseOptions(static_cast<int>(args.size()), args.data(), options, out, err)) return *code;
    script.str(input);
    engine::registerEngineCore(registry);
    return app::runGame(options, registry, out, err, script);
  }
};

TEST_F(RunGame, HeadlessFramesRunAndExitZero) {
  // Starts at -1, so a counter that never ran cannot pass for a run of zero frames.
  int frames = -1;
  registry.addStartup("probe", [&](World& world, const engine::LaunchSettings& s) {
    EXPECT_EQ(s.screenWidth, 720);
    EXPECT_EQ(s.screenHeight, 1280);
    EXPECT_EQ(world.time().screenWidth(), 720);
    struct Counter : engine::Component {
      // Points at the test's own variable, because the world cannot be reached once runGame has
      // returned.
      int* n;
      void update() override { *n = static_cast<int>(world().time().frameCount()); }
    };
    world.createObject("counter")->addComponent<Counter>()->n = &frames;
  });
  EXPECT_EQ(run({"--headless", "--frames", "120", "--screen", "720x1280", "--data", "/tmp/inkstory-app-test"}), 0);
  EXPECT_EQ(frames, 120);
}

TEST_F(RunGame, BadScriptLineGivesItsLineAndNonZeroExit) {
  EXPECT_EQ(run({"--headless", "--script", "-", "--data", "/tmp/inkstory-app-test"}, "frames 1\n\njump\n"), 1);
  EXPECT_EQ(err.str(), "<stdin>: line 3: unknown command \"jump\"\n");
}

TEST_F(RunGame, TranscriptIsTheScriptOutput) {
  EXPECT_EQ(run({"--headless", "--script", "-", "--data", "/tmp/inkstory-app-test"}, "frames 1\ndump tree\n"), 0);
  EXPECT_EQ(out.str(), "");  // an empty scene dumps nothing
  EXPECT_EQ(err.str(), "");
}

TEST_F(RunGame, TracedEventsAreTranscriptLines) {
  registry.addStartup("emitter", [](World& world, const engine::LaunchSettings&) {
    struct Emitter : engine::Component {
      void update() override {
        if (world().time().frameCount() == 2) EventCenter::Emit(CustomType::Change_Scene, 101);
      }
    };
    world.createObject("e")->addComponent<Emitter>();
  });
  EXPECT_EQ(run({"--headless", "--trace-events", "--frames", "3", "--data", "/tmp/inkstory-app-test"}), 0);
  // The 2 after "event" is the frame in which the event was sent.
  EXPECT_EQ(out.str(), "event 2 Change_Scene 101\n");
  // Tracing is a setting of the shared bus, so leaving it on would affect later runs in the same
  // process.
  EXPECT_FALSE(EventCenter::Tracing());  // switched off when the run ends
}

TEST_F(RunGame, OptionErrorsExitNonZeroWithAMessage) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // "0x100" has the right form but a width of zero. Only a non-zero exit is required, not a
  // particular code.
  for (const Case& k : {Case{{"--screen", "wide"}, "--screen"}, Case{{"--screen", "0x100"}, "--screen"},
                        Case{{"--now", "yesterday"}, "--now"}, Case{{"--fps", "0"}, "fps"},
                        Case{{"--log-level", "loud"}, "log-level"}, Case{{"--config", "/nonexistent/c.json"}, "--config"},
                        Case{{"--unknown"}, "unknown"}}) {
    err.str("");
    EXPECT_NE(run(k.args), 0) << k.message;
    EXPECT_THAT(err.str(), HasSubstr(k.message));
  }
}

TEST_F(RunGame, WithoutAWindowBackendANonHeadlessRunIsRefused) {
  EXPECT_EQ(run({"--frames", "1", "--data", "/tmp/inkstory-app-test"}), 2);
  EXPECT_THAT(err.str(), HasSubstr("--headless"));
}

TEST(Options, DefaultsAndParsedValues) {
  app::Options o;
  std::ostringstream out, err;
  const char* argv[] = {"game", "--headless", "--fps", "30", "--seed", "42", "--now", "2024-03-05T10:20:30+08:00"};
  // An empty result means the program should go on; a value would be the exit code to stop with.
  // The 8 counts every entry of argv, the program name included.
  ASSERT_FALSE(app::parseOptions(8, argv, o, out, err).has_value()) << err.str();
  EXPECT_TRUE(o.launch.headless);
  EXPECT_EQ(o.launch.fps, 30);
  EXPECT_EQ(o.launch.seed, 42u);
  ASSERT_TRUE(o.launch.nowMillis.has_value());
  // 10:20:30 at +08:00 is 02:20:30 UTC, given here in milliseconds since 1970, so the offset must
  // be applied and not dropped.
  EXPECT_EQ(*o.launch.nowMillis, 1709605230000);
  EXPECT_FALSE(o.frames.has_value());
  EXPECT_FALSE(o.launch.contentDir.empty());
  EXPECT_FALSE(o.launch.dataDir.empty());

  const char* help[] = {"game", "--help"};
  app::Options h;
  // Help also ends the program early, but with exit code 0 and its text on the normal output.
  EXPECT_EQ(app::parseOptions(2, help, h, out, err), std::optional<int>(0));
  EXPECT_THAT(out.str(), HasSubstr("--script"));
}

}  // namespace
