/*
 * Builds a playable puzzle world in two stages. The constructor registers components, templates
 * and the publisher login; openRoom then writes the tables, opens the views and makes the room the
 * current scene, and must come before a puzzle is entered. Tests drive puzzles by bus events and
 * injected pointer input, each followed by a frame so that the game can react. What the puzzle
 * sends out gathers in recorder, which the expect helpers read.
 */
#include "support/game/PuzzleTestEnv.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/tables/JsonManager.h"
#include "engine/core/input.h"
#include "engine/platform/file_system.h"
#include "engine/ui/assets.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "publisher/GameSetting.h"
#include "puzzles/PuzzleComponents.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/PuzzlePictures.h"
#include "resources/ResourcesManager.h"
#include "story/StoryComponents.h"
#include "story/scenes/GameScene.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/views/Tips.h"
#include "support/game/GameState.h"

namespace test {

namespace {

// Notes the toast's text in the recorder each time the toast is shown.
class ToastNotes : public engine::Component {
 public:
  PuzzleRecorder* recorder = nullptr;

 protected:
  // Reads the label at the moment of enabling, so the text must be set before the toast is
  // activated. A text changed while the toast stays enabled adds no note.
  void onEnable() override {
    Tips* tips = gameObject()->getComponent<Tips>();
    engine::Text* label = tips ? tips->txt_content.get() : nullptr;
    if (recorder && label) recorder->note("toast " + label->text);
  }
};

std::string lower(std::string text) {
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

PuzzleTestEnv::PuzzleTestEnv() {
  registerPuzzleComponents(engine::ComponentRegistry::global());
  std::vector<std::pair<std::string, std::string>> templates;
  for (const auto& [name, document] : sampleFiles("prefabs/scenes/cp2", ".prefab"))
    templates.emplace_back("prefabs/scenes/cp2/" + name + ".prefab", document);
  addArchive("prefabs/scenes/cp2", templates);
  resetPublisherSdk();
  world().createObject("GameSetting")->addComponent<GameSetting>()->appChannelType = GameSetting::ChannelType::Android;
  // Installed after resetPublisherSdk() has dropped the old manager, so that the next one is made
  // for this host.
  host = std::make_shared<FakeHostActivity>(FakeHostConfig{});
  HostActivity::SetCurrent(host);
  GameDataManager::Instance()->loginType = LoginType::OshSDK;
  // Pictures a template names ("puzzles/circle/face1") resolve through the resource layer, as in the
  // game: those of a folder entered with loadSamplePictures are found, others stay empty.
  engine::assets().setResolver<engine::Sprite>([](const std::string& name) -> engine::SpritePtr {
    // The manager is looked up on each call, so the resolver can be set before one exists; until
    // then names resolve to null.
    ResourcesManager* m = ResourcesManager::Existing();
    return m ? m->GetAsset<engine::Sprite>(engine::fileName(name), engine::parentPath(name)) : nullptr;
  });
}

PuzzleTestEnv::~PuzzleTestEnv() {
  engine::assets().setResolver<engine::Sprite>(nullptr);
  resetPublisherSdk();
}

void PuzzleTestEnv::openRoom(const std::vector<PuzzleScene>& puzzles, const std::string& miniGameRows) {
  std::string scenes = R"([{"index":301,"path":"Room301","type":0,"parent":0,"desc":"密室"})";
  // The room's row leaves the array open: each puzzle adds a comma and its row, and the bracket is
  // closed when the table is set. With no puzzles the result is still a valid list of one.
  for (const PuzzleScene& p : puzzles)
    scenes += ",{\"index\":" + std::to_string(p.sceneId) + ",\"path\":\"" + p.templateName +
              "\",\"type\":2,\"parent\":301}";
  table("Scene", scenes + "]");
  table("MiniGame", miniGameRows);
  // The clue-missing text joins the rows the test set (its rows first, so a row 29949 of its own wins).
  const std::string clueMissing = R"({"index":29949,"cn":"还缺少线索"})";
  const std::string* language = texts.get("language");
  // The new row goes in before the last bracket: [{"index":1}] becomes
  // [{"index":1},{"index":29949,...}]. A list without a row is replaced instead, since appending
  // to [] would give a leading comma.
  const size_t end = language ? language->rfind(']') : std::string::npos;
  if (end == std::string::npos || language->find('{') == std::string::npos) {
    table("language", "[" + clueMissing + "]");
  } else {
    table("language", language->substr(0, end) + "," + clueMissing + "]");
  }
  loadTables();
  root = makeInterfaceRoot();
  StartStoryServices();
  gameView = UIManager::OpenNormalPanel("GameView", UILayer::UIView);
  // The toast exists from the start so that every showing of it is noted.
  engine::GameObject* tips = UIManager::OpenNormalPanel("Tips", UILayer::UITip);
  // recorder is still null while addComponent runs, so an onEnable at that point notes nothing.
  tips->addComponent<ToastNotes>()->recorder = &recorder;
  tips->setActive(false);

  room = world().createObject("Room301");
  // Anchors at opposite corners with no size difference stretch the room over its whole parent.
  room->transform().anchorMin = {0, 0};
  room->transform().anchorMax = {1, 1};
  room->transform().sizeDelta = {0, 0};
  root->AddPanel(room, UILayer::Scene);
  room->addComponent<GameScene>()->Init(kRoomId);
  // The room is built by hand here, so it is also entered by hand as the panel of scene 301 and as
  // the story's current scene.
  UIManager::scenePanels[kRoomId] = room->handle();
  AvgManager::Instance()->currentSceneId = kRoomId;
  tick();
  // Drops what the setup and the first frame emitted, so a test's record starts with its own
  // actions.
  recorder.clear();
}

nlohmann::json PuzzleTestEnv::sampleTemplate(const std::string& name) {
  for (const auto& [file, document] : sampleFiles("prefabs/scenes/cp2", ".prefab"))
    if (file == name) return nlohmann::json::parse(document);
  // This overload fails the test for an unknown name and returns an empty object; the one taking
  // newName returns null without a failure.
  ADD_FAILURE() << "the sample has no template " << name;
  return nlohmann::json::object();
}

void PuzzleTestEnv::loadSamplePictures(const std::string& spriteDir) {
  // The folder is lower-cased for both the lookup and the archive: "Chapter1/screens/606" becomes
  // "sprites/chapter1/screens/606".
  const std::string folder = "sprites/" + lower(spriteDir);
  std::vector<std::pair<std::string, std::string>> pictures;
  for (const auto& [name, bytes] : sampleFiles(folder, ".png")) pictures.emplace_back(folder + "/" + name + ".png", bytes);
  addArchive(folder, pictures);
}

void PuzzleTestEnv::resolveTemplatePictures() {
  engine::assets().setResolver<engine::Sprite>([](const std::string& name) -> engine::SpritePtr {
    ResourcesManager* m = ResourcesManager::Existing();
    return m ? m->GetAsset<engine::Sprite>(engine::fileName(name), engine::parentPath(name)) : nullptr;
  });
  loadSamplePictures("scene/cp2");
}

nlohmann::json PuzzleTestEnv::sampleTemplate(const std::string& name, const std::string& newName) {
  for (const auto& [file, text] : sampleFiles("prefabs/scenes/cp2", ".prefab")) {
    if (file != name) continue;
    nlohmann::json doc = nlohmann::json::parse(text);
    doc["name"] = newName;
    return doc;
  }
  return nullptr;
}

void PuzzleTestEnv::enterPuzzle(int sceneId) {
  EventCenter::Emit(CustomType::Enter_MiniGame, sceneId);
  tick();
}

void PuzzleTestEnv::swipe(const engine::GameObject& object, engine::Vec2 delta) {
  auto& input = world().system<engine::Input>();
  // Taken once, before the press, so the path stays fixed even if the object follows the pointer.
  // With a centre at x 400 and a delta of -60, the pointer goes down at 400, moves to 370 and
  // comes up at 340.
  const engine::Vec2 from = screenCentre(object);
  input.injectPointerDown(from);
  tick();
  input.injectPointerMove(from + delta * 0.5f);
  tick();
  input.injectPointerUp(from + delta);
  tick();
}

namespace {
// The screen pixel `radius` canvas units from `pivot` in the direction of the angle z.
engine::Vec2 onArc(engine::Vec3 pivot, float radius, float z) {
  // Angle 0 gives the direction (0, 1), up, and 90 gives (-1, 0), left, so growing angles run
  // counter-clockwise. The offset is added in world space before the projection to pixels.
  const float rad = z * 3.14159265f / 180;
  const engine::Vec3 screen = engine::worldToScreenPoint(pivot + engine::Vec3{-std::sin(rad), std::cos(rad), 0} * radius);
  return {screen.x, screen.y};
}
}  // namespace

void PuzzleTestEnv::pressAndHold(engine::Vec3 pivot, float radius, float fromZ) {
  world().system<engine::Input>().injectPointerDown(onArc(pivot, radius, fromZ));
  tick();
  // These eight frames follow the one that delivered the press.
  for (int i = 0; i < 8; ++i) tick();
}

void PuzzleTestEnv::turn(engine::Vec3 pivot, float radius, float fromZ, float toZ, int steps) {
  auto& input = world().system<engine::Input>();
  pressAndHold(pivot, radius, fromZ);
  for (int k = 1; k <= steps; ++k) {
    // From 0 to -90 in six steps the pointer stops at -15, -30 and so on to -90. The last move
    // already reaches toZ, so the release adds no further motion.
    input.injectPointerMove(onArc(pivot, radius, fromZ + (toZ - fromZ) * static_cast<float>(k) / static_cast<float>(steps)));
    tick();
  }
  input.injectPointerUp(onArc(pivot, radius, toZ));
  tick();
}

void PuzzleTestEnv::turnTo(const engine::GameObject& dial, float radius, float toZ, int steps) {
  const float from = dial.worldRotation().eulerZ();
  // Wraps the difference into -180 up to, but not including, 180. From 350 to 10: -340 + 540 =
  // 200, minus 180 is 20, a short turn forward instead of 340 back. An exact half turn comes out
  // as -180, clockwise. fmod keeps the sign of its input, so the difference must not be below
  // -540.
  const float by = std::fmod(toZ - from + 540.f, 360.f) - 180.f;
  turn(dial.worldPosition(), radius, from, from + by, steps);
}

void PuzzleTestEnv::leave() {
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  tick();
}

engine::GameObject* PuzzleTestEnv::puzzlePanel(int sceneId) { return UIManager::GetScenePanel(sceneId); }

void PuzzleTestEnv::tapGameButton(const std::string& name) {
  engine::GameObject* button = gameView ? gameView->find(name) : nullptr;
  // A failed ASSERT returns from this helper alone; the calling test goes on.
  ASSERT_NE(button, nullptr) << "the game view has no " << name;
  tapOn(*button);
}

std::vector<std::string> PuzzleTestEnv::puzzleLines(std::initializer_list<CustomType> ids) const {
  std::vector<std::string> out;
  // The vector returned by lines() lives until the loop ends, so its strings can be moved out.
  for (std::string& line : recorder.lines(ids))
    if (line != "Save_Data false false") out.push_back(std::move(line));
  return out;
}

// The counts run from the recorder's last clear, so a sound, finish or upload recorded before this
// call fails the check too.
void PuzzleTestEnv::expectIgnoresInput(const engine::GameObject& tapped, double seconds) {
  tapOn(tapped);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(seconds);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

void PuzzleTestEnv::expectBrokenTemplates(const std::vector<BrokenTemplate>& cases, double seconds) {
  for (const BrokenTemplate& c : cases) {
    SCOPED_TRACE(c.fault);
    // Cleared before entering, so the fault must be logged by this very opening and not by an
    // earlier case, and an upload sent while opening is caught by expectIgnoresInput.
    recorder.clear();
    enterPuzzle(c.sceneId);
    engine::GameObject* panel = puzzlePanel(c.sceneId);
    ASSERT_NE(panel, nullptr);
    const PuzzleGame* puzzle = panel->getComponent<PuzzleGame>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(recorder.logged(c.fault + "; the puzzle ignores input"));
    EXPECT_TRUE(puzzle->inert());
    engine::GameObject* tapped = panel->find(c.tapped);
    ASSERT_NE(tapped, nullptr) << c.tapped;
    expectIgnoresInput(*tapped, seconds);
    leave();
  }
}

void PuzzleTestEnv::expectPicturesUnloadedWithPanel(int sceneId, const std::string& spriteDir, int number) {
  // Shows that the picture can be found at first; otherwise the null check at the end would pass
  // without proving an unload.
  ASSERT_NE(LoadPictureByNumber(spriteDir, number, nullptr), nullptr) << "the folder is not loaded to begin with";
  engine::GameObject* panel = puzzlePanel(sceneId);
  ASSERT_NE(panel, nullptr);
  leave();
  // Leaving alone doesn't destroy the panel, so it is destroyed here, and a frame runs before the
  // picture is looked up again.
  panel->destroy();
  tick();
  EXPECT_EQ(LoadPictureByNumber(spriteDir, number, nullptr), nullptr) << spriteDir << " is still loaded";
}

bool PuzzleTestEnv::gameButtonShown(const std::string& name) const {
  engine::GameObject* button = gameView ? gameView->find(name) : nullptr;
  // activeInHierarchy also takes the parents into account: an active button under a hidden parent
  // counts as not shown, as does a missing one.
  return button && button->activeInHierarchy();
}

}  // namespace test
