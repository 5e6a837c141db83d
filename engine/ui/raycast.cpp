#include "engine/ui/raycast.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

namespace {

struct Inherited {
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  bool raycaster = false;
  int clipChain = -1;
};

// One entry of a sorting scope: a graphic, or a nested scope drawn as a block at its order.
struct Unit {
  int order;
  GameObject* scope;  // nested scope root, or null for a graphic
  Graphic* graphic;
  Inherited state;
};

// A few inline slots, spilling to the heap only for unusual objects.
template <class T>
class SmallList {
 public:
  void push(T v) {
    if (count_ < kInline) inline_[count_] = v;
    else spill_.push_back(v);
    ++count_;
  }
  size_t size() const { return count_; }
  T operator[](size_t i) const { return i < kInline ? inline_[i] : spill_[i - kInline]; }

 private:
  static constexpr size_t kInline = 4;
  T inline_[kInline] = {};
  std::vector<T> spill_;
  size_t count_ = 0;
};

// The toolkit parts of one object, found with one cast per component.
struct Parts {
  Canvas* canvas = nullptr;
  SortingGroup* sorting = nullptr;
  bool canvasDisabled = false;
  bool mask = false;
  bool raycaster = false;
  SmallList<CanvasGroup*> groups;
  SmallList<Graphic*> graphics;
};

Parts partsOf(GameObject& o) {
  Parts p;
  for (const auto& c : o.components()) {
    auto* part = dynamic_cast<UiPart*>(c.get());
    if (!part || c->destroyRequested()) continue;
    bool on = c->enabled();
    if (Canvas* canvas = part->asCanvas()) {
      if (!p.canvas) p.canvas = canvas;
      if (!on) p.canvasDisabled = true;
    } else if (!on) {
      continue;
    } else if (Graphic* g = part->asGraphic()) {
      p.graphics.push(g);
    } else if (CanvasGroup* g = part->asCanvasGroup()) {
      p.groups.push(g);
    } else if (SortingGroup* s = part->asSortingGroup()) {
      if (!p.sorting) p.sorting = s;
    } else if (part->asRectMask()) {
      p.mask = true;
    } else if (part->asRaycaster()) {
      p.raycaster = true;
    }
  }
  return p;
}

class Builder {
 public:
  explicit Builder(UiDrawList& out) : out_(out) {}

  // The scopes under the world's roots: every canvas that has no canvas above it.
  void world(World& world) {
    std::vector<Unit> units;
    for (GameObject* root : world.roots()) findRootCanvases(*root, Inherited{}, units);
    emit(units);
  }

 private:
  void findRootCanvases(GameObject& o, Inherited state, std::vector<Unit>& units) {
    if (!o.activeInHierarchy()) return;
    Parts p = partsOf(o);
    if (p.canvas) {
      if (p.canvasDisabled) return;
      units.push_back({p.canvas->sortingOrder, &o, nullptr, state});
      return;
    }
    apply(o, p, state);
    for (size_t i = 0; i < o.childCount(); ++i) findRootCanvases(*o.child(i), state, units);
  }

  // Canvas groups, raycasters and masks of `o` change what its subtree inherits.
  void apply(GameObject& o, const Parts& p, Inherited& state) {
    for (size_t i = 0; i < p.groups.size(); ++i) {
      const CanvasGroup* g = p.groups[i];
      if (g->ignoreParentGroups) {
        state.alpha = 1;
        state.blocks = true;
        state.interactable = true;
      }
      state.alpha *= g->alpha;
      state.blocks = state.blocks && g->blocksRaycasts;
      state.interactable = state.interactable && g->interactable;
    }
    if (p.raycaster && p.canvas) state.raycaster = true;
    if (p.mask) {
      std::vector<GameObject*> chain;
      if (state.clipChain >= 0) chain = out_.clipChains[static_cast<size_t>(state.clipChain)];
      chain.push_back(&o);
      out_.clipChains.push_back(std::move(chain));
      state.clipChain = static_cast<int>(out_.clipChains.size()) - 1;
    }
  }

  void collect(GameObject& o, Inherited state, std::vector<Unit>& units, bool scopeRoot) {
    if (!o.activeInHierarchy()) return;
    Parts p = partsOf(o);
    if (p.canvasDisabled) return;  // a switched-off canvas hides its subtree
    if (!scopeRoot) {
      if (p.canvas && p.canvas->overrideSorting) {
        units.push_back({p.canvas->sortingOrder, &o, nullptr, state});
        return;
      }
      if (p.sorting) {
        units.push_back({p.sorting->sortingOrder, &o, nullptr, state});
        return;
      }
    }
    apply(o, p, state);
    for (size_t i = 0; i < p.graphics.size(); ++i) units.push_back({0, nullptr, p.graphics[i], state});
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), state, units, false);
  }

  void emit(std::vector<Unit>& units) {
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.order < b.order; });
    for (const Unit& u : units) {
      if (u.graphic) {
        UiDrawItem item;
        item.graphic = u.graphic;
        item.object = u.graphic->gameObject();
        item.alpha = u.state.alpha;
        item.blocksRaycasts = u.state.blocks;
        item.underRaycaster = u.state.raycaster;
        item.interactable = u.state.interactable;
        item.clipChain = u.state.clipChain;
        out_.items.push_back(item);
      } else {
        std::vector<Unit> inner;
        collect(*u.scope, u.state, inner, true);
        emit(inner);
      }
    }
  }

  UiDrawList& out_;
};

bool hits(const UiDrawList& list, const UiDrawItem& item, Vec2 screen, const CameraView& view, const Camera* camera) {
  const Graphic* g = item.graphic;
  if (!g->raycastTarget || !item.blocksRaycasts || !item.underRaycaster) return false;
  if (!rectangleContainsScreenPoint(*item.object, screen, view)) return false;
  if (item.clipChain >= 0) {
    for (GameObject* mask : list.clipChains[static_cast<size_t>(item.clipChain)])
      if (!rectangleContainsScreenPoint(*mask, screen, view)) return false;
  }
  return g->isRaycastLocationValid(screen, camera);
}

}  // namespace

void buildDrawList(World& world, UiDrawList& out) {
  out.items.clear();
  out.clipChains.clear();
  Builder(out).world(world);
}

UiDrawList buildDrawList(World& world) {
  UiDrawList list;
  buildDrawList(world, list);
  return list;
}

std::vector<RaycastHit> raycastAll(World& world, const UiDrawList& list, Vec2 screen, const Camera* camera) {
  if (!camera) camera = Camera::main(world);
  CameraView view = CameraView::of(camera, world);
  std::vector<RaycastHit> out;
  for (size_t i = list.items.size(); i-- > 0;) {
    const UiDrawItem& item = list.items[i];
    if (hits(list, item, screen, view, camera)) out.push_back({item.object, item.graphic, static_cast<int>(i), screen});
  }
  return out;
}

std::optional<RaycastHit> raycast(World& world, const UiDrawList& list, Vec2 screen, const Camera* camera) {
  if (!camera) camera = Camera::main(world);
  CameraView view = CameraView::of(camera, world);
  for (size_t i = list.items.size(); i-- > 0;) {
    const UiDrawItem& item = list.items[i];
    if (hits(list, item, screen, view, camera)) return RaycastHit{item.object, item.graphic, static_cast<int>(i), screen};
  }
  return std::nullopt;
}

std::optional<RaycastHit> raycastUi(World& world, Vec2 screen) {
  UiDrawList list = buildDrawList(world);
  return raycast(world, list, screen);
}

}  // namespace engine
