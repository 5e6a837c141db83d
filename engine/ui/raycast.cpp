/*
 * Flattens the active UI hierarchy into a list in drawing order and finds what lies under a screen
 * point. Builder walks down from the world's roots, carrying placement and inherited state,
 * gathers the units of one sorting scope, orders them and writes items, opening nested scopes as
 * it reaches them. The raycasts convert the screen point to world x and y once, then read the list
 * from its end so that the topmost graphic is tried first. Items hold raw pointers and indexes
 * into the list's own clipChains, so rebuild the list after objects change or are destroyed.
 */
#include "engine/ui/raycast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

namespace {

// World placement of an object: 3 x 3 linear part (columns) and translation.
struct Affine3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 t;

  // Rotation times scale: column j is multiplied by s[j], so a point is scaled before it is
  // turned. The matrix is a pure rotation only when the quaternion has unit length.
  static Affine3 local(const Transform& tr) {
    const Quat& q = tr.localRotation;
    float r[3][3] = {{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.w * q.z), 2 * (q.x * q.z + q.w * q.y)},
                     {2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.w * q.x)},
                     {2 * (q.x * q.z - q.w * q.y), 2 * (q.y * q.z + q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)}};
    Affine3 a;
    const float s[3] = {tr.localScale.x, tr.localScale.y, tr.localScale.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a.m[i][j] = r[i][j] * s[j];
    a.t = tr.localPosition;
    return a;
  }

  // Applies `o` first, then this one, so the parent must stand on the left.
  Affine3 operator*(const Affine3& o) const {
    Affine3 out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    out.t = {m[0][0] * o.t.x + m[0][1] * o.t.y + m[0][2] * o.t.z + t.x,
             m[1][0] * o.t.x + m[1][1] * o.t.y + m[1][2] * o.t.z + t.y,
             m[2][0] * o.t.x + m[2][1] * o.t.y + m[2][2] * o.t.z + t.z};
    return out;
  }
};

// Where one object is, carried down the walk so each child costs one multiplication.
struct Frame {
  Affine3 world;
  Vec2 size = kReferenceCanvasSize;  // the object's rect size (the reference canvas above the roots)
};

// Anchors add a share of the parent's size: anchors 0 to 1 with sizeDelta -20 in a parent 200 wide
// give 180, while equal anchors leave sizeDelta alone. Position comes from localPosition, not from
// the anchors.
Frame childFrame(const Frame& parent, const GameObject& o) {
  const Transform& t = o.transform();
  Frame f;
  f.world = parent.world * Affine3::local(t);
  f.size = {t.sizeDelta.x + (t.anchorMax.x - t.anchorMin.x) * parent.size.x,
            t.sizeDelta.y + (t.anchorMax.y - t.anchorMin.y) * parent.size.y};
  return f;
}

// Passed by value down the walk, so a change reaches an object's subtree but not its siblings.
struct Inherited {
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  bool raycaster = false;
  // Index into the draw list's clipChains; -1 means no mask above.
  int clipChain = -1;
};

// One entry of a sorting scope: a graphic, or a nested scope drawn as a block at its order.
struct Unit {
  int order;
  GameObject* scope;  // nested scope root, or null for a graphic
  Graphic* graphic;
  Inherited state;
  Frame frame;  // the graphic's own frame, or the frame of the scope root's parent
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
  // `i` must be below size(). With four inline slots, index 5 reads spill_[1].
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
      // A disabled canvas is still recorded, because callers must hide its whole subtree; other
      // disabled parts are simply passed over.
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

}  // namespace

class RectPlacementBuilder {
 public:
  static RectPlacement make(const Frame& f, const Transform& t) {
    RectPlacement p;
    // The rect is measured from the pivot, which is the local origin: width 100 with pivot 0.5
    // runs from -50 to 50.
    p.rect = {-t.pivot.x * f.size.x, -t.pivot.y * f.size.y, f.size.x, f.size.y};
    // Only x and y are kept. The rect lies at local z = 0, so the third column adds nothing, and
    // depth is dropped.
    p.a = f.world.m[0][0];
    p.b = f.world.m[0][1];
    p.c = f.world.m[1][0];
    p.d = f.world.m[1][1];
    p.tx = f.world.t.x;
    p.ty = f.world.t.y;
    float det = p.a * p.d - p.b * p.c;
    // A rect scaled to nothing or turned edge-on has no usable inverse, and toLocal then fails.
    // Scales of 0.001 both ways give a determinant of 1e-6, which still passes.
    p.invertible = std::fabs(det) > 1e-12f && p.a * p.a + p.c * p.c > 0 && p.b * p.b + p.d * p.d > 0;
    if (p.invertible) {
      p.ia_ = p.d / det;
      p.ib_ = -p.b / det;
      p.ic_ = -p.c / det;
      p.id_ = p.a / det;
    }
    return p;
  }
  static bool toLocal(const RectPlacement& p, Vec2 world, Vec2& local) {
    if (!p.invertible) return false;
    float x = world.x - p.tx, y = world.y - p.ty;
    local = {p.ia_ * x + p.ib_ * y, p.ic_ * x + p.id_ * y};
    return true;
  }
};

