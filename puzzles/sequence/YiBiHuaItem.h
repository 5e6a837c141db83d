#pragma once
// A cell of the one-stroke drawing: it hands the pointer going down on it and entering it to the
// YiBiHua three levels up (cell / layout / "gameContent" / panel root), and shows its state: its
// mark (child 0) while it is marked, and transparent once it is drawn. The cell's RepeatButton,
// listed before this component, raises the press first, so a press on the cell that allows a
// stroke has allowed it when this cell's down arrives.
#include "engine/core/handle.h"
#include "engine/ui/pointer.h"
#include "engine/ui/reflect.h"

class YiBiHua;

class YiBiHuaItem : public engine::Component, public engine::PointerDownHandler, public engine::PointerEnterHandler {
 public:
  engine::Handle<engine::GameObject> prantGo;  // the panel root
  engine::Handle<YiBiHua> prantYiBiHua;
  int location = 0;       // the cell's index in its layout's child order
  bool isChange = false;  // marked

  // Set by the YiBiHua when it takes the cell into its board.
  void Attach(YiBiHua& puzzle, int index);
  // The mark shown (marked) and the opacity: 0 drawn, 1 otherwise.
  void Show(bool marked, bool drawn);

  void onPointerDown(engine::PointerEventData& event) override;
  void onPointerEnter(engine::PointerEventData& event) override;

  void reflect(engine::Reflector& r);
};
