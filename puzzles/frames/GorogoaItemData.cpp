/*
 * Keeps the zoom state of one stage card and plays its steps. `Collect` must come first: it finds
 * the frame, pictures and layers and sets the counts that bound every step. A step or undo changes
 * a `ZoomLevel`, whose `shown` doubles as the index of the layer to fade, and the stage rules
 * later read those levels. The stage comes from the frame, where some steps also set flags or
 * start story functions.
 */
#include "puzzles/frames/GorogoaItemData.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "puzzles/common/WorldUnits.h"
#include "puzzles/frames/Gorogoa.h"
#include "story/fades/NewTranSparency.h"

bool ZoomLevel::Step() {
  // A panel without layers has 0 of 0 shown and so counts as full: its steps do nothing.
  if (Full()) return false;
  ++shown;
  return true;
}

bool ZoomLevel::Undo() {
  if (shown <= 0) return false;
  --shown;
  return true;
}

namespace {

// A layer fades in over 1 s and takes the pointer, or fades out and lets it through.
void ShowLayer(engine::GameObject* layer, bool shown) {
  if (!layer) return;
  // Input switches at once, not at the end of the fade, so a vanishing layer does not catch the
  // pointer during its last second.
  layer->getOrAddComponent<engine::CanvasGroup>()->blocksRaycasts = shown;
  NewTranSparency* fade = layer->getOrAddComponent<NewTranSparency>();
  if (shown)
    fade->BeginIn(1, 0);
  else
    fade->BeginOut(1, 0);
}

}  // namespace

// The lists are indexed by stage. All are longer than the 16 stages, so an index of 0 to 15 fits
// each one; a stage not named below gets scale 1 and no offset, which leaves an untouched picture
// as it is.
GorogoaItemData::GorogoaItemData() {
  const engine::Vec3 one{1, 1, 1}, none{0, 0, 0};
  scaleAList.assign(20, one);
  scaleBList.assign(21, one);
  posAList.assign(20, none);
  posBList.assign(18, none);
  scaleBList[1] = {6, 6, 1};
  posBList[1] = {0, 20, 0};
  scaleAList[4] = {15, 15, 1};
  posAList[4] = {-100, 10, 0};
  scaleAList[9] = {2, 2, 1};
  scaleAList[12] = {2, 2, 1};
  scaleAList[13] = {5, 5, 1};
  posAList[13] = {20, 75, 0};
}

void GorogoaItemData::reflect(engine::Reflector& r) { r.field("cheadSpeed", cheadSpeed); }

void GorogoaItemData::Collect() {
  // The controller may ask before `awake` does; a second pass would list every layer twice and
  // could record the position of a picture already moved.
  if (collected_) return;
  collected_ = true;
  engine::GameObject* card = gameObject();
  engine::GameObject* container = card->parent();
  // The path up is card, container, frame.
  Gorogoa* frame = container && container->parent() ? container->parent()->getComponent<Gorogoa>() : nullptr;
  if (frame) {
    parten = frame->handleAs<Gorogoa>();
  } else {
    engine::log::error("GorogoaItemData: the card's parent's parent holds no Gorogoa; the card does nothing",
                       card->path());
  }
  auto found = [card](const char* path) {
    engine::GameObject* o = card->find(path);
    return o ? o->handle() : engine::Handle<engine::GameObject>();
  };
  goA = found("A/A");
  goB = found("B/B");
  add = found("add");
  rem = found("rem");
  auto sort = [](engine::GameObject* layers, std::vector<engine::Handle<engine::GameObject>>& a,
                 std::vector<engine::Handle<engine::GameObject>>& b) {
    if (!layers) return;
    for (size_t i = 0; i < layers->childCount(); ++i) {
      engine::GameObject* layer = layers->child(i);
      if (layer->name() == "A") a.push_back(layer->handle());
      if (layer->name() == "B") b.push_back(layer->handle());
    }
  };
  sort(add.get(), addListA, addListB);
  sort(rem.get(), remListA, remListB);
  addA.count = static_cast<int>(addListA.size());
  addB.count = static_cast<int>(addListB.size());
  remA.count = static_cast<int>(remListA.size());
  remB.count = static_cast<int>(remListB.size());
  if (engine::GameObject* a = goA.get()) aPos = a->worldPosition();
  if (engine::GameObject* b = goB.get()) bPos = b->worldPosition();
}

int GorogoaItemData::stage() const {
  const Gorogoa* frame = parten.get();
  return frame ? frame->gameId : 0;
}

std::vector<engine::Handle<engine::GameObject>>& GorogoaItemData::layers(bool zoomInLayers, Panel p) {
  if (zoomInLayers) return p == kA ? addListA : addListB;
  return p == kA ? remListA : remListB;
}