bool RectPlacement::toLocal(Vec2 world, Vec2& local) const { return RectPlacementBuilder::toLocal(*this, world, local); }

namespace {

class Builder {
 public:
  explicit Builder(UiDrawList& out) : out_(out) {}

  // The scopes under the world's roots: every canvas that has no canvas above it.
  void world(World& world) {
    std::vector<Unit> units;
    // Canvases from all roots share one unit list, so their sorting orders are compared with each
    // other.
    for (GameObject* root : world.roots()) findRootCanvases(*root, Inherited{}, Frame{}, units);
    emit(units);
  }

 private:
  void findRootCanvases(GameObject& o, Inherited state, const Frame& parent, std::vector<Unit>& units) {
    if (!o.activeInHierarchy()) return;
    Parts p = partsOf(o);
    if (p.canvas) {
      if (p.canvasDisabled) return;
      // The canvas gets its parent's frame and state, since collect applies its own transform and
      // groups later; doing so here as well would count them twice.
      units.push_back({p.canvas->sortingOrder, &o, nullptr, state, parent});
      return;
    }
    Frame f = childFrame(parent, o);
    apply(o, p, f, state);
    for (size_t i = 0; i < o.childCount(); ++i) findRootCanvases(*o.child(i), state, f, units);
  }

  // Canvas groups, raycasters and masks of `o` change what its subtree inherits.
  void apply(GameObject& o, const Parts& p, const Frame& f, Inherited& state) {
    for (size_t i = 0; i < p.groups.size(); ++i) {
      const CanvasGroup* g = p.groups[i];
      // The reset comes before this group's own values. Under a parent at 0.5, a group at 0.5
      // gives 0.25, or 0.5 when it ignores parents. It also discards groups handled earlier on the
      // same object.
      if (g->ignoreParentGroups) {
        state.alpha = 1;
        state.blocks = true;
        state.interactable = true;
      }
      state.alpha *= g->alpha;
      state.blocks = state.blocks && g->blocksRaycasts;
      state.interactable = state.interactable && g->interactable;
    }
    // A raycaster counts only beside a canvas, and then holds for everything below, nested
    // canvases included.
    if (p.raycaster && p.canvas) state.raycaster = true;
    if (p.mask) {
      std::vector<UiClip> chain;
      // The chain is copied so that siblings keep the shorter one, and because the push_back below
      // may move the stored chains.
      if (state.clipChain >= 0) chain = out_.clipChains[static_cast<size_t>(state.clipChain)];
      chain.push_back({&o, RectPlacementBuilder::make(f, o.transform())});
      out_.clipChains.push_back(std::move(chain));
      state.clipChain = static_cast<int>(out_.clipChains.size()) - 1;
    }
  }

