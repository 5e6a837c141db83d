/*
 * Steps four glyph indices by taps and compares them with the code after each one. The rules
 * object holds the indices, and ShowGlyphs has to follow each change to them, as the pictures are
 * not updated otherwise. A tapped solve waits kFinishAfter with the wheels blocked, while a skip
 * goes straight to the same FinishTheGame.
 */
#include "puzzles/locks/VaultDoor.h"

#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"

void VaultDoorRules::Step(size_t wheel) {
  // Glyph 7 goes to 8, and 8 back to 0. at() throws for a wheel outside the four.
  int& glyph = number.at(wheel);
  glyph = glyph >= kGlyphs - 1 ? 0 : glyph + 1;
}

void VaultDoor::reflect(engine::Reflector& r) { PuzzleGame::reflect(r); }

void VaultDoor::awake() {
  PuzzleGame::awake();
  engine::GameObject* container = RequireChild("password");
  if (engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(container, "\"password\"")) {
    group_ = group->handleAs<engine::CanvasGroup>();
    password = container->handle();
  }
  wheels_ = RequirePictureButtons(container, "\"password\"", VaultDoorRules::kWheels);
  if (inert()) return;
  imgList1_ = LoadPicturesByNumber(spriteDir, kMiddleFirst, VaultDoorRules::kGlyphs, gameObject());
  imgList2_ = LoadPicturesByNumber(spriteDir, kOuterFirst, VaultDoorRules::kGlyphs, gameObject());
  ShowGlyphs();
}

void VaultDoor::start() {
  if (inert()) return;
  OnPasswordClick();
}

void VaultDoor::onDestroy() {
  PuzzleGame::onDestroy();
  // Both sets come from spriteDir, so this one drops its sprites before the directory is passed to
  // ReleasePictures.
  imgList1_.clear();
  ReleasePictures(imgList2_, spriteDir);
}

void VaultDoor::OnPasswordClick() {
  ReportStartOnce();
  wheels_.OnClick([this](size_t i) { PressWheel(i); });
}

void VaultDoor::PressWheel(size_t wheel) {
  if (inert() || finishLatched()) return;
  PlayEffectSound(kStepSound);
  rules.Step(wheel);
  ShowGlyphs();
  // There is no confirm step: from 0 0 0 0 the code is reached after 3 + 8 + 7 + 6 = 24 taps.
  ChackPassword();
}

void VaultDoor::ChackPassword() {
  if (!rules.Matches()) return;
  // Asked only once the code matches, so a wrong combination never brings up the clue toast.
  if (!PassClueGate(OnClueMissing::Nothing)) return;
  BlockWheels();
  engine::tween::sequence(this).insertCallback(kFinishAfter, [this] { FinishTheGame(); });
}

void VaultDoor::FinishTheGame() {
  // The grants and the report go out before the panel leaves.
  FinishGame();
  Leave();
}

void VaultDoor::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void VaultDoor::SetToDefault() {
  if (!BeginReset()) return;
  rules.Reset();
  ShowGlyphs();
}

void VaultDoor::Skip() {
  // Refused while a solve waits for its finish: that finish is the one that stands.
  if (!BeginSkip()) return;
  rules.Solve();
  ShowGlyphs();
  BlockWheels();
  FinishTheGame();
}

void VaultDoor::BlockWheels() {
  if (engine::CanvasGroup* group = group_.get()) group->blocksRaycasts = false;
}

void VaultDoor::ShowGlyphs() {
  for (size_t i = 0; i < wheels_.images.size(); ++i) {
    engine::Image* image = wheels_.images[i].get();
    if (!image) continue;
    const std::vector<engine::SpritePtr>& set = VaultDoorRules::OuterWheel(i) ? imgList2_ : imgList1_;
    const size_t glyph = static_cast<size_t>(rules.number[i]);
    // A set with too few pictures gives null here instead of an index past its end.
    ShowPicture(*image, glyph < set.size() ? set[glyph] : nullptr);
  }
}
