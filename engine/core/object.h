#pragma once
// The object tree: objects with ordered children, transforms and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Component;
class World;

// Placement of an object relative to its parent. UI objects use the rect part
// (anchors, pivot, size) in units of the 1080x1920 portrait reference canvas, y up,
// origin at the parent's pivot; `localPosition` is the anchored position.
struct Transform {
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};
  // Rect part
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
};

class GameObject {
 public:
  // Objects are created through World::createObject or GameObject::createChild.
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  // Active state. Activating an object whose parents are active wakes its components that never
  // woke, then enables them (parent before children); deactivating disables (children first).
  // An object being destroyed keeps the state it had when the destroy was asked for and changing
  // it has no effect.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Hierarchy. Re-parenting keeps the world placement unless `keepWorld` is false; it runs the
  // enable/disable hooks when the move changes whether the object is active in the hierarchy.
  // Moving an object under itself or one of its descendants, or moving an object that is being
  // destroyed, is refused with an error in the log.
  GameObject* parent() const { return parent_; }
  void setParent(GameObject* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const;
  GameObject* findChild(std::string_view name) const;  // direct child, inactive included
  GameObject* find(std::string_view path) const;       // "a/b/c" below this object, inactive included
  GameObject* createChild(std::string name);
  // Destroys every direct child present now (deferred like destroy()).
  void destroyChildren();
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling();
  std::string path() const;  // full path from the root, root name included: "Root/a/b"
  // Depth-first, this object first, children in sibling order. Without `includeInactive`, objects
  // not active in the hierarchy (and so their subtrees) are skipped. Return false to stop.
  // Returns false when the visitor stopped the walk.
  bool walk(const std::function<bool(GameObject&)>& visit, bool includeInactive = true);

  // Transform
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 p);
  Quat worldRotation() const;
  void setWorldRotation(Quat q);  // through the parent's world rotation
  Vec3 worldScale() const;  // lossy scale
  Vec3 localToWorld(Vec3 local) const;
  Vec3 worldToLocal(Vec3 world) const;
  Vec3 up() const;     // own y axis in world space
  Vec3 right() const;  // own x axis in world space
  Vec2 rectSize() const;  // size of the rect after anchors are resolved against the parent

  // Components. Lookups match base types too: getComponent<GameScene>() finds a MiniGameBase.
  // Components whose destroy was requested are no longer found. The *InChildren forms start with
  // this object.
  template <class T, class... Args>
  T* addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getOrAddComponent();
  template <class T>
  T* getComponentInChildren(bool includeInactive = false);
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false);
  // This object, then its parents, inactive ones included.
  template <class T>
  T* getComponentInParent() const;
  Component* addComponentPtr(std::unique_ptr<Component> component);  // wakes at once when active
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroy takes effect at the end of the frame: hooks run then and handles read empty after.
  // The object is detached from its parent at once, so sibling indexes shift immediately.
  void destroy(float delaySeconds = 0);
  bool destroyRequested() const { return destroyRequested_; }
  // Objects that survive a scene unload (set by the singleton bases).
  void setDontDestroyOnLoad(bool keep);
  bool dontDestroyOnLoad() const { return keepOnLoad_; }

  Handle<GameObject> handle();

 private:
  friend class World;
  friend class Component;
  World& world_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool keepOnLoad_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;  // owned by the World
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace engine
