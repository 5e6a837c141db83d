/*
 * Turns presses on a picture into the frame's one held element, a ghost drag and, at the release,
 * the effects of the stage's rule. A press stores the element in the frame's `target`; `update`
 * times the hold and moves the ghost; `GameFunction` then runs on the element under the pointer,
 * packs both names and the card's zoom levels into a `FrameDrop` and plays the case that
 * `GorogoaRules::Match` picks. What the elements share (held element, stage, flags, drop count)
 * lives in the frame. In each case the place of `AddGameId` matters: picture names used before it
 * mean the old card, those after it the new one.
 */
#include "puzzles/frames/GorogoaItem.h"

#include "core/EventCenter.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/frames/Gorogoa.h"
#include "puzzles/frames/GorogoaItemData.h"

void GorogoaItem::reflect(engine::Reflector& r) {
  r.field("parten", parten);
  r.field("isSelect", isSelect);
  r.field("isAlpha", isAlpha);
  r.field("gameId", gameId);
}

void GorogoaItem::awake() {
  if (isAlpha)
    if (auto* image = gameObject()->getComponent<engine::Image>()) image->alphaHitTestMinimumThreshold = 0.1f;
  const std::string& name = gameObject()->name();
  // The same codes serve `FrameDrop::underPanel` and the frame's `ChangSelect`, so they must stay
  // in step with both.
  isAB = name == "A" ? 1 : name == "bgKuang" ? 4 : name == "B" ? 2 : 3;
}

// The first press wins: while the frame holds a target, presses on other elements are ignored.
void GorogoaItem::onPointerDown(engine::PointerEventData&) {
  Gorogoa* frame = parten.get();
  if (!frame || frame->inert()) return;
  // The engine knows one pointer; a second finger would count here.
  if (world().system<engine::Input>().touchCount() > 1 || frame->target.get()) return;
  frame->target = handleAs<GorogoaItem>();
  frame->ChangSelect(isAB);
  EventCenter::Emit(CustomType::SetGorogoaGuideNask, false);
  // Only this arms `update`. An element that cannot be dragged is still the target, which is what
  // lets a tap count as a release over itself.
  if (isSelect) isMove = true;
}

// Ends the drag and the ghost only; the rule is not tested here but in the frame's release, which
// needs to know every element under the pointer.
void GorogoaItem::onPointerUp(engine::PointerEventData&) {
  Gorogoa* frame = parten.get();
  if (!frame || frame->inert()) return;
  isMove = false;
  frame->SetCopyFalse(false);
}

void GorogoaItem::onPointerEnter(engine::PointerEventData&) {
  isEnter = true;
  // A pointer that has come back must not be wiped by a later `ForgetPointer`.
  leftOnRelease_ = false;
  Gorogoa* frame = parten.get();
  if (frame && !frame->inert() && gameObject()->name() == "bgKuang") frame->CancelOnFrame(*this);
}

void GorogoaItem::onPointerExit(engine::PointerEventData&) {
  // A touch leaves everything as it is lifted; the release that follows in this frame still counts
  // this element as under the pointer, and the frame forgets it once that release is done.
  if (world().system<engine::Input>().pointerWentUp())
    leftOnRelease_ = true;
  else
    isEnter = false;
}

void GorogoaItem::ForgetPointer() {
  // An element the pointer merely rests on after the release keeps `isEnter`; only one left during
  // the lift is cleared.
  if (!leftOnRelease_) return;
  leftOnRelease_ = false;
  isEnter = false;
}

engine::Vec3 GorogoaItem::FollowMouseMove() {
  mousePositionInWorld = PointerWorldPoint(*gameObject(), world().system<engine::Input>().pointerPosition());
  return mousePositionInWorld;
}

void GorogoaItem::update() {
  Gorogoa* frame = parten.get();
  if (!frame || frame->inert() || !isMove || !world().system<engine::Input>().pointerHeld()) return;
  // Tested before the timer runs, so a press on a picture that is still locked gathers no hold
  // time.
  if (!GorogoaRules::MayDrag(gameObject()->name(), frame->gameId, frame->flags)) return;
  time += world().time().deltaTime();
  // With frames of 0.02 s the timer reads 0.02, 0.04, 0.06, so the ghost appears on the third
  // frame.
  if (time < kDragDelay) return;
  engine::GameObject* source = gameObject()->childCount() > 0 ? gameObject()->child(0) : gameObject();
  frame->SetCopyData(source);
  if (GorogoaItem* held = frame->target.get()) {
    // Hidden and let through, so that the pointer reaches what lies below it.
    engine::CanvasGroup* group = held->gameObject()->getOrAddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
  }
  if (engine::GameObject* ghost = frame->copy.get()) ghost->setWorldPosition(FollowMouseMove());
}

// ---------------------------------------------------------------- the stage rules

