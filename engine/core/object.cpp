/*
 * Implements placement, hierarchy edits, lookups and destruction for the object tree. World-space
 * values are not cached: they are recomputed by recursing through parent_, so moving a parent
 * shows at once in its descendants. Setters go the other way, converting world values into the
 * parent's space before storing them. Attaching, activation and destruction are handed to world_
 * after the checks made here. The life_ token ties handles and delayed destroys to the object's
 * lifetime.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/timer.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// Root rects resolve their anchors against the portrait reference canvas.
constexpr Vec2 kReferenceCanvas{1080, 1920};

Vec3 divide(Vec3 a, Vec3 b) {
  // A zero scale can't be inverted; returning 0 keeps infinity and NaN out of the transforms.
  auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
Vec3 multiply(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Cleared first, so code run by component destructors sees handles to this object as empty.
  life_->alive = false;
  components_.clear();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyRequested_) return;
  activeSelf_ = active;
  world_.refreshActive(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (destroyRequested_ || (parent && parent->destroyRequested_)) {
    log::error("cannot re-parent an object that is being destroyed", path());
    return;
  }
  if (parent && &parent->world_ != &world_) {
    log::error("cannot re-parent an object into another world", path());
    return;
  }
  // The check starts at `parent` itself, so passing this object is refused too. A cycle would make
  // every walk up parent_ endless.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      log::error("cannot move an object under itself", path());
      return;
    }
  }
  // The world placement has to be read before detaching, while the old parents still define it.
  Vec3 pos = worldPosition();
  Quat rot = worldRotation();
  Vec3 scale = worldScale();
  world_.detach(*this);
  world_.attach(*this, parent);
  if (keepWorld) {
    if (parent) {
      transform_.localPosition = parent->worldToLocal(pos);
      transform_.localRotation = conjugate(parent->worldRotation()) * rot;
      // Divided per axis: a world scale of 6 under a parent scale of 2 becomes 3.
      transform_.localScale = divide(scale, parent->worldScale());
    } else {
      transform_.localPosition = pos;
      transform_.localRotation = rot;
      transform_.localScale = scale;
    }
  }
  // Comes last, so the enable and disable hooks see the final parent and transform.
  world_.refreshActive(*this);
}

GameObject* GameObject::child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }

GameObject* GameObject::findChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const GameObject* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Empty parts are skipped, so "a//b/" finds the same object as "a/b".
    if (!part.empty()) at = at->findChild(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // A path made only of slashes never leaves this object, which counts as not found.
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::createChild(std::string name) { return world_.createObject(std::move(name), this); }

void GameObject::destroyChildren() {
  // Iterates over a copy because destroy() detaches each child from children_ at once.
  std::vector<GameObject*> now = children_;
  for (GameObject* c : now) c->destroy();
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_.roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
  auto& list = world_.siblingsOf(*this);
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
  // Clamping is what lets setAsLastSibling pass a huge value.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void GameObject::setAsFirstSibling() { setSiblingIndex(0); }

std::string GameObject::path() const {
  size_t length = 0;
  for (const GameObject* o = this; o; o = o->parent_) length += o->name_.size() + 1;
  // Each name counts one separator and the surplus one is dropped: "Root/a" gives 5 + 2 - 1 = 6
  // characters. The string starts as all slashes, so only the names need writing, from the last
  // one back to the root.
  std::string out(length - 1, '/');
  size_t end = out.size();
  for (const GameObject* o = this; o; o = o->parent_) {
    end -= o->name_.size();
    out.replace(end, o->name_.size(), o->name_);
    if (end > 0) --end;
  }
  return out;
}

bool GameObject::walk(const std::function<bool(GameObject&)>& visit, bool includeInactive) {
  // Returns true because false would stop the whole walk, not just skip this subtree.
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!visit(*this)) return false;
  // Index loop: a visitor may add or remove children.
  for (size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->walk(visit, includeInactive)) return false;
  return true;
}

Vec3 GameObject::localToWorld(Vec3 local) const {
  // Scales, rotates, then translates. worldToLocal must undo these steps in reverse, starting from
  // the outermost parent.
  Vec3 p = transform_.localPosition + transform_.localRotation.rotate(multiply(transform_.localScale, local));
  return parent_ ? parent_->localToWorld(p) : p;
}

Vec3 GameObject::worldToLocal(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->worldToLocal(world) : world;
  return divide(conjugate(transform_.localRotation).rotate(inParent - transform_.localPosition), transform_.localScale);
}

Vec3 GameObject::worldPosition() const { return parent_ ? parent_->localToWorld(transform_.localPosition) : transform_.localPosition; }

void GameObject::setWorldPosition(Vec3 p) { transform_.localPosition = parent_ ? parent_->worldToLocal(p) : p; }

Quat GameObject::worldRotation() const {
  return parent_ ? parent_->worldRotation() * transform_.localRotation : transform_.localRotation;
}

void GameObject::setWorldRotation(Quat q) {
  transform_.localRotation = parent_ ? conjugate(parent_->worldRotation()) * q : q;
}

Vec3 GameObject::worldScale() const {
  return parent_ ? multiply(parent_->worldScale(), transform_.localScale) : transform_.localScale;
}

Vec3 GameObject::up() const { return worldRotation().rotate({0, 1, 0}); }
Vec3 GameObject::right() const { return worldRotation().rotate({1, 0, 0}); }

Vec2 GameObject::rectSize() const {
  Vec2 parentSize = parent_ ? parent_->rectSize() : kReferenceCanvas;
  const Transform& t = transform_;
  // Anchors set apart stretch with the parent: anchors 0 and 1 with a sizeDelta of -100 in a
  // parent 1080 wide give 980. Equal anchors leave sizeDelta alone.
  return {t.sizeDelta.x + (t.anchorMax.x - t.anchorMin.x) * parentSize.x,
          t.sizeDelta.y + (t.anchorMax.y - t.anchorMin.y) * parentSize.y};
}

Component* GameObject::addComponentPtr(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  if (component->owner_) {
    log::error("a component can belong to one object only", path());
    return nullptr;
  }
  Component* raw = component.get();
  // The owner and the list entry must be in place before attachComponent, which may wake the
  // component at once.
  raw->owner_ = this;
  components_.push_back(std::move(component));
  world_.attachComponent(*raw);
  return raw;
}

void GameObject::destroy(float delaySeconds) {
  if (destroyRequested_) return;
  if (delaySeconds > 0) {
    TimerOptions options;
    // The callback holds a bare `this`, so the timer is tied to the object's life token.
    options.target = life_;
    world_.timers().schedule(delaySeconds, [this] { destroy(); }, std::move(options));
    return;
  }
  world_.requestDestroy(*this);
}

void GameObject::setDontDestroyOnLoad(bool keep) { keepOnLoad_ = keep; }

Handle<GameObject> GameObject::handle() { return Handle<GameObject>(this, life_); }

}  // namespace engine
