/*
 * Lets the player drag items onto targets and carries out the result of each matching pair. A
 * press picks the item, update moves it with the pointer, and PiYingTrigger turns collider contact
 * into enter and exit events. An enter only marks a pending action and stores its two objects; the
 * release performs it, or puts the item back when nothing is pending. Stone and pig cage act
 * instead when contact ends. An action that goes ahead runs between BeginAction and EndAction,
 * with bTrigger refusing a second one meanwhile.
 */
#include "story/scenes/PiYingInteract.h"

#include <string>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "story/AvgManager.h"
#include "ui/MyButton.h"
#include "ui/UIManager.h"
#include "story/scenes/WeakCall.h"

namespace {

constexpr float kPourSeconds = 0.2f;

bool named(const engine::GameObject* o, const char* name) { return o && o->name() == name; }

void disableBoxColliders(engine::GameObject* object) {
  if (!object) return;
  for (engine::BoxCollider2D* box : object->getComponents<engine::BoxCollider2D>()) box->setEnabled(false);
}

engine::Handle<engine::GameObject> handleOf(engine::GameObject* o) {
  return o ? o->handle() : engine::Handle<engine::GameObject>();
}

}  // namespace

void PiYingInteract::reflect(engine::Reflector& r) {
  r.field("realWeapon", realWeapon);
  r.field("itemLists", itemLists);
}

void PiYingInteract::awake() {
  Singleton<PiYingInteract>::awake();
  // A second instance stops here: it binds no buttons and adds no listeners, and listening_ stays
  // false, so its onDestroy removes nothing.
  if (Existing() != this) return;
  InitInteract();
  EventCenter::AddEventListener(CustomType::PiYingInteractTriggerEnter, this, &PiYingInteract::DoEnterInterAct);
  EventCenter::AddEventListener(CustomType::PiYingInteractTriggerExit, this, &PiYingInteract::DoExitInterAct);
  listening_ = true;
}

void PiYingInteract::onDestroy() {
  if (!listening_) return;
  EventCenter::RemoveListenersOf(this);
  listening_ = false;
}

void PiYingInteract::InitInteract() {
  main.reset();
  sub.reset();
  bTrigger = false;
  bPouringMedicine = false;
  bGiveWeapom = false;
  bFeedingMedicine = false;
  for (const engine::Handle<MyButton>& item : itemLists) {
    MyButton* button = item.get();
    if (!button) continue;
    button->PointDownEvent = WeakCall(this, &PiYingInteract::OnPointDown);
    button->PointUpEvent = WeakCall(this, &PiYingInteract::OnPointUp);
  }
}

// ---------------------------------------------------------------- drag

void PiYingInteract::OnPointDown(engine::PointerEventData& data) {
  engine::GameObject* picked = data.pointerPress ? data.pointerPress : data.rawPointerPress;
  if (!picked) return;
  selectItem = picked->handle();
  if (named(picked, "cup")) {
    if (auto* canvas = picked->getComponent<engine::Canvas>()) {
      canvas->overrideSorting = true;
      canvas->sortingOrder = 20;
    }
  }
  // Kept for Release, which puts the item back here when it is dropped with nothing pending.
  originPos = picked->worldPosition();
  bDrag = true;
}

void PiYingInteract::update() {
  if (!bDrag) return;
  engine::GameObject* item = selectItem.get();
  // localPosition is measured in the parent's space, so the pointer can only be converted for an
  // item that has a parent.
  if (!item || !item->parent()) return;
  const engine::Vec2 screen = world().system<engine::Input>().pointerPosition();
  engine::Vec2 local;
  if (engine::screenPointToLocalPointInRectangle(*item->parent(), screen, engine::Camera::main(), local)) {
    item->transform().localPosition = engine::Vec3{local.x, local.y, 0};
  }
}

void PiYingInteract::OnPointUp(engine::PointerEventData&) {
  if (!bDrag) return;
  Release();
}

void PiYingInteract::Release() {
  // Each flag is cleared before its action is called, so a nested Release, as GiveWeapom makes on
  // a refusal, does not start the same action again.
  if (bPouringMedicine) {
    bPouringMedicine = false;
    PouringMedicine(main.get(), sub.get());
  } else if (bGiveWeapom) {
    bGiveWeapom = false;
    GiveWeapom(main.get(), sub.get());
  } else if (bFeedingMedicine) {
    bFeedingMedicine = false;
    FeedingMedicine(main.get(), sub.get());
  } else {
    if (engine::GameObject* item = selectItem.get()) item->setWorldPosition(originPos);
    selectItem.reset();
    bDrag = false;
  }
}

// ---------------------------------------------------------------- triggers

void PiYingInteract::DoEnterInterAct(engine::GameObject* mainObject, engine::GameObject* subObject) {
  // Pairs match on exact names and in this order, dragged item first and target second. An unknown
  // pair returns before main and sub are written, so brushing against something else keeps a
  // pending pair intact.
  if (named(mainObject, "medicine") && named(subObject, "cupPoison")) {
    bPouringMedicine = true;
  } else if (named(mainObject, "weapon_stick") && named(subObject, "char_wuKong")) {
    bGiveWeapom = true;
  } else if (named(mainObject, "cup") && named(subObject, "char_rongLian")) {
    bFeedingMedicine = true;
  } else {
    return;
  }
  main = handleOf(mainObject);
  sub = handleOf(subObject);
}

