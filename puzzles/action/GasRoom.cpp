/*
 * Turns drags of the wheel into needle angles and decides when the gauges are won. The press event
 * opens a drag, update feeds the pointer to the DragRotate and hands the result to Turn, and
 * letting go runs Release, which may schedule CheckWin. A win and a skip meet in FinishGame.
 * isClick marks a running drag, isSuccessGame shuts out further drags, tests and skips, and
 * maskRaised_ remembers that this puzzle still has an input mask to lower.
 */
#include "puzzles/action/GasRoom.h"

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"

// The windows are 217 to 223 and 322 to 328. Neither crosses the 0/360 seam, so plain comparisons
// are enough for angles in [0, 360); a target within 3 degrees of the seam would need wrapping.
bool GasRoomRules::InRange(float needle0, float needle1) {
  return needle0 >= winList[0] - angle && needle0 <= winList[0] + angle && needle1 >= winList[1] - angle &&
         needle1 <= winList[1] + angle;
}

void GasRoom::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("pointers", pointers);
  r.field("btn", btn);
  r.field("animator", animator);
  r.field("isSuccessGame", isSuccessGame);
}

void GasRoom::awake() {
  PuzzleGame::awake();
  if (pointers.size() != 2) {
    RejectTemplate("pointers", "the two needles are needed");
  } else {
    RequireObject(pointers[0], "pointers[0]");
    RequireObject(pointers[1], "pointers[1]");
  }
  if (!btn.get()) RejectTemplate("btn", "no RepeatButton");
  if (!animator.get()) RejectTemplate("animator", "no Animator");
  if (inert()) return;
  animator->setEnabled(false);
  EventCenter::AddEventListener(CustomType::Finish_Func, this, &GasRoom::OnFinishFunc);
}

void GasRoom::start() {
  if (inert()) return;
  const engine::Vec3 wheel = btn->gameObject()->worldPosition();
  drag.pivot = {wheel.x, wheel.y};
  btn->onPress.addListener([this] { OnDragStart(); });
}

float GasRoom::NeedleAngle(size_t needle) const { return pointers.at(needle)->transform().localRotation.eulerZ(); }

void GasRoom::OnDragStart() {
  // The press event repeats during a hold; isClick lets the first one through, so the sound starts
  // once per drag.
  if (inert() || isSuccessGame || isClick) return;
  isClick = true;
  ReportStartOnce();
  EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string(kWheelSound));
  EventCenter::Emit(CustomType::UnPause_EffectSoundLoop, std::string(kWheelSound));
}

void GasRoom::update() {
  if (inert()) return;
  auto& in = world().system<engine::Input>();
  const engine::Vec3 p = PointerWorldPoint(*gameObject(), in.pointerPosition());
  const float turn = drag.Step(in.pointerWentDown(), in.pointerHeld(), isClick, {p.x, p.y});
  if (in.pointerHeld() && isClick) Turn(turn);
  if (in.pointerWentUp() && !isSuccessGame) Release();
}

void GasRoom::Turn(float turn) {
  if (turn == 0) {
    // Still frames add up and a moving frame does not clear the sum: 0.3 s still, a turn and 0.25
    // s still together pause the loop.
    time += world().time().deltaTime();
    if (time >= kStillPause) {
      EventCenter::Emit(CustomType::Pause_EffectSoundLoop, std::string(kWheelSound));
      time = 0;
    }
    return;
  }
  EventCenter::Emit(CustomType::UnPause_EffectSoundLoop, std::string(kWheelSound));
  AddLocalZ(*btn->gameObject(), turn);
  // A turn of 0 has returned above, which matters because NeedleFor(0) would pick needle 1.
  const size_t needle = GasRoomRules::NeedleFor(turn);
  AddLocalZ(*pointers[needle], needle == 0 ? drag.RotateAngle : -drag.RotateAngle);
}

void GasRoom::Release() {
  const float n0 = NeedleAngle(0), n1 = NeedleAngle(1);
  engine::log::error(FloatToText(n0) + "-----------" + FloatToText(n1), gameObject()->path());
  // This only schedules the test; CheckWin reads the needles afresh, so a needle dragged out of
  // range within that second does not win.
  if (GasRoomRules::InRange(n0, n1)) engine::tween::sequence(this).insertCallback(1, [this] { CheckWin(); });
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string(kWheelSound));
  isClick = false;
}

void GasRoom::CheckWin() {
  // Once won or skipped, a test still pending from an earlier release does nothing.
  if (inert() || isSuccessGame) return;
  if (!GasRoomRules::InRange(NeedleAngle(0), NeedleAngle(1))) return;
  // A hidden panel shows no toast and starts no ending (tested before the gate, so a passed gate
  // never latches an ending that does not run).
  if (!gameObject()->activeInHierarchy()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  maskRaised_ = true;
  // Set before the tweens run, so no second test, drag or skip can start during the ending.
  isSuccessGame = true;
  using namespace engine::tween;
  localRotate(pointers[1].get(), {0, 0, GasRoomRules::winList[1]}, 1);
  localRotate(pointers[0].get(), {0, 0, GasRoomRules::winList[0]}, 1);
  sequence(this)
      .insertCallback(1,
                      [this] {
                        PlayEffectSound(kWheelSound);
                        engine::GameObject* wheel = btn->gameObject();
                        // z - 359 is the same heading as z + 1, so the long way round has to be
                        // asked for with Beyond360: from 30 the wheel turns to -329.
                        const float z = wheel->worldRotation().eulerZ();
                        rotate(wheel, {0, 0, z - 359}, 1, RotateMode::Beyond360);
                      })
      .insertCallback(2, [this] {
        engine::log::error("游戏成功！", gameObject()->path());
        animator->setEnabled(true);
        FinishGame();
      });
}

void GasRoom::FinishGame() {
  RunStoryFunction(kStoryFunction);
  ReportFinish();
  GrantFinish();
}

void GasRoom::Skip() {
  if (isSuccessGame || !BeginSkip()) return;
  isSuccessGame = true;
  FinishGame();
}

void GasRoom::OnFinishFunc(int functionId) {
  if (functionId == kStoryFunction) LowerOwnMask();
}

void GasRoom::onDisable() { LowerOwnMask(); }

void GasRoom::LowerOwnMask() {
  // The end of the story function and the hiding of the panel both lead here; clearing the flag
  // makes the later call do nothing.
  if (!maskRaised_) return;
  maskRaised_ = false;
  MaskFalse();
}
