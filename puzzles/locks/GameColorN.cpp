/*
 * Wheels really rotate here, and the turn counts in `rules.currentOrders` have to agree with the
 * wheels' angles whenever pictures are drawn. A tap raises the count at once, but the patches and
 * sectors are redrawn and the solution tested only when the tween ends. `bRotate` keeps taps out
 * during a turn and `bGameFinish` after a win or skip. Reset and skip first stop a running turn,
 * then set counts, angles and pictures together.
 */
#include "puzzles/locks/GameColorN.h"

#include <string>

#include "core/EventCenter.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

int ColorNRules::PositionOf(int wheel, int sector) const {
  // Sector 5 of a wheel turned twice lies at position 1. `ColourAt` is the inverse: with two
  // turns, position 1 shows colour 5.
  return (sector + currentOrders.at(static_cast<size_t>(wheel))) % ColorWheels::kPositions;
}

int ColorNRules::SectorPicture(int wheel, int sector) const {
  // The colour stays with the sector, but the picture also depends on where the sector lies now,
  // so a turned wheel may need new pictures.
  return ColorWheels::SectorPicture(sector, ColorWheels::OverlapPosition(wheel, PositionOf(wheel, sector)));
}

int ColorNRules::PatchPicture(int patch) const {
  const ColorWheels::Meet& m = ColorWheels::patches.at(static_cast<size_t>(patch));
  return ColorWheels::GetBlendColor(ColourAt(currentOrders[static_cast<size_t>(m.wheelA)], m.positionA),
                                    ColourAt(currentOrders[static_cast<size_t>(m.wheelB)], m.positionB));
}

void ColorNRules::Turn(int wheel) {
  int& count = currentOrders.at(static_cast<size_t>(wheel));
  // Five turns and one more give 0, the same resting place as a full circle.
  count = (count + 1) % ColorWheels::kPositions;
}

void ColorNRules::Scramble(engine::Random& random) { currentOrders = ColorWheels::Scramble(random); }

// ---------------------------------------------------------------- the puzzle

namespace {
// Clockwise is negative: two turns give -120 degrees, five give -300.
float WheelAngle(int turns) { return -60.0f * static_cast<float>(turns); }
}  // namespace

void GameColorN::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btnLists", btnLists);
  r.field("circles", circles);
  r.field("blendImgs", blendImgs);
  r.field("bRotate", bRotate);
  r.field("bGameFinish", bGameFinish);
}

void GameColorN::awake() {
  PuzzleGame::awake();
  const auto wheels = static_cast<size_t>(ColorWheels::kWheels);
  if (btnLists.size() != wheels || circles.size() != wheels) {
    RejectTemplate("btnLists, circles", "seven buttons and seven wheels in wheel order are needed");
    return;
  }
  // Does not return, so the remaining template checks still report what they find.
  if (blendImgs.size() != static_cast<size_t>(ColorWheels::kPatches))
    RejectTemplate("blendImgs", "twelve patches are needed, not " + std::to_string(blendImgs.size()));
  for (size_t i = 0; i < blendImgs.size(); ++i)
    if (!blendImgs[i].get()) RejectTemplate("blendImgs[" + std::to_string(i) + "]", "no Image");
  for (size_t w = 0; w < wheels; ++w) {
    if (!btnLists[w].get()) RejectTemplate("btnLists[" + std::to_string(w) + "]", "no Button");
    RequireObject(circles[w], "circles[" + std::to_string(w) + "]");
  }
  const std::vector<engine::GameObject*> pieces =
      ColorWheels::FindPieces(circles, [this](const std::string& where) { RejectTemplate(where, "no such object"); });
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string where = "circles[" + std::to_string(i / ColorWheels::kPositions) + "]/img_circle/piece_" +
                              std::to_string(i % ColorWheels::kPositions) + "/img_1";
    engine::GameObject* first = pieces[i] ? pieces[i]->findChild("img_1") : nullptr;
    if (pieces[i] && !first) RejectTemplate(where, "no such object");
    engine::Image* image = RequireComponent<engine::Image>(first, where);
    normalImgs.push_back(image ? image->handleAs<engine::Image>() : engine::Handle<engine::Image>());
  }
  if (inert()) return;
  pictures_ = ColorWheelPictures(gameObject());
}

void GameColorN::start() {
  if (inert()) return;
  for (size_t i = 0; i < btnLists.size(); ++i)
    btnLists[i]->onClick.addListener([this, i] { OnBtnClick(static_cast<int>(i)); });
}

