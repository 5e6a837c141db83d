#pragma once
// One stage card of the picture frame, a child of the frame's card container: panels A and B, each
// with its picture ("A/A", "B/B") and layers that lie over the card, transparent and taking no input
// until a zoom step fades them in. A child of "add" named "A" or "B" is a zoom-in layer of that
// panel, one of "rem" a zoom-out layer (other children are ignored; layers count in child order).
// A zoom-in step scales and moves the panel's picture by the stage's entry and fades in the next
// layer once the move is done; a zoom-out step fades in the next zoom-out layer; an undo fades the
// last one out (an undone zoom-in puts the picture back at once). How many layers of each kind are
// shown is the panel's zoom level, which the stage rules test. Levels start at 0 when the panel
// object is made and are never saved nor reset; a step past the last layer or an undo below 0 does
// nothing. Enlarging B at stages 0 and 1 and shrinking B at 2 and 11 also run story functions, close
// the guide and play pictures; shrinking A lets the frame drag "momo" at 12 and "dai" at 14 and 15.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/reflect.h"

class Gorogoa;

// One kind of layer of one panel: how many there are and how many are shown (the zoom level).
struct ZoomLevel {
  int count = 0;
  int shown = 0;

  bool Full() const { return shown >= count; }
  // One more shown; false (nothing changes) when all are.
  bool Step();
  // One fewer shown; false at 0.
  bool Undo();
};

class GorogoaItemData : public engine::Component {
 public:
  enum Panel { kA = 1, kB = 2 };

  // Found when the card is made (the card's parent's parent); never set by the template.
  engine::Handle<Gorogoa> parten;
  engine::Handle<engine::GameObject> goA, goB, add, rem;
  std::vector<engine::Handle<engine::GameObject>> addListA, addListB, remListA, remListB;
  ZoomLevel addA, addB, remA, remB;  // the zoom-in and zoom-out levels of A and B
  // Length of the enlargement and delay of the layer's fade-in, seconds.
  float cheadSpeed = 1;
  // World positions of the pictures when the card was made (the origin for a missing one).
  engine::Vec3 aPos, bPos;
  // Per stage: a zoom-in step's scale of the panel's picture and the offset added to its world
  // position. The offsets are in the rules' world units (WorldUnits.h).
  std::vector<engine::Vec3> scaleAList, scaleBList, posAList, posBList;

  GorogoaItemData();

  // Finds the pictures, the layers and the controller and counts the layers (once; the card's
  // awake does it, and the controller asks first when it checks its template).
  void Collect();
  bool collected() const { return collected_; }

  ZoomLevel& zoomIn(Panel p) { return p == kA ? addA : addB; }
  ZoomLevel& zoomOut(Panel p) { return p == kA ? remA : remB; }

  // The zoom buttons' steps (Gorogoa), for panel A and B.
  void SetAddA() { ZoomIn(kA); }
  void SetAddB();
  void SetAddAFalse() { UndoZoomIn(kA); }
  void SetAddBFalse() { UndoZoomIn(kB); }
  void SetRemA();
  void SetRemB();
  void SetRemAFalse() { UndoZoomOut(kA); }
  void SetRemBFalse() { UndoZoomOut(kB); }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override { Collect(); }

 private:
  bool ZoomIn(Panel p);
  void UndoZoomIn(Panel p);
  bool ZoomOut(Panel p);
  void UndoZoomOut(Panel p);
  int stage() const;
  engine::GameObject* picture(Panel p) const { return (p == kA ? goA : goB).get(); }
  std::vector<engine::Handle<engine::GameObject>>& layers(bool zoomInLayers, Panel p);

  bool collected_ = false;
};