  void collect(GameObject& o, Inherited state, const Frame& parent, std::vector<Unit>& units, bool scopeRoot) {
    if (!o.activeInHierarchy()) return;
    Parts p = partsOf(o);
    if (p.canvasDisabled) return;  // a switched-off canvas hides its subtree
    // The scope's own root skips this test; otherwise it would queue itself again and recurse
    // without end.
    if (!scopeRoot) {
      // A nested canvas without overrideSorting falls through, and its graphics join the
      // surrounding scope.
      if (p.canvas && p.canvas->overrideSorting) {
        units.push_back({p.canvas->sortingOrder, &o, nullptr, state, parent});
        return;
      }
      if (p.sorting) {
        units.push_back({p.sorting->sortingOrder, &o, nullptr, state, parent});
        return;
      }
    }
    Frame f = childFrame(parent, o);
    apply(o, p, f, state);
    // Graphics enter at order 0 and ahead of the children, so a parent draws beneath them. A
    // nested scope with a negative order draws beneath all of these.
    for (size_t i = 0; i < p.graphics.size(); ++i) units.push_back({0, nullptr, p.graphics[i], state, f});
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), state, f, units, false);
  }

  // Units in order of their sorting order, ties in hierarchy order. Orders are few (most units
  // are 0), so one pass per distinct order beats moving the units around.
  void emit(const std::vector<Unit>& units) {
    // Orders 0, 5, -1, 0 become -1, 0, 5, and the two units at 0 keep their walk order.
    std::vector<int> orders;
    for (const Unit& u : units)
      if (std::find(orders.begin(), orders.end(), u.order) == orders.end()) orders.push_back(u.order);
    std::sort(orders.begin(), orders.end());
    for (int order : orders)
      for (const Unit& u : units)
        if (u.order == order) emitUnit(u);
  }

  void emitUnit(const Unit& u) {
    if (u.graphic) {
      UiDrawItem item;
      item.graphic = u.graphic;
      item.object = u.graphic->gameObject();
      item.placement = RectPlacementBuilder::make(u.frame, item.object->transform());
      item.alpha = u.state.alpha;
      item.blocksRaycasts = u.state.blocks;
      item.underRaycaster = u.state.raycaster;
      item.interactable = u.state.interactable;
      item.clipChain = u.state.clipChain;
      out_.items.push_back(item);
    } else {
      // A separate list keeps inner orders private: a graphic scope at order 100 inside a scope at
      // 1 still draws below a sibling scope at 2.
      std::vector<Unit> inner;
      collect(*u.scope, u.state, u.frame, inner, true);
      emit(inner);
    }
  }

  UiDrawList& out_;
};

// The virtual check runs last, after the flags, the rect and the masks have passed, and takes the
// screen point, not the world one. Neither alpha nor interactable is tested, so a faded or
// non-interactable graphic can still be hit.
bool hits(const UiDrawList& list, const UiDrawItem& item, Vec2 world, Vec2 screen, const Camera* camera) {
  const Graphic* g = item.graphic;
  if (!g->raycastTarget || !item.blocksRaycasts || !item.underRaycaster) return false;
  if (!item.placement.containsWorld(world)) return false;
  if (item.clipChain >= 0) {
    // Nested masks intersect: missing one of them rejects the point.
    for (const UiClip& clip : list.clipChains[static_cast<size_t>(item.clipChain)])
      if (!clip.placement.containsWorld(world)) return false;
  }
  return g->isRaycastLocationValid(screen, camera);
}

}  // namespace

void buildDrawList(World& world, UiDrawList& out) {
  // Both lists are cleared together because items refer to chains by index.
  out.items.clear();
  out.clipChains.clear();
  Builder(out).world(world);
}

UiDrawList buildDrawList(World& world) {
  UiDrawList list;
  buildDrawList(world, list);
  return list;
}

namespace {
Vec2 worldPoint(World& world, const Camera* camera, Vec2 screen) {
  Vec3 w = CameraView::of(camera, world).screenToWorld({screen.x, screen.y, 0});
  return {w.x, w.y};
}
}  // namespace

std::vector<RaycastHit> raycastAll(World& world, const UiDrawList& list, Vec2 screen, const Camera* camera) {
  // Resolved here so that the conversion below and the graphics' own hit checks get the same
  // camera.
  if (!camera) camera = Camera::main(world);
  Vec2 at = worldPoint(world, camera, screen);
  std::vector<RaycastHit> out;
  // Counts down without an unsigned wrap: three items visit 2, 1, 0, and an empty list skips the
  // body.
  for (size_t i = list.items.size(); i-- > 0;) {
    const UiDrawItem& item = list.items[i];
    if (hits(list, item, at, screen, camera)) out.push_back({item.object, item.graphic, static_cast<int>(i), screen});
  }
  return out;
}

// Same walk as raycastAll, but it stops at the first hit, so graphics underneath are not asked.
std::optional<RaycastHit> raycast(World& world, const UiDrawList& list, Vec2 screen, const Camera* camera) {
  if (!camera) camera = Camera::main(world);
  Vec2 at = worldPoint(world, camera, screen);
  for (size_t i = list.items.size(); i-- > 0;) {
    const UiDrawItem& item = list.items[i];
    if (hits(list, item, at, screen, camera)) return RaycastHit{item.object, item.graphic, static_cast<int>(i), screen};
  }
  return std::nullopt;
}

// Builds a fresh list on each call. To test several points against an unchanged world, build one
// list and pass it to raycast.
std::optional<RaycastHit> raycastUi(World& world, Vec2 screen) {
  UiDrawList list = buildDrawList(world);
  return raycast(world, list, screen);
}

}  // namespace engine