void GameColorN::OnBtnClick(int i) {
  if (inert() || i == ColorWheels::kCentre || bRotate || bGameFinish) return;
  // Set before the tween starts: a second tap during the turn would read a half-turned angle below
  // and leave the wheel between two positions.
  bRotate = true;
  PlayEffectSound(kTurnSound);
  rules.Turn(i);
  engine::GameObject* wheel = circles[static_cast<size_t>(i)].get();
  // The target is taken from the wheel's present angle, so the wheel must be at rest in the
  // position its count stood for before this tap.
  const float z = wheel->transform().localRotation.eulerZ();
  engine::tween::Sequence turn = engine::tween::sequence(this);
  turn.insert(0, engine::tween::localRotate(wheel, {0, 0, z - 60}, kTurnSeconds));
  turn.insertCallback(kTurnSeconds, [this, i] {
    // Only the patches this wheel takes part in can have changed; the count was already raised at
    // the tap, so they are drawn for the new position.
    DrawPatches(ColorWheels::PatchesOf(i));
    if (ColorWheels::HasOverlaps(i)) DrawSectors(i);
    // Cleared before the test, so play can go on if the wheels are not solved.
    bRotate = false;
    CheckGameState();
  });
  // Kept so that `StopTurn` can kill the sequence along with its callback.
  turn_ = turn;
}

void GameColorN::CheckGameState() {
  // One start report per attempt: a turn that does not solve the wheels leaves both flags.
  ReportStartOnce();
  if (!rules.Matches() || finishLatched()) return;
  // Asked before the latch is taken, so solving without the clue does not use up the finish and a
  // later solve can still succeed.
  if (!HasFinishNeedTask()) {
    UIManager::ShowClueNotFoundTip();  // the flags stay; the next turn leaves the solution
    return;
  }
  if (!LatchFinish()) return;
  bGameFinish = true;
  FinishGame();
}

void GameColorN::FinishGame() {
  // Raised before the report and the grants, and lowered by the callback 0.5 s later, after the
  // story function has been called.
  EventCenter::Emit(CustomType::ShowFadeMask, true);
  ReportFinish();
  GrantFinish();
  engine::tween::sequence(this).insertCallback(kStoryAt, [this] {
    RunStoryFunction(kStoryFunction);
    EventCenter::Emit(CustomType::ShowFadeMask, false);
    // The ending has run: a reset after it scrambles the wheels for another go.
    ClearFinishLatch();
  });
}

void GameColorN::SetToDefault() {
  if (!BeginReset()) return;
  // Has to precede the new angles: a tween still running would overwrite them, and its callback
  // would test the scrambled wheels as if a tap had turned them.
  StopTurn();
  bGameFinish = false;
  rules.Scramble(engine::randomLogic());
  for (size_t w = 0; w < circles.size(); ++w)
    if (engine::GameObject* wheel = circles[w].get())
      wheel->transform().localRotation = engine::Quat::fromEulerZ(WheelAngle(rules.currentOrders[w]));
  // These are the wheels whose pieces appear in `ColorRules::aboveIndex`; the other wheels'
  // sectors are not redrawn.
  for (int wheel : {ColorWheels::kCentre, 0, 4, 5}) DrawSectors(wheel);
  DrawAllPatches();
}

void GameColorN::Skip() {
  if (inert() || bGameFinish || !BeginSkip()) return;
  // Set at once, not at the finish, so taps are refused during the 0.3 s the skip takes.
  bGameFinish = true;
  StopTurn();
  // The counts follow what the skip shows, so the sectors it redraws match the wheels.
  rules.Solve();
  engine::tween::Sequence skip = engine::tween::sequence(this);
  for (size_t w = 0; w < circles.size(); ++w)
    if (engine::GameObject* wheel = circles[w].get())
      skip.insert(0, engine::tween::localRotate(wheel, {0, 0, WheelAngle(ColorNRules::correctOrders[w])}, kTurnSeconds));
  // Waits until the wheels have arrived, since the pictures fit the solved positions and not the
  // ones on the way.
  skip.insertCallback(kTurnSeconds, [this] {
    DrawAllPatches();
    for (int wheel : {ColorWheels::kCentre, 0, 4, 5}) DrawSectors(wheel);
  });
  // Leaves the solution on view for 0.2 s; the story function follows 0.5 s after this, 0.8 s from
  // the skip.
  skip.insertCallback(kSkipFinishAt, [this] { FinishGame(); });
}

void GameColorN::StopTurn() {
  turn_.kill();
  for (const auto& handle : circles)
    if (engine::GameObject* wheel = handle.get()) engine::tween::killTweensOf(wheel);
  // The killed callback can no longer clear this, and taps would stay refused after a reset.
  bRotate = false;
}

void GameColorN::DrawPatches(const std::vector<int>& patches) {
  // The patch number is also the index into `blendImgs`, so the template must list the patches in
  // the order of `ColorWheels::patches`.
  for (int patch : patches) pictures_.Show(blendImgs[static_cast<size_t>(patch)].get(), rules.PatchPicture(patch));
}

void GameColorN::DrawAllPatches() {
  std::vector<int> all;
  for (int i = 0; i < ColorWheels::kPatches; ++i) all.push_back(i);
  DrawPatches(all);
}

void GameColorN::DrawSectors(int wheel) {
  // Sector 2 of wheel 4 is image 4 x 6 + 2 = 26; the image belongs to the sector and travels with
  // it, whatever position it has reached.
  for (int sector = 0; sector < ColorWheels::kPositions; ++sector)
    pictures_.Show(normalImgs[static_cast<size_t>(wheel * ColorWheels::kPositions + sector)].get(),
                   rules.SectorPicture(wheel, sector));
}
