/*
 * Turns one scene object into a draggable piece: it takes the kind from the object's name, finds
 * the puzzle above it and keeps its starting place. Setup does this work once, and the pointer
 * handlers do nothing for a piece it turned down. Presses and enters go up to the puzzle, which
 * drives the opacity and pointer blocking through the canvas group helpers.
 */
#include "puzzles/arrangement/TangramItemOnClick.h"

#include "core/ContentError.h"
#include "core/Extension.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/Tangram.h"

namespace {
// The panel root / "gameContent" / stage / group / piece.
constexpr int kLevelsToTheRoot = 4;
}  // namespace

void TangramItemOnClick::reflect(engine::Reflector& r) {
  r.field("parten", parten);
  r.field("upDown", upDown);
  r.field("kind", kind);
  r.field("firstV3", firstV3);
  r.field("isTrue", isTrue);
  r.field("isEnter", isEnter);
  r.field("isMove", isMove);
}

bool TangramItemOnClick::Setup() {
  // The flag is set before the checks, so a piece that failed keeps answering false without a
  // second log line.
  if (setUp_) return usable_;
  setUp_ = true;
  engine::GameObject* root = gameObject();
  // The climb stops at a null parent, so a piece placed too high in the tree is left out instead
  // of dereferencing null.
  for (int i = 0; i < kLevelsToTheRoot && root; ++i) root = root->parent();
  Tangram* tangram = root ? root->getComponent<Tangram>() : nullptr;
  if (!tangram) {
    LeaveOut("no Tangram four levels up");
    return false;
  }
  try {
    kind = Extension::ParseInt(gameObject()->name());
  } catch (const FormatError&) {
    LeaveOut("its name is no integer kind");
    return false;
  }
  parten = tangram->handleAs<Tangram>();
  // Taken once and not refreshed by later calls, so Setup has to run before the piece is moved.
  firstV3 = gameObject()->worldPosition();
  if (auto* image = gameObject()->getComponent<engine::Image>()) image->alphaHitTestMinimumThreshold = kHitAlpha;
  usable_ = true;
  return true;
}

void TangramItemOnClick::LeaveOut(const std::string& why) {
  // Named in the template of the Tangram above it, or of the top of its tree when there is none.
  engine::GameObject* top = gameObject();
  if (const Tangram* tangram = gameObject()->getComponentInParent<Tangram>()) top = tangram->gameObject();
  else
    while (top->parent()) top = top->parent();
  engine::log::error(top->name() + " template, " + Extension::GetTransformPath(gameObject(), top) + ": " + why +
                         "; the piece is left out",
                     gameObject()->path());
}

void TangramItemOnClick::SetAlpha(float alpha) {
  if (auto* group = gameObject()->getComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

float TangramItemOnClick::Alpha() const {
  const auto* group = gameObject()->getComponent<engine::CanvasGroup>();
  // A piece without a canvas group counts as fully opaque.
  return group ? group->alpha : 1;
}

void TangramItemOnClick::SetTakesPointer(bool takes) {
  if (auto* group = gameObject()->getComponent<engine::CanvasGroup>()) group->blocksRaycasts = takes;
}

void TangramItemOnClick::onPointerDown(engine::PointerEventData&) {
  if (!usable_) return;
  if (Tangram* tangram = parten.get()) tangram->PressItem(*this);
}

void TangramItemOnClick::onPointerEnter(engine::PointerEventData&) {
  if (!usable_) return;
  // Set before the call, so the puzzle already sees this piece as entered.
  isEnter = true;
  if (Tangram* tangram = parten.get()) tangram->EnterItem(*this);
}

void TangramItemOnClick::onPointerExit(engine::PointerEventData&) {
  // The pointer leaves everything it was over when it is lifted: the piece under a release keeps
  // isEnter for the Tangram to read in this frame.
  if (!usable_ || world().system<engine::Input>().pointerWentUp()) return;
  isEnter = false;
}