// True means the step has begun; the level itself rises only after `cheadSpeed` seconds.
bool GorogoaItemData::ZoomIn(Panel p) {
  engine::GameObject* picture = this->picture(p);
  if (zoomIn(p).Full() || !picture) return false;
  const size_t at = static_cast<size_t>(std::clamp(stage(), 0, GorogoaRules::kLastStage));
  const std::vector<engine::Vec3>& scales = p == kA ? scaleAList : scaleBList;
  const std::vector<engine::Vec3>& offsets = p == kA ? posAList : posBList;
  const engine::Vec3 offset = offsets[at];  // rule world units
  engine::tween::scale(picture, scales[at], cheadSpeed);
  // The offset is added to where the picture stands now, so repeated steps add up: at stage 4 each
  // one moves A by a further (-100, 10) rule units.
  engine::tween::move(picture, picture->worldPosition() + offset * kRuleWorldUnit, cheadSpeed);
  // The level counts the step only once its layer starts to appear. A second press meanwhile (the
  // frame masks input for longer, so only a caller could) finds the layers used up and stops here.
  engine::tween::sequence(this).insertCallback(cheadSpeed, [this, p] {
    ZoomLevel& level = zoomIn(p);
    if (level.Full()) return;
    // `shown` is read before `Step` raises it: at level 0 this shows layer 0, then the level
    // becomes 1.
    ShowLayer(layers(true, p)[static_cast<size_t>(level.shown)].get(), true);
    level.Step();
  });
  return true;
}

void GorogoaItemData::SetAddB() {
  // A refused step must not start the story functions below.
  if (!ZoomIn(kB)) return;
  Gorogoa* frame = parten.get();
  if (!frame) return;
  if (stage() == 0) engine::tween::sequence(frame).insertCallback(1, [] { Gorogoa::RunStory(3366); });
  if (stage() == 1) {
    EventCenter::Emit(CustomType::GorogoaGuideClose);
    engine::tween::sequence(frame).insertCallback(2, [] { Gorogoa::RunStory(1087); });
  }
}

void GorogoaItemData::UndoZoomIn(Panel p) {
  ZoomLevel& level = zoomIn(p);
  if (!level.Undo()) return;
  // Goes back to the position recorded by `Collect`, however many steps were taken. A picture 1
  // unit wide or less is left alone.
  if (engine::GameObject* picture = this->picture(p); picture && picture->rectSize().x > 1) {
    picture->transform().localScale = {1, 1, 1};
    picture->setWorldPosition(p == kA ? aPos : bPos);
  }
  // `Undo` has already lowered `shown`, so it now indexes the layer last shown: from 2 to 1 hides
  // layer 1.
  ShowLayer(layers(true, p)[static_cast<size_t>(level.shown)].get(), false);
}

// Moves no picture and counts the step at once, unlike `ZoomIn`, so a rule sees the new level
// while the layer is still fading.
bool GorogoaItemData::ZoomOut(Panel p) {
  ZoomLevel& level = zoomOut(p);
  if (level.Full()) return false;
  ShowLayer(layers(false, p)[static_cast<size_t>(level.shown)].get(), true);
  level.Step();
  return true;
}

// The flags outlast the step: undoing the shrink leaves the drag allowed.
void GorogoaItemData::SetRemA() {
  if (!ZoomOut(kA)) return;
  Gorogoa* frame = parten.get();
  if (!frame) return;
  if (stage() == 12) frame->flags.ismomo = true;
  if (stage() == 14 || stage() == 15) frame->flags.isfang = true;
}

void GorogoaItemData::SetRemB() {
  if (!ZoomOut(kB)) return;
  Gorogoa* frame = parten.get();
  if (!frame) return;
  if (stage() == 2) {
    frame->SetMaskTrue(5);
    // A wait of 0 still means a start at 1 s, so "dai" fades in with the "Prison" sound and is
    // complete when the story function runs at 2 s.
    frame->SetItemActive("dai", true, 1, 0);
    engine::tween::sequence(frame)
        .insertCallback(1, [] { Gorogoa::PlayEffectSound("Prison"); })
        .insertCallback(2, [frame] {
          // Shrinking again after an undo replays the fade and the sound, but the story function
          // runs once.
          if (frame->flags.isJianYu) return;
          Gorogoa::RunStory(1025);
          frame->flags.isJianYu = true;
        });
    EventCenter::Emit(CustomType::GorogoaGuideClose);
  } else if (stage() == 11) {
    frame->SetMaskTrue(4);
    // With a wait of 1 both pictures fade from 2 to 3 s, ending as the story function starts; the
    // mask holds until 4 s.
    frame->SetItemActive("fang", true, 1, 1);
    frame->SetItemActive("mo", true, 1, 1);
    engine::tween::sequence(frame).insertCallback(3, [frame] {
      if (frame->flags.isMF) return;
      Gorogoa::RunStory(1048);
      frame->flags.isMF = true;
    });
  }
}

void GorogoaItemData::UndoZoomOut(Panel p) {
  ZoomLevel& level = zoomOut(p);
  if (!level.Undo()) return;
  ShowLayer(layers(false, p)[static_cast<size_t>(level.shown)].get(), false);
}
