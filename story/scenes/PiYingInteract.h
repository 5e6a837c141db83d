#pragma once
// The shadow-puppet stage: the player drags cut-out items (MyButton pointer relays with 2D box
// colliders) onto figures and places (PiYingTrigger zones). Items and targets are told apart by
// their object names.
//
// Drop pairs act on release while the item is over its target: "medicine" on "cupPoison" (pour:
// the target turns black over 0.2 s, then hint 211 and function 1012), "weapon_stick" on
// "char_wuKong" (hand over: needs task 4174; hint 212, function 1013, `realWeapon` shown),
// "cup" on "char_rongLian" (feed: hint 213, function 1014). Leave pairs act at once while dragging:
// "stone" out of "mountain" (hint 217, function 1018), "pigCageBtn" out of "river" (218, 1019).
// A release over no target, or over the wrong one, puts the item back where it was picked up.
//
// An action switches off the colliders of both objects; the engine ends their contacts without
// exit callbacks, so a leave action can never run twice. While one action plays (the pour's 0.2 s)
// every other action does nothing. The weapon gate is tested before anything changes: without
// task 4174 the toast (language 20181) shows and the weapon goes back, still draggable.
#include <vector>

#include "core/Singleton.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/contact.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class MyButton;

class PiYingInteract : public Singleton<PiYingInteract> {
 public:
  static constexpr int kWeaponTask = 4174;
  static constexpr int kWeaponRefusedText = 20181;

  engine::Handle<engine::GameObject> selectItem;
  bool bDrag = false;
  engine::Vec3 originPos;
  engine::Handle<engine::GameObject> realWeapon;
  std::vector<engine::Handle<MyButton>> itemLists;
  bool bTrigger = false;
  bool bPouringMedicine = false;
  bool bGiveWeapom = false;
  bool bFeedingMedicine = false;
  engine::Handle<engine::GameObject> main;
  engine::Handle<engine::GameObject> sub;

  void InitInteract();
  void OnPointDown(engine::PointerEventData& data);
  void OnPointUp(engine::PointerEventData& data);

  void DoEnterInterAct(engine::GameObject* mainObject, engine::GameObject* subObject);
  void DoExitInterAct(engine::GameObject* mainObject, engine::GameObject* subObject);

  void PouringMedicine(engine::GameObject* item, engine::GameObject* target);
  void GiveWeapom(engine::GameObject* item, engine::GameObject* target);
  void FeedingMedicine(engine::GameObject* item, engine::GameObject* target);
  void MoveStone(engine::GameObject* item, engine::GameObject* target);
  void MovePigCage(engine::GameObject* item, engine::GameObject* target);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void Release();
  // The shared opening of an action: false while another action plays.
  bool BeginAction(engine::GameObject* item, engine::GameObject* target);
  void EndAction(int tip, int function);
  bool listening_ = false;
};

// A target zone: reports 2D colliders entering and leaving its trigger on the bus.
class PiYingTrigger : public engine::Component, public engine::ContactListener2D {
 public:
  void onTriggerEnter2D(engine::Collider2D& other) override;
  void onTriggerExit2D(engine::Collider2D& other) override;
  void reflect(engine::Reflector&) {}
};
