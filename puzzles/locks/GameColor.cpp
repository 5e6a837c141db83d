/*
 * Colours move from sector to sector while the wheel objects stay still, so each picture is worked
 * out from the shift counts in `rules.orders`. A tap changes one count, `InitUI` redraws the whole
 * board from the counts, and only then is the solution tested. `awake` collects the images in the
 * index order that the rules use, which `InitUI` relies on. `isWin` closes the board after a win
 * or a skip until `SetToDefault` opens it again.
 */
#include "puzzles/locks/GameColor.h"

#include <string>

// ---------------------------------------------------------------- rules

int ColorRules::PiecePicture(int index) const {
  // Index 20 is wheel 3, piece 2; with a shift count of 5 that piece shows colour (2 + 5) mod 6 =
  // 1.
  const int wheel = index / ColorWheels::kPositions, piece = index % ColorWheels::kPositions;
  return ColorWheels::SectorPicture(ColourOf(orders.at(static_cast<size_t>(wheel)), piece),
                                    ColorWheels::OverlapPosition(wheel, piece));
}

int ColorRules::PatchPicture(int patch) const {
  // The pieces never turn: piece p always lies at position p.
  const ColorWheels::Meet& m = ColorWheels::patches.at(static_cast<size_t>(patch));
  return ColorWheels::GetBlendColor(ColourOf(orders[static_cast<size_t>(m.wheelA)], m.positionA),
                                    ColourOf(orders[static_cast<size_t>(m.wheelB)], m.positionB));
}

void ColorRules::Shift(int wheel) {
  int& count = orders.at(static_cast<size_t>(wheel));
  // Lowering the count lowers each piece's colour by one: at count 0 piece 0 shows colour 0, and
  // at count 5 it shows colour 5.
  count = count == 0 ? ColorWheels::kPositions - 1 : count - 1;
}

void ColorRules::Scramble(engine::Random& random) { orders = ColorWheels::Scramble(random); }

// ---------------------------------------------------------------- the puzzle

void GameColor::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btnLists", btnLists);
  r.field("circles", circles);
  r.field("isWin", isWin);
}

void GameColor::awake() {
  PuzzleGame::awake();
  const auto wheels = static_cast<size_t>(ColorWheels::kWheels);
  if (btnLists.size() != wheels || circles.size() != wheels) {
    RejectTemplate("btnLists, circles", "seven buttons and seven wheels in wheel order are needed");
    // The loops below index both lists up to the wheel count, so a wrong size has to stop here.
    return;
  }
  for (size_t w = 0; w < wheels; ++w) {
    if (!btnLists[w].get()) RejectTemplate("btnLists[" + std::to_string(w) + "]", "no Button");
    RequireObject(circles[w], "circles[" + std::to_string(w) + "]");
  }
  const std::vector<engine::GameObject*> pieces =
      ColorWheels::FindPieces(circles, [this](const std::string& where) { RejectTemplate(where, "no such object"); });
  auto where = [](int index, const char* image) {
    return "circles[" + std::to_string(index / ColorWheels::kPositions) + "]/img_circle/piece_" +
           std::to_string(index % ColorWheels::kPositions) + "/" + image;
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    engine::GameObject* first = pieces[i] ? pieces[i]->findChild("img_1") : nullptr;
    // Reported only when the piece itself exists; a missing piece is left to the callback given to
    // `FindPieces`.
    if (pieces[i] && !first) RejectTemplate(where(static_cast<int>(i), "img_1"), "no such object");
    engine::Image* image = RequireComponent<engine::Image>(first, where(static_cast<int>(i), "img_1"));
    // A missing image still takes a place as an empty handle, otherwise all later pieces would be
    // drawn with their neighbour's picture.
    normalImgs.push_back(image ? image->handleAs<engine::Image>() : engine::Handle<engine::Image>());
  }
  // Following `aboveIndex` makes the position in `blendImgs` the patch number: patch 2 is piece
  // 18, the second image of wheel 3, piece 0.
  for (int index : ColorRules::aboveIndex) {
    engine::GameObject* holder = pieces[static_cast<size_t>(index)];
    engine::GameObject* second = holder ? holder->findChild("img_2") : nullptr;
    if (holder && !second) RejectTemplate(where(index, "img_2"), "no such object");
    engine::Image* image = RequireComponent<engine::Image>(second, where(index, "img_2"));
    if (second) second->setActive(true);
    blendImgs.push_back(image ? image->handleAs<engine::Image>() : engine::Handle<engine::Image>());
  }
  if (inert()) return;
  pictures_ = ColorWheelPictures(gameObject());
}

void GameColor::start() {
  if (inert()) return;
  for (size_t i = 0; i < btnLists.size(); ++i)
    btnLists[i]->onClick.addListener([this, i] { OnBtnClick(static_cast<int>(i)); });
}

void GameColor::OnBtnClick(int i) {
  if (inert() || i == ColorWheels::kCentre || isWin) return;
  PlayEffectSound(kShiftSound);
  rules.Shift(i);
  InitUI();
  // The latch is tried only on a match, so ordinary taps leave it alone.
  if (!rules.Matches() || !LatchFinish()) return;
  isWin = true;
  FinishGame();
}

void GameColor::InitUI() {
  // One shift changes the wheel's six pieces and also the patches it shares with other wheels, so
  // everything is redrawn.
  for (size_t i = 0; i < normalImgs.size(); ++i) pictures_.Show(normalImgs[i].get(), rules.PiecePicture(static_cast<int>(i)));
  for (size_t i = 0; i < blendImgs.size(); ++i) pictures_.Show(blendImgs[i].get(), rules.PatchPicture(static_cast<int>(i)));
}

void GameColor::FinishGame() {
  GrantFinish();
  // Nothing follows the grants: the attempt is over, and a reset starts the next.
  ClearFinishLatch();
}

void GameColor::SetToDefault() {
  if (!BeginReset()) return;  // both flags cleared, the skip's included
  // Without this the board would stay closed to taps after a win or a skip.
  isWin = false;
  rules.Scramble(engine::randomLogic());
  InitUI();
}

void GameColor::Skip() {
  if (inert() || isWin || !BeginSkip()) return;
  rules.Solve();
  InitUI();
  // The skip bypasses the test in `OnBtnClick`, so it has to close the board itself.
  isWin = true;
  FinishGame();
}
