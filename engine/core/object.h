#pragma once
// Scene objects, components and weak references.
//
// Lifecycle: a builder (a scene's or a template's) first builds its whole tree; only then do
// Awake and OnEnable run, object by object in tree order, so a component's Awake sees its
// siblings and children complete. Awake runs once, when the object is first active in the
// hierarchy. Start runs once before the first Update. An object destroyed inside its own Awake
// gets nothing more. Destroy is deferred to the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Scene;
class Routine;

void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

// Weak handle to a scene object or component. Reads as empty once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.token()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  T* raw() const { return ptr_; }
  const std::shared_ptr<LifeToken>& token() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

// Handle of a running routine, for stopping it.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Named delayed calls, in scaled time. They survive deactivation and die with the component.
  void Invoke(std::string name, double delay, std::function<void()> action);
  void InvokeRepeating(std::string name, double delay, double rate, std::function<void()> action);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Routines: the body runs at once, inside this call, up to its first wait. They die when
  // the object is deactivated or destroyed. On an inactive object nothing starts.
  RoutineHandle StartCoroutine(Routine routine, std::string name = {});
  void StopCoroutine(RoutineHandle handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

 private:
  friend class GameObject;
  friend struct World;
  friend void Destroy(Component*);
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool destroyRequested_ = false;
};

class GameObject : public Object {
 public:
  // Creates an object under parent, or as a root of the scene being built (or the active
  // scene). TransformT lets UI objects carry a RectTransform.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  template <class TransformT>
  static GameObject* CreateWith(std::string name, GameObject* parent = nullptr) {
    return CreateImpl(std::move(name), parent, std::make_unique<TransformT>());
  }
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyRequested() const { return destroyRequested_; }

  Transform* transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const;
  std::vector<GameObject*> children() const;

  // Re-parents (nullptr: a root of this object's scene). With worldPositionStays the object
  // keeps its world position, rotation and scale as far as the parent chain allows.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Descendant by slash-separated names of children ("cardFace/card_bg"); nullptr if none.
  GameObject* Find(std::string_view path) const;
  // Full path from the root, "Root/Child".
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend struct World;
  friend class Scene;
  friend class Component;
  friend void Destroy(GameObject*);
  friend void DontDestroyOnLoad(GameObject*);
  GameObject() = default;
  static GameObject* CreateImpl(std::string name, GameObject* parent,
                                std::unique_ptr<Transform> transform);
  void AttachComponent(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  std::unique_ptr<GameObject> DetachFromOwner();
  void AdoptChild(std::unique_ptr<GameObject> child, int index);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Position, rotation and scale relative to the parent. Every object has one, as its first
// component. UI objects derive from it (RectTransform) and place themselves by overriding
// LocalMatrix.
class Transform : public Component {
 public:
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkChanged();
  }
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e) {
    localEuler_ = e;
    ++turns_;
    MarkChanged();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkChanged();
  }

  virtual Matrix4 LocalMatrix() const;
  Matrix4 LocalToWorld() const;
  Vector3 position() const { return LocalToWorld().GetTranslation(); }
  void SetPosition(Vector3 world);
  Vector3 eulerAngles() const;  // sum of the chain's angles
  void SetEulerAngles(Vector3 world);
  Vector3 lossyScale() const;

  Transform* parent() const;
  // Bumped on every change of this transform; renderers compare it to skip unchanged work.
  std::uint64_t version() const { return version_; }
  // The same, not counting turns: what a picture that looks the same at any angle depends on.
  std::uint64_t versionIgnoringTurns() const { return version_ - turns_; }

 protected:
  void MarkChanged();

 private:
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_ = Vector3::One();
  std::uint64_t version_ = 0;
  std::uint64_t turns_ = 0;
};

void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

// While a BuildScope lives, new objects and components wait; when the outermost scope closes
// they get Awake and OnEnable in tree order. Scene loads and Instantiate open one.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

// Builds a template under parent (keeping the template's local values) and wakes the new tree.
GameObject* Instantiate(const std::function<GameObject*(GameObject* parent)>& builder,
                        GameObject* parent);

}  // namespace engine
