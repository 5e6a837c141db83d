/*
 * Runs a picture puzzle of two rings whose pieces are exchanged and flipped until each lies in its
 * place, face up. update turns a pointer press into a position, Tap selects it or exchanges two,
 * and OverTurn animates a flip of the selected piece. The signed circleList is the record of the
 * layout, the value being the piece and the sign its side, and the holders' rotations and the
 * sprites are set from it. SetToDefault deals and draws a new layout. Exchanges and flips end in
 * the same solved test, which starts the fading ending.
 */
#include "puzzles/arrangement/Puzzle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/Extension.h"
#include "core/Utils.h"
#include "engine/core/input.h"
#include "engine/core/world.h"

// ---------------------------------------------------------------- rules

float CircleRules::Scale(int width, int height) {
  // Sorting the sides makes portrait and landscape equal. A 2400 by 1080 screen gives min(1.25, 1)
  // = 1, and 1280 by 720 gives about 0.667, so the circle fits by the tighter side.
  const float longer = static_cast<float>(std::max(width, height)), shorter = static_cast<float>(std::min(width, height));
  return std::min(longer / 1920, shorter / 1080);
}

CircleRules::Geometry CircleRules::For(int width, int height) {
  const float s = Scale(width, height);
  return {width / 2, height / 2, 80 * s, 300 * s, 515 * s};
}

CirclePos CircleRules::Ring(float distance, const Geometry& g) {
  // Each radius belongs to the area outside it: at scale 1 a distance of exactly 80 is Inner, 300
  // is Outer and 515 is OutSide.
  if (distance < g.r1) return CirclePos::Center;
  if (distance < g.r2) return CirclePos::Inner;
  if (distance < g.r3) return CirclePos::Outer;
  return CirclePos::OutSide;
}

int CircleRules::Sector(float a) {
  if (a >= 30 && a < 90) return 1;
  if (a >= -30 && a < 30) return 2;
  if (a >= -90 && a < -30) return 3;
  if (a >= -150 && a < -90) return 4;
  if (a >= 90 && a < 150) return 6;
  // This sector straddles the jump from 180 to -180, so it is what remains after the others: 170
  // and -170 both land here. The other sectors include their lower edge, so 30 is sector 1 and 90
  // is sector 6.
  return 5;  // below -150 or from 150
}

int CircleRules::PositionAt(float x, float y, const Geometry& g) {
  // On a 1920 by 1080 screen the centre is (960, 540). A press at (1360, 540) has dx 400 and dy 0,
  // so it lies in the outer ring at angle 0: sector 2, position 8.
  const float dx = x - static_cast<float>(g.cx), dy = y - static_cast<float>(g.cy);
  const CirclePos ring = Ring(std::sqrt(dx * dx + dy * dy), g);
  if (ring == CirclePos::Center || ring == CirclePos::OutSide) return 0;
  const int sector = Sector(static_cast<float>(std::atan2(dy, dx) * 180 / 3.14159265358979323846));
  return ring == CirclePos::Inner ? sector : sector + 6;
}