void PiYingInteract::DoExitInterAct(engine::GameObject* mainObject, engine::GameObject* subObject) {
  // This pair and the next have no pending flag, as leaving the target is itself the action:
  // pulling the stone off the mountain triggers it while the pointer may still be down.
  if (named(mainObject, "stone") && named(subObject, "mountain")) {
    MoveStone(mainObject, subObject);
    return;
  }
  if (named(mainObject, "pigCageBtn") && named(subObject, "river")) {
    MovePigCage(mainObject, subObject);
    return;
  }
  bool* pending = nullptr;
  if (named(mainObject, "medicine") && named(subObject, "cupPoison")) pending = &bPouringMedicine;
  if (named(mainObject, "weapon_stick") && named(subObject, "char_wuKong")) pending = &bGiveWeapom;
  if (named(mainObject, "cup") && named(subObject, "char_rongLian")) pending = &bFeedingMedicine;
  // The exit of an unrelated pair must not clear the objects that a pending action still needs.
  if (!pending) return;
  *pending = false;
  main.reset();
  sub.reset();
}

// ---------------------------------------------------------------- actions

bool PiYingInteract::BeginAction(engine::GameObject* item, engine::GameObject* target) {
  if (bTrigger) return false;
  bTrigger = true;
  // With the box colliders of both objects off, the finished pair cannot be matched again through
  // them.
  disableBoxColliders(item);
  disableBoxColliders(target);
  // Ends the drag, so update stops moving the item and a later pointer-up returns before it
  // reaches Release.
  bDrag = false;
  return true;
}

void PiYingInteract::EndAction(int tip, int function) {
  EventCenter::Emit(CustomType::Finish_Tip, tip);
  AvgManager::Instance()->ExcuteFunction(function, std::nullopt, std::nullopt);
  // Cleared last, so an action set off by the event or the function above is still refused.
  bTrigger = false;
}

void PiYingInteract::PouringMedicine(engine::GameObject* item, engine::GameObject* target) {
  if (!BeginAction(item, target)) return;
  if (item) item->setActive(false);
  engine::Image* image = target ? target->getComponent<engine::Image>() : nullptr;
  // Without an image there is nothing to darken, but the step still has to report its tip and
  // function and clear bTrigger.
  if (!image) {
    EndAction(211, 1012);
    return;
  }
  // The target darkens to black at its present opacity, since color.a is passed through. bTrigger
  // stays set for these 0.2 s, until EndAction runs on completion.
  engine::tween::color(image, engine::Color{0, 0, 0, image->color.a}, kPourSeconds)
      .link(this)
      .onComplete([this] { EndAction(211, 1012); });
}

void PiYingInteract::GiveWeapom(engine::GameObject* item, engine::GameObject* target) {
  // Tested here as well as in BeginAction, so no refusal tip appears while another action is
  // running.
  if (bTrigger) return;
  // Tested before anything changes: a refused weapon keeps its colliders and goes back.
  if (!SaveManager::currentData.IsTaskFinished(kWeaponTask)) {
    UIManager::ShowTip(JsonManager::Instance()->languageTable()->GetData(kWeaponRefusedText).cn);
    // bGiveWeapom was cleared before this call, so with no other action pending Release takes its
    // last branch: the weapon returns to originPos and the drag ends.
    Release();
    return;
  }
  if (!BeginAction(item, target)) return;
  if (item) item->setActive(false);
  if (engine::GameObject* weapon = realWeapon.get()) weapon->setActive(true);
  EndAction(212, 1013);
}

void PiYingInteract::FeedingMedicine(engine::GameObject* item, engine::GameObject* target) {
  if (!BeginAction(item, target)) return;
  // The cup stays visible; only the image on its first child is made transparent.
  if (item && item->childCount() > 0) {
    if (auto* image = item->child(0)->getComponent<engine::Image>()) image->color.a = 0;
  }
  EndAction(213, 1014);
}

void PiYingInteract::MoveStone(engine::GameObject* item, engine::GameObject* target) {
  if (!BeginAction(item, target)) return;
  if (item) item->setActive(false);
  EndAction(217, 1018);
}

void PiYingInteract::MovePigCage(engine::GameObject* item, engine::GameObject* target) {
  if (!BeginAction(item, target)) return;
  if (item) {
    // Unlike the stone, the item stays active and only its own image turns transparent.
    if (auto* image = item->getComponent<engine::Image>()) image->color.a = 0;
  }
  EndAction(218, 1019);
}

// ---------------------------------------------------------------- PiYingTrigger

void PiYingTrigger::onTriggerEnter2D(engine::Collider2D& other) {
  Utils::LogError("进入");
  // The other collider's object is sent first and this component's own second. For a pair to
  // match, the component therefore belongs on the target: on cupPoison, which medicine then
  // enters.
  EventCenter::Emit(CustomType::PiYingInteractTriggerEnter, other.gameObject(), gameObject());
}

void PiYingTrigger::onTriggerExit2D(engine::Collider2D& other) {
  Utils::LogError("退出");
  EventCenter::Emit(CustomType::PiYingInteractTriggerExit, other.gameObject(), gameObject());
}