bool GorogoaItem::GameFunction(int stage) {
  // Runs on the element under the pointer; the held one comes from the frame and may be this same
  // element.
  Gorogoa* frame = parten.get();
  GorogoaItem* held = frame ? frame->target.get() : nullptr;
  GorogoaItemData* card = frame ? frame->GetGameItem() : nullptr;
  if (!held || !card) return false;
  FrameDrop drop;
  drop.held = held->gameObject()->name();
  drop.under = gameObject()->name();
  drop.underPanel = isAB;
  // `card` is fetched before any case advances the stage, so these are the zoom levels of the card
  // the drop was made on.
  drop.zoomInA = card->addA.shown;
  drop.zoomInB = card->addB.shown;
  drop.zoomOutA = card->remA.shown;
  drop.zoomOutB = card->remB.shown;
  drop.isRL = frame->flags.isRL;
  const StageRule rule = GorogoaRules::Match(stage, drop);
  if (rule == StageRule::None) return false;

  Gorogoa& f = *frame;
  GorogoaFlags& flags = f.flags;
  // The short forms of the rules: "X in t s after a s" fades the current card's pictures named X.
  auto in = [frame](const std::string& name, float time, float after = 0) { frame->SetItemActive(name, true, time, after - 1); };
  // `SetItemActive` adds 1 s to its wait, so 1 is taken off here: `after` 2 passes 1 and starts at
  // 2 s, the default 0 passes -1 and starts at once.
  auto out = [frame](const std::string& name, float time, float after = 0) { frame->SetItemActive(name, false, time, after - 1); };
  // Each call makes a new sequence, with its callback times counted in seconds from that call.
  auto later = [frame] { return engine::tween::sequence(frame); };
  auto sound = [](const char* clip) { Gorogoa::PlayEffectSound(clip); };
  // Clears the flag of the element under the pointer, not that of the held one.
  auto met = [this] { flag = false; };

  switch (rule) {
    case StageRule::Stage0:
      EventCenter::Emit(CustomType::GorogoaGuideClose);
      // In every case the mask lasts at least as long as the latest callback: here 4 s against the
      // story function at 3 s. Lengthening a sequence means lengthening its mask too.
      f.SetMaskTrue(4);
      met();
      f.AddGameId();
      in("yiZi", 1);
      in("fuReng", 1, 1);
      in("xiTai", 1, 2);
      sound("Put_chair");
      later().insertCallback(3, [sound] {
        Gorogoa::RunStory(1023);
        sound("Jingju");
      });
      break;
    case StageRule::Stage1:
      EventCenter::Emit(CustomType::GorogoaGuideClose);
      f.SetMaskTrue(2);
      f.AddGameId();
      met();
      // Advancing hid the zoom buttons; they come back at 2 s, just as the mask runs out.
      later().insertCallback(2, [frame] {
        Gorogoa::RunStory(1088);
        frame->ChackAddRem();
      });
      break;
    case StageRule::Stage2:
      f.SetMaskTrue(4);
      f.AddGameId();
      met();
      flags.isDai = true;
      in("dai", 1);
      in("fuReng", 1, 2);
      sound("Friction");
      later().insertCallback(3, [] { Gorogoa::RunStory(1027); });
      break;
    case StageRule::Stage3:
      f.SetMaskTrue(5);
      f.AddGameId();
      flags.isFuReng3 = true;
      met();
      in("xuYuan", 1, 2);
      in("fuReng", 1);
      in("daiFalse", 1);
      // "fuReng" is fully in at 1 s and changes places with "fuRengKu" from 3 to 4 s, so the cry
      // and the story function start on the finished picture.
      later()
          .insertCallback(1.5f, [sound] { sound("Rock"); })
          .insertCallback(3,
                          [in, out] {
                            out("fuReng", 1);
                            in("fuRengKu", 1);
                          })
          .insertCallback(4, [sound] {
            sound("Lady_cry");
            Gorogoa::RunStory(1029);
          });
      break;
    case StageRule::Stage4:
    case StageRule::Stage13:
      f.SetMaskTrue(1);
      f.AddGameId();
      // Must follow `AddGameId`, which hides the buttons. No story function runs here, so they
      // return at once.
      f.ChackAddRem();
      met();
      break;
    case StageRule::Stage5:
      f.SetMaskTrue(3);
      // The new card is there at once, so the change from "chang" to "guanJia" and "child" (1 to 2
      // s) plays on a card in full view.
      f.AddGameIdNone();
      met();
      flags.isFuReng = true;
      in("guanJia", 1, 1);
      in("child", 1, 1);
      out("chang", 1, 1);
      later().insertCallback(1, [sound] { sound("Baby"); }).insertCallback(2, [] { Gorogoa::RunStory(1031); });
      break;
    case StageRule::Stage6:
      f.SetMaskTrue(4.5f);
      f.AddGameId();
      met();
      flags.isCh = true;
      in("shu", 1, 1);
      sound("Tree");
      // The delays add up: called at 1.5 s with a wait of 1 s, "dai" fades from 2.5 to 3.5 s and
      // is complete when the story function starts.
      later().insertCallback(1.5f, [in] { in("dai", 1, 1); }).insertCallback(3.5f, [] { Gorogoa::RunStory(1035); });
      break;
    case StageRule::Stage7: {
      // Met only 2 s after the second drop: at each drop the released element is shown again by the
      // release, but it has been switched off.
      const std::string heldName = held->gameObject()->name();
      if (heldName == "shu") sound("Rice");
      f.game4 += 1;
      held->gameObject()->setActive(false);
      in(heldName + "0", 1);
      // The first drop stops here with the stage unchanged and `flag` still set, yet the function
      // returns true.
      if (f.game4 < 2) break;
      f.SetMaskTrue(4.5f);
      // The callback runs 2 s later, so it holds a handle and checks it instead of keeping a bare
      // `this`.
      engine::Handle<GorogoaItem> self = handleAs<GorogoaItem>();
      later()
          .insertCallback(0.5f, [in] { in("rong", 1); })
          .insertCallback(2,
                          [frame, in, out, self] {
                            // Both fades are asked for before the advance, since these pictures
                            // belong to the old card.
                            out("rong", 1);
                            out("dai0", 1);
                            frame->AddGameId();
                            if (GorogoaItem* d = self.get()) d->flag = false;
                          })
          .insertCallback(3.5f, [] { Gorogoa::RunStory(1038); });
      break;
    }
    case StageRule::Stage8:
      sound("Scene-Open_door");
      f.SetMaskTrue(1);
      f.AddGameId();
      f.ChackAddRem();
      met();
      break;
    case StageRule::Stage9:
      f.SetMaskTrue(5);
      EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string("Sea"));
      f.AddGameId();
      met();
      // The card is fetched again because the stage has just advanced; `card` still points to the
      // old one.
      Gorogoa::MoveOnCard(f.GetGameItem(), "A/chuan", "A/pos1", 4);
      later().insertCallback(5, [frame] { frame->ChackAddRem(); });
      break;
    case StageRule::Stage10:
      f.SetMaskTrue(5.5f);
      met();
      flags.isChuan = true;
      out("rong", 2);
      out("shu0", 2);
      in("shu1", 2);
      in("rong1", 2);
      // Here the old card is meant: the stage advances only at 4.5 s, after this 4 s move has
      // ended. The "Sea" loop started by stage 9's rule stops at that same moment.
      Gorogoa::MoveOnCard(card, "A/chuan", "A/pos2", 4);
      later()
          .insertCallback(3.5f, [] { Gorogoa::RunStory(1046); })
          .insertCallback(4.5f,
                          [frame] {
                            EventCenter::Emit(CustomType::Pause_EffectSoundLoop, std::string("Sea"));
                            frame->AddGameIdNone();
                          })
          .insertCallback(5, [frame] { frame->ChackAddRem(); });
      break;
    case StageRule::Stage11:
      f.SetMaskTrue(3);
      later().insertCallback(2, [] { Gorogoa::RunStory(1052); });
      f.AddGameId();
      met();
      break;
    case StageRule::Stage12First:
      // This drop opens the second one without changing the stage. No advance means no hint
      // finished and no save, so the case emits both itself.
      flags.isRL = true;
      f.SetMaskTrue(4.5f);
      met();
      flags.isRong = true;
      EventCenter::Emit(CustomType::Finish_Tip, 239);
      EventCenter::Emit(CustomType::Save_Data, true, false);
      later()
          .insertCallback(1,
                          [in, sound] {
                            in("rong", 1);
                            sound("Fall_water");
                          })
          .insertCallback(2,
                          [in, out, sound] {
                            sound("Throw_paper");
                            out("dai", 1);
                            in("dai2", 1);
                            out("rong", 1);
                            in("rong2", 1);
                          })
          .insertCallback(3.5f, [] { Gorogoa::RunStory(1055); });
      break;
    case StageRule::Stage12Second:
      f.SetMaskTrue(7);
      f.AddGameId();
      met();
      flags.isMo = true;
      // All these names are on the new card. "dai1" and "mo1" are a middle step: in from 2 s,
      // replaced by "dai2" and "mo2" from 4 s, with the story function at 6 s.
      later()
          .insertCallback(2,
                          [in, out] {
                            in("dai1", 1);
                            in("mo1", 1);
                            out("mo", 1);
                          })
          .insertCallback(4,
                          [in, out, sound] {
                            out("dai1", 1);
                            in("dai2", 1);
                            in("mo2", 1);
                            in("xiang", 1);
                            out("mo1", 1);
                            sound("Suitcase");
                          })
          .insertCallback(6, [] { Gorogoa::RunStory(1060); });
      break;
    case StageRule::Stage14:
      f.SetMaskTrue(4.5f);
      f.AddGameId();
      flags.isfang14 = true;
      met();
      flags.isDai2 = true;
      // This fade runs from 3 to 4 s, past the story function at 3.5 s but still within the 4.5 s
      // mask.
      out("shu", 1, 3);
      sound("Leaf_fall");
      out("xiao1", 1, 1);
      in("xiao2", 1, 1);
      later().insertCallback(2, [in] { in("dai", 1); }).insertCallback(3.5f, [] { Gorogoa::RunStory(1066); });
      break;
    case StageRule::None: break;
  }
  return true;
}
