/*
 * Ties a slot to its piece both as scene parent and as handle, so placing a piece always updates
 * the two together; a click only passes the slot's index on.
 */
#include "puzzles/arrangement/FoKanItem.h"

void FoKanItem::reflect(engine::Reflector& r) {
  r.field("m_index", m_index);
  r.field("m_item", m_item);
  r.field("m_items", m_items);
  r.field("m_selecit", m_selecit);
}

void FoKanItem::Hold(engine::GameObject* item) {
  item->setParent(gameObject(), false);
  item->transform().localPosition = {0, 0, 0};
  m_item = item->handle();
}

void FoKanItem::InitItem(engine::GameObject* item, int index) {
  Hold(item);
  m_index = index;
}

void FoKanItem::SetItem(engine::GameObject* item) {
  Hold(item);
  // Runs after Hold, so the highlight switched off belongs to the piece just received, not to the
  // one that left.
  ChangeState(false);
}

void FoKanItem::ChangeState(bool state) {
  m_selecit = state;
  engine::GameObject* piece = m_item.get();
  if (piece && piece->childCount() > 1) piece->child(1)->setActive(state);
}

void FoKanItem::RefreshItem() {
  m_items.clear();
  if (m_item) m_items.push_back(m_item);
}

void FoKanItem::onPointerClick(engine::PointerEventData&) {
  if (m_action) m_action(m_index);
}