void CircleRules::Deal(engine::Random& random) {
  auto shuffled = [&random](int first) {
    std::vector<int> left;
    for (int n = first; n < first + 6; ++n) left.push_back(n);
    std::vector<int> order;
    while (!left.empty()) {
      // The upper bound has to be exclusive here, since an index equal to the size would lie past
      // the end.
      const auto at = static_cast<size_t>(random.range(0, static_cast<int>(left.size())));
      order.push_back(left[at]);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return order;
  };
  const std::vector<int> inner = shuffled(1), outer = shuffled(7);
  std::copy(inner.begin(), inner.end(), circleList.begin());
  std::copy(outer.begin(), outer.end(), circleList.begin() + 6);
  for (size_t ring : {0u, 6u}) {
    // Removing each chosen position keeps the three draws distinct; one drawn twice would be
    // negated twice and lie face up again. With three negative entries in each ring, a fresh deal
    // cannot already be solved.
    std::vector<size_t> positions{0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 3; ++i) {
      const auto at = static_cast<size_t>(random.range(0, static_cast<int>(positions.size())));
      circleList[ring + positions[at]] = -circleList[ring + positions[at]];
      positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
}

void CircleRules::Exchange(int a, int b) {
  // Positions start at 1 and the list at 0. The sign moves with the piece: -4 and 6 at positions 1
  // and 2 become 6 and -4. A position outside 1 to 12 makes at() throw.
  std::swap(circleList.at(static_cast<size_t>(a - 1)), circleList.at(static_cast<size_t>(b - 1)));
}

void CircleRules::Flip(int position) {
  int& entry = circleList.at(static_cast<size_t>(position - 1));
  entry = -entry;
}

int CircleRules::PieceAt(int position) const { return std::abs(circleList.at(static_cast<size_t>(position - 1))); }

bool CircleRules::Solved() const {
  for (size_t p = 0; p < kPieces; ++p)
    if (circleList[p] != static_cast<int>(p) + 1) return false;
  return true;
}

// ---------------------------------------------------------------- the puzzle

void Puzzle::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("innerFrontSprites", innerFrontSprites);
  r.field("innerBackSprites", innerBackSprites);
  r.field("outerFrontSprites", outerFrontSprites);
  r.field("outerBackSprites", outerBackSprites);
  r.field("puzzleImgs", puzzleImgs);
  r.field("imgCenter", imgCenter);
  r.field("wholeImg", wholeImg);
  r.field("btnOverTurn", btnOverTurn);
  r.field("selectedInner", selectedInner);
  r.field("selectedOuter", selectedOuter);
  r.field("currentSelectIndex", currentSelectIndex);
  r.field("bOverTurn", bOverTurn);
  r.field("bComplete", bComplete);
}

void Puzzle::awake() {
  PuzzleGame::awake();
  const std::pair<const char*, const std::vector<engine::SpritePtr>*> lists[] = {
      {"innerFrontSprites", &innerFrontSprites},
      {"innerBackSprites", &innerBackSprites},
      {"outerFrontSprites", &outerFrontSprites},
      {"outerBackSprites", &outerBackSprites}};
  for (const auto& [name, list] : lists)
    if (list->size() != 6) RejectTemplate(name, "six pictures are needed, not " + std::to_string(list->size()));
  if (puzzleImgs.size() != CircleRules::kPieces) {
    RejectTemplate("puzzleImgs", "twelve piece images are needed, not " + std::to_string(puzzleImgs.size()));
  } else {
    for (size_t i = 0; i < puzzleImgs.size(); ++i) {
      const std::string where = "puzzleImgs[" + std::to_string(i) + "]";
      // A piece is turned by rotating its parent. If that parent were the panel itself, turning
      // one piece would turn everything, so such a template is refused.
      const engine::Image* image = puzzleImgs[i].get();
      if (!image) RejectTemplate(where, "no Image");
      else if (image->gameObject()->parent() == gameObject()) RejectTemplate(where, "the piece needs a holder of its own");
    }
  }
  if (!imgCenter.get()) RejectTemplate("imgCenter", "no Image");
  if (!wholeImg.get()) RejectTemplate("wholeImg", "no Image");
  if (!btnOverTurn.get()) RejectTemplate("btnOverTurn", "no Button");
  RequireObject(selectedInner, "selectedInner");
  RequireObject(selectedOuter, "selectedOuter");
  if (inert()) return;
  geometry = CircleRules::For(world().time().screenWidth(), world().time().screenHeight());
  currentSelectIndex = -1;
}

void Puzzle::start() {
  if (inert()) return;
  btnOverTurn->onClick.addListener([this] { OverTurn(); });
}

void Puzzle::update() {
  // Presses are ignored during a flip because its callbacks hold a position, not a piece. An
  // exchange in between would make them flip whichever piece had arrived there.
  if (inert() || bComplete || bOverTurn) return;
  const engine::Input& input = world().system<engine::Input>();
  if (!input.pointerWentDown()) return;
  const engine::Vec2 at = input.pointerPosition();
  // Position 0 counts as false, so a press in the centre or outside the rings leaves the selection
  // as it is.
  if (const int position = CircleRules::PositionAt(at.x, at.y, geometry)) Tap(position);
}

engine::GameObject* Puzzle::HolderOf(int piece) const {
  // This takes a piece number, not a position; callers translate with PieceAt first.
  engine::Image* image = puzzleImgs.at(static_cast<size_t>(piece - 1)).get();
  return image ? image->gameObject()->parent() : nullptr;
}

engine::GameObject* Puzzle::FrameOf(int position) const { return (position > 6 ? selectedOuter : selectedInner).get(); }

void Puzzle::Tap(int position) {
  if (currentSelectIndex < 0) {
    Select(position);
    return;
  }
  if (position == currentSelectIndex || !CircleRules::SameRing(position, currentSelectIndex)) {
    CancelSelection();
    return;
  }
  ExchangePieces(currentSelectIndex, position);
}

void Puzzle::Select(int position) {
  currentSelectIndex = position;
  engine::GameObject* frame = FrameOf(position);
  engine::GameObject* other = position > 6 ? selectedInner.get() : selectedOuter.get();
  // Both rings share the six angles: position 9 is sector 3, entry 2, which is -60 degrees.
  const float angle = CircleRules::angles[static_cast<size_t>(CircleRules::SectorOf(position) - 1)];
  if (frame) {
    frame->setActive(true);
    frame->transform().localRotation = engine::Quat::fromEulerZ(angle);
  }
  if (other) other->setActive(false);
}

void Puzzle::CancelSelection() {
  currentSelectIndex = -1;
  for (engine::GameObject* frame : {selectedInner.get(), selectedOuter.get()})
    if (frame) frame->setActive(false);
}

void Puzzle::ExchangePieces(int selected, int tapped) {
  PlayEffectSound(kExchangeSound);
  auto turn = [this](int piece, int position) {
    if (engine::GameObject* holder = HolderOf(piece))
      holder->transform().localRotation = engine::Quat::fromEulerZ(
          CircleRules::angles[static_cast<size_t>(CircleRules::SectorOf(position) - 1)]);
  };
  // Both holders are turned before the list changes, while PieceAt still names the old occupants.
  // After the exchange, PieceAt(selected) would be the piece that came from tapped, and it would
  // be turned to the sector where it already lies. The sprites need no update because each piece
  // keeps its side.
  turn(rules.PieceAt(selected), tapped);
  turn(rules.PieceAt(tapped), selected);
  rules.Exchange(selected, tapped);
  Utils::LogError("交换:" + std::to_string(selected) + "与" + std::to_string(tapped), gameObject());
  CancelSelection();
  JudgeCompleteCondition();
}

void Puzzle::OverTurn() {
  if (inert() || bComplete || bOverTurn || currentSelectIndex < 0) return;
  bOverTurn = true;
  PlayEffectSound(kFlipSound);
  const int position = currentSelectIndex;
  // The callbacks run over half a second, so they keep handles and look each object up again; one
  // that has gone by then is passed over.
  std::vector<engine::Handle<engine::GameObject>> turned;
  for (engine::GameObject* o : {HolderOf(rules.PieceAt(position)), FrameOf(position)})
    if (o) turned.push_back(o->handle());
  auto turnX = [turned](float degrees) {
    return [turned, degrees] {
      for (const auto& handle : turned)
        if (engine::GameObject* o = handle.get())
          o->transform().localRotation = o->transform().localRotation * engine::Quat::fromEuler({degrees, 0, 0});
    };
  };
  // Each half makes 90 steps of one degree, about 2.8 ms apart. With the 180 degrees added in the
  // middle the sum is 90 + 180 + 90 = 360, so the piece and its frame end at the rotation they
  // started from. Without the middle turn they would end half a turn over.
  const float half = kFlipSeconds / 2, step = half / kFlipSteps;
  engine::tween::Sequence flip = engine::tween::sequence(this);
  for (int i = 0; i < kFlipSteps; ++i) flip.insertCallback(static_cast<float>(i) * step, turnX(1));
  flip.insertCallback(half, turnX(180));
  // The side changes at the midpoint, when the piece stands edge-on and the change of picture does
  // not show. ShowSide reads the sign, so Flip has to come first.
  flip.insertCallback(half, [this, position] {
    rules.Flip(position);
    ShowSide(position);
  });
  for (int i = 0; i < kFlipSteps; ++i) flip.insertCallback(half + static_cast<float>(i) * step, turnX(1));
  flip.insertCallback(kFlipSeconds, [this] {
    CancelSelection();
    // A skip during the flip has finished the picture already: there is nothing left to judge.
    if (!bComplete) JudgeCompleteCondition();
    bOverTurn = false;
  });
  flip_ = flip;
}

void Puzzle::JudgeCompleteCondition() {
  ReportStartOnce();
  // Solved is tested first, so an unfinished layout does not take the finish latch.
  if (!rules.Solved() || !LatchFinish()) return;
  FinishGame();
}

void Puzzle::FinishGame() {
  // This is set before the fades begin, so update and OverTurn refuse input while the ending runs.
  bComplete = true;
  for (engine::GameObject* frame : {selectedInner.get(), selectedOuter.get()})
    if (frame) frame->setActive(false);
  if (engine::Button* button = btnOverTurn.get()) button->gameObject()->setActive(false);
  engine::tween::Sequence ending = engine::tween::sequence(this);
  for (const auto& image : puzzleImgs)
    if (image.get()) ending.insert(0, Extension::DoAlpha(image.get(), 0, kFadeSeconds));
  ending.insert(0, Extension::DoAlpha(imgCenter.get(), 0, kFadeSeconds));
  ending.insert(0, Extension::DoAlpha(wholeImg.get(), 1, kFadeSeconds));
  ending.insertCallback(kFadeSeconds, [this] { GrantFinish(); });
  ending.insertCallback(kLeaveAt, [this] {
    Leave(LeaveEvents::NearSceneOnly);
    // The ending has run: a reset after it deals a new picture.
    ClearFinishLatch();
  });
  PlayEffectSound(kFlipSound);
  ReportFinish();
}

void Puzzle::SetToDefault() {
  if (!BeginReset()) return;
  // A flip under way stops: its side and its judgement belong to the layout the reset replaces.
  flip_.kill();
  bOverTurn = false;
  bComplete = false;
  CancelSelection();
  Extension::SetAlpha(wholeImg.get(), 0);
  Extension::SetAlpha(imgCenter.get(), 1);
  for (const auto& image : puzzleImgs) Extension::SetAlpha(image.get(), 1);
  // The ending hid the button; a picture dealt again needs it.
  if (engine::Button* button = btnOverTurn.get()) button->gameObject()->setActive(true);
  rules.Deal(engine::randomLogic());
  // A stopped flip can leave a holder tilted part way. InitPuzzle assigns whole rotations instead
  // of adding to them, which clears that tilt, and Select does the same for a frame. It reads the
  // new layout, so it follows the deal.
  InitPuzzle();
  for (int entry : rules.circleList) Utils::LogError(entry, gameObject());
}

void Puzzle::Skip() {
  if (inert() || bComplete || !BeginSkip()) return;
  FinishGame();
}

void Puzzle::InitPuzzle() {
  for (int position = 1; position <= static_cast<int>(CircleRules::kPieces); ++position) {
    if (engine::GameObject* holder = HolderOf(rules.PieceAt(position)))
      holder->transform().localRotation = engine::Quat::fromEulerZ(
          CircleRules::angles[static_cast<size_t>(CircleRules::SectorOf(position) - 1)]);
    ShowSide(position);
  }
}

void Puzzle::ShowSide(int position) {
  const int piece = rules.PieceAt(position);
  engine::Image* image = puzzleImgs.at(static_cast<size_t>(piece - 1)).get();
  if (!image) return;
  // The position gives the side and the piece gives the picture: piece 9 lying face down shows
  // outerBackSprites[2]. The piece number can stand for the ring because deals and exchanges stay
  // within one ring.
  const bool inner = piece <= 6;
  const std::vector<engine::SpritePtr>& sprites = rules.FaceUp(position) ? (inner ? innerFrontSprites : outerFrontSprites)
                                                                          : (inner ? innerBackSprites : outerBackSprites);
  const size_t index = static_cast<size_t>(inner ? piece - 1 : piece - 7);
  image->sprite = index < sprites.size() ? sprites[index] : nullptr;
  // A missing picture leaves its piece empty rather than a blank plate.
  image->setEnabled(image->sprite != nullptr);
}
