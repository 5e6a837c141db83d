#pragma once
// A slot of the shrine picture swap. It holds one picture piece as its child (the piece's child 1 is
// its highlight) and hands a click on it, or on its piece, to the action the shrine set with its own
// index; a click does nothing while no action is set. Selecting the slot shows its piece's highlight.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class FoKanItem : public engine::Component, public engine::PointerClickHandler {
 public:
  int m_index = 0;
  // The piece now in the slot, and the slot's piece list (it holds exactly that piece).
  engine::Handle<engine::GameObject> m_item;
  std::vector<engine::Handle<engine::GameObject>> m_items;
  // The slot is selected; cleared whenever the slot object is enabled.
  bool m_selecit = false;
  // Called with m_index on a click (the shrine's slot tap).
  std::function<void(int)> m_action;

  // Takes `item` as its child at its origin and records it as its piece and `index` as its index.
  void InitItem(engine::GameObject* item, int index);
  // Takes `item` as its child at its origin, records it as its piece and unselects it.
  void SetItem(engine::GameObject* item);
  // Selects or unselects the slot: its piece's highlight shows only while selected.
  void ChangeState(bool state);
  // The piece list holds only the current piece.
  void RefreshItem();

  void onPointerClick(engine::PointerEventData& event) override;
  void reflect(engine::Reflector& r);

 protected:
  void onEnable() override { m_selecit = false; }

 private:
  void Hold(engine::GameObject* item);
};
