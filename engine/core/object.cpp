/*
 * Keeps the tree of scene objects and drives their components through the lifecycle hooks. A
 * GameObject owns its children and components, while World lists components through Refs that read
 * empty after destruction, so walks can outlive what they visit. AttachComponent wakes a new
 * component at once or, while a BuildScope is open, queues its object until the outermost scope
 * closes. Start, Update and LateUpdate then run from World's list, and Destroy only marks and
 * queues until ProcessDestroys frees. SetActive and SetParent call Wake or Sleep when the
 * effective active state flips.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"

namespace engine {

World& World::Get() {
  static World w;
  return w;
}

// ---------------------------------------------------------------- Component

Component::~Component() {
  // Also covers components freed by their object's destructor, which do not pass through
  // DestroyComponentNow.
  Scheduler::ForgetOwner(this);
}

Transform* Component::transform() const {
  return gameObject_ ? gameObject_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, or on an inactive object, only the flag changes; WakeComponent reads it when the
  // object wakes.
  if (!gameObject_ || !awakened_ || !gameObject_->activeInHierarchy()) return;
  if (enabled && !enableCalled_) {
    // The flag is set before the hook, so a SetEnabled call made inside OnEnable sees the true
    // state and the hooks stay paired.
    enableCalled_ = true;
    World::Get().hasUnstarted = true;
    OnEnable();
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

void Component::Invoke(std::string name, double delay, std::function<void()> action) {
  Scheduler::Invoke(this, std::move(name), delay, -1, std::move(action));
}

void Component::InvokeRepeating(std::string name, double delay, double rate,
                                std::function<void()> action) {
  // Invoke above passes -1 for a single call, so a negative rate is raised to 0 to keep it a
  // repeating one.
  Scheduler::Invoke(this, std::move(name), delay, rate < 0 ? 0 : rate, std::move(action));
}

void Component::CancelInvoke(std::string_view name) {
  // An empty name is what the overload without arguments passes to mean every call of this
  // component, so here it must do nothing.
  if (!name.empty()) Scheduler::CancelInvoke(this, name);
}
void Component::CancelInvoke() {
  Scheduler::CancelInvoke(this, {});
}
bool Component::IsInvoking(std::string_view name) const {
  return !name.empty() && Scheduler::IsInvoking(this, name);
}
bool Component::IsInvoking() const {
  return Scheduler::IsInvoking(this, {});
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string name) {
  // The caller gets a handle with id 0, which tests false, when nothing can start.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->destroyRequested())
    return {};
  return Scheduler::Start(this, std::move(routine), std::move(name));
}
void Component::StopCoroutine(RoutineHandle handle) {
  Scheduler::Stop(this, handle);
}
void Component::StopCoroutine(std::string_view name) {
  Scheduler::Stop(this, name);
}
void Component::StopAllCoroutines() {
  Scheduler::StopAll(this);
}

// ---------------------------------------------------------------- GameObject

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return CreateImpl(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateImpl(std::string name, GameObject* parent,
                                   std::unique_ptr<Transform> transform) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject* raw = owned.get();
  raw->name_ = std::move(name);
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(owned));
  } else {
    Scene* scene = SceneManager::TargetScene();
    raw->scene_ = scene;
    scene->roots_.push_back(std::move(owned));
  }
  raw->transform_ = transform.get();
  // The object must already hang in the tree here: AttachComponent asks activeInHierarchy, which
  // walks parent_. Attaching the transform before anything else also makes it the first component.
  raw->AttachComponent(std::move(transform));
  return raw;
}

// Components go from the back, so the transform, attached first, is the last to be freed.
GameObject::~GameObject() {
  // Children first, then components, so nothing sees a half-destroyed parent.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // The hooks follow the effective state, not the flag. Turning on a child of an inactive parent
  // gives was = false and now = false, so nothing wakes until the parent does.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was && !now) {
    World::Sleep(this);
  } else if (!was && now) {
    // During a build the tree is still incomplete, so waking waits for the scope to close;
    // sleeping is never delayed.
    if (World::Get().buildDepth > 0)
      World::Get().pendingWake.emplace_back(this);
    else
      World::Wake(this);
  }
}

GameObject* GameObject::GetChild(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

// Hands ownership to the caller and leaves parent_ and scene_ as they were, so the caller must set
// them or drop the object. Returns null if the owner's list does not hold it.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      return owned;
    }
  }
  return nullptr;
}

namespace {
void SetSceneRecursive(GameObject* o, Scene* s, void (*setter)(GameObject*, Scene*)) {
  setter(o, s);
  for (GameObject* c : o->children()) SetSceneRecursive(c, s, setter);
}
}  // namespace

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  // The lambda is written inside a member so that it may touch the private scene_, which the free
  // helper cannot.
  SetSceneRecursive(raw, scene_, [](GameObject* o, Scene* s) { o->scene_ = s; });
  index = std::clamp(index, 0, static_cast<int>(children_.size()));
  children_.insert(children_.begin() + index, std::move(child));
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // refuse a cycle
  // World values come from the parent chain, so they must be read before the object is detached.
  const Vector3 worldPos = transform_->position();
  const Vector3 worldEuler = transform_->eulerAngles();
  const Vector3 worldScale = transform_->lossyScale();
  const bool was = activeInHierarchy();

  std::unique_ptr<GameObject> owned = DetachFromOwner();
  if (!owned) return;
  if (parent) {
    parent->AdoptChild(std::move(owned), static_cast<int>(parent->children_.size()));
  } else {
    parent_ = nullptr;
    scene_->roots_.push_back(std::move(owned));
  }
  if (worldPositionStays) {
    transform_->SetPosition(worldPos);
    transform_->SetEulerAngles(worldEuler);
    Vector3 ps = parent ? parent->transform_->lossyScale() : Vector3::One();
    // Local scale is world scale over the parent's: 6 under a parent of 2 gives 3. A zero parent
    // scale cannot be undone, so the world value is kept as the local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_->SetLocalScale(
        {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  const bool now = activeInHierarchy();
  if (was && !now)
    World::Sleep(this);
  else if (!was && now)
    World::Wake(this);
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int current = GetSiblingIndex();
  if (current < 0) return;
  std::unique_ptr<GameObject> owned = std::move(list[current]);
  list.erase(list.begin() + current);
  // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C.
  // Out-of-range values clamp to the ends, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, std::move(owned));
  transform_->SetLocalPosition(transform_->localPosition());  // mark the draw order changed
}

void GameObject::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}
void GameObject::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

// Walks one name at a time and takes the first child that matches, without backtracking to a later
// sibling of the same name. Empty parts are skipped, so "a//b" equals "a/b", and an empty path
// returns this object. Inactive children are found too.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& c : current->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    current = next;
  }
  return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  World& w = World::Get();
  // Registration order is the order in which Start, Update and LateUpdate visit components.
  w.components.emplace_back(raw);
  w.hasUnstarted = true;
  if (w.buildDepth > 0) {
    w.pendingWake.emplace_back(this);
  } else if (activeInHierarchy() && !destroyRequested_) {
    World::WakeComponent(raw);
  }
}

// ---------------------------------------------------------------- Transform

Matrix4 Transform::LocalMatrix() const {
  return Matrix4::TRS(localPosition_, localEuler_, localScale_);
}

Transform* Transform::parent() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  return p ? p->transform() : nullptr;
}

Matrix4 Transform::LocalToWorld() const {
  Matrix4 m = LocalMatrix();
  // Each ancestor multiplies from the left, so a point passes through the object's own matrix
  // first and the root's last.
  for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  Vector3 target = p ? p->LocalToWorld().InverseAffine().MultiplyPoint(world) : world;
  // Our own local matrix may add an offset (a rect's anchors): correct by the difference.
  Vector3 now = LocalMatrix().GetTranslation();
  // If localPosition is 5, the matrix places it at 15 and the target is 20, the new localPosition
  // is 5 + (20 - 15) = 10.
  SetLocalPosition(localPosition() + (target - now));
}

Vector3 Transform::eulerAngles() const {
  // Angles add per axis and are not wrapped: 200 under a parent at 200 reads 400. SetEulerAngles
  // subtracts the same sum, so the two agree.
  Vector3 e = localEuler_;
  for (Transform* p = parent(); p; p = p->parent()) e = e + p->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vector3 world) {
  Vector3 parentEuler = parent() ? parent()->eulerAngles() : Vector3{};
  SetLocalEulerAngles(world - parentEuler);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent())
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

void Transform::MarkChanged() {
  ++version_;
}

// ---------------------------------------------------------------- lifecycle

void World::WakeComponent(Component* c) {
  GameObject* o = c->gameObject_;
  if (!c->awakened_) {
    c->awakened_ = true;
    c->Awake();
    // Awake may have destroyed or deactivated the object. If only deactivated, OnEnable comes with
    // the next Wake, and Awake is not repeated.
    if (o->destroyRequested_ || !o->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enableCalled_ && !c->destroyRequested_) {
    c->enableCalled_ = true;
    // A component disabled before its Start needs another scan once it is enabled again.
    if (!c->started_) World::Get().hasUnstarted = true;
    c->OnEnable();
  }
}

void World::Wake(GameObject* o) {
  if (!o || o->destroyRequested_ || !o->activeInHierarchy()) return;
  Ref<GameObject> self(o);
  // The loop goes by index and rereads the size because Awake or OnEnable may add components and
  // reallocate the vector.
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->destroyRequested_) continue;
    WakeComponent(c);
    if (!self || o->destroyRequested_ || !o->activeInHierarchy()) return;
  }
  std::vector<Ref<GameObject>> kids;
  for (auto& child : o->children_) kids.emplace_back(child.get());
  for (auto& k : kids) {
    if (!self || !o->activeInHierarchy()) return;
    // A hook of an earlier child may have destroyed this one or moved it to another parent, so
    // both are checked.
    if (GameObject* child = k.get(); child && child->parent_ == o) Wake(child);
  }
}

void World::Sleep(GameObject* o) {
  for (auto& cp : o->components_) {
    Component* c = cp.get();
    // Routines stop even on components that are disabled; delayed calls stay scheduled.
    Scheduler::StopAll(c);
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
  std::vector<Ref<GameObject>> kids;
  for (auto& child : o->children_) kids.emplace_back(child.get());
  // A child with its own flag off was already asleep, so its subtree is left alone.
  for (auto& k : kids)
    if (GameObject* child = k.get(); child && child->activeSelf_) Sleep(child);
}

void World::DestroyNow(GameObject* o) {
  if (!o) return;
  Ref<GameObject> self(o);
  // Sleeping first makes OnDisable come before OnDestroy for the whole subtree.
  if (o->activeInHierarchy()) Sleep(o);
  if (!self) return;
  // OnDestroy, children first, for components that were ever awake.
  struct Walk {
    static void Run(GameObject* g) {
      std::vector<Ref<GameObject>> kids;
      for (auto& child : g->children_) kids.emplace_back(child.get());
      for (auto& k : kids)
        if (GameObject* child = k.get()) Run(child);
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        Scheduler::ForgetOwner(c);
        if (c->awakened_) {
          // Clearing the flag first keeps OnDestroy to one run, and Broadcast then passes over the
          // component.
          c->awakened_ = false;
          c->OnDestroy();
        }
      }
    }
  };
  Walk::Run(o);
  if (!self) return;
  std::unique_ptr<GameObject> owned = o->DetachFromOwner();
  // Freeing the object frees its whole subtree and empties their Refs, so a descendant still
  // waiting in the destroy queue is skipped later.
  owned.reset();
  World::Get().destroyedSinceCompaction = true;
}

void World::DestroyComponentNow(Component* c) {
  GameObject* o = c->gameObject_;
  if (!o) return;
  Scheduler::ForgetOwner(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->awakened_) {
    c->awakened_ = false;
    c->OnDestroy();
  }
  auto& list = o->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);
      break;
    }
  World::Get().destroyedSinceCompaction = true;
}

void World::RunStartAndUpdate() {
  World& w = World::Get();
  // The count is fixed up front, so components added by a Start or Update in this pass get their
  // first turn in the next one.
  const std::size_t count = w.components.size();
  if (w.hasUnstarted) {
    // Cleared before the loop, so anything attached or enabled by a Start raises it again for the
    // next frame.
    w.hasUnstarted = false;
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = w.components[i].get();
      if (!c || c->started_ || !c->enableCalled_ || c->destroyRequested_) continue;
      if (c->gameObject_->destroyRequested()) continue;
      c->started_ = true;
      c->Start();
    }
  }
  for (std::size_t i = 0; i < count && i < w.components.size(); ++i) {
    Component* c = w.components[i].get();
    if (!c || !c->started_ || !c->enableCalled_ || c->destroyRequested_) continue;
    c->Update();
  }
}

void World::RunLateUpdate() {
  World& w = World::Get();
  const std::size_t count = w.components.size();
  for (std::size_t i = 0; i < count && i < w.components.size(); ++i) {
    Component* c = w.components[i].get();
    if (!c || !c->started_ || !c->enableCalled_ || c->destroyRequested_) continue;
    c->LateUpdate();
  }
}

void World::ProcessDestroys() {
  World& w = World::Get();
  // OnDisable and OnDestroy may call Destroy again, so the queues are emptied in rounds until both
  // stay empty. Each round moves its queue out first, since appending to a vector during iteration
  // would invalidate the iterators.
  while (!w.pendingDestroyObjects.empty() || !w.pendingDestroyComponents.empty()) {
    auto components = std::move(w.pendingDestroyComponents);
    w.pendingDestroyComponents.clear();
    for (auto& c : components)
      if (Component* raw = c.get()) DestroyComponentNow(raw);
    auto objects = std::move(w.pendingDestroyObjects);
    w.pendingDestroyObjects.clear();
    for (auto& o : objects)
      if (GameObject* raw = o.get()) DestroyNow(raw);
  }
  if (!w.destroyedSinceCompaction) return;
  w.destroyedSinceCompaction = false;
  auto& list = w.components;
  // remove_if keeps the survivors in order, so the update order does not change. Compacting only
  // here keeps indexes steady while the frame loops run.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Component>& c) { return !c; }),
             list.end());
}

void World::Broadcast(void (*fn)(Component*)) {
  World& w = World::Get();
  // The copy lets fn add or destroy components freely. Disabled components and those on inactive
  // objects are reached too, as long as Awake has run.
  std::vector<Ref<Component>> snapshot = w.components;
  for (auto& ref : snapshot)
    if (Component* c = ref.get(); c && c->awakened_ && !c->destroyRequested_) fn(c);
}

// Forgets the bookkeeping without destroying objects, which belong to their parents or scenes.
void World::Reset() {
  World& w = World::Get();
  w.components.clear();
  w.pendingDestroyObjects.clear();
  w.pendingDestroyComponents.clear();
  w.pendingWake.clear();
  w.buildDepth = 0;
  w.hasUnstarted = false;
  w.destroyedSinceCompaction = false;
}

// ---------------------------------------------------------------- free functions

void Destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  struct Mark {
    static void Run(GameObject* g) {
      g->destroyRequested_ = true;
      for (auto& c : g->children_) Run(c.get());
    }
  };
  // The whole subtree is marked at once, so it gets no further Start and no new coroutines, but
  // only the top object is queued because freeing it takes the rest along.
  Mark::Run(object);
  World::Get().pendingDestroyObjects.emplace_back(object);
}

void Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  // The object's raw transform_ pointer would dangle if its transform could go alone.
  if (dynamic_cast<Transform*>(component)) return;  // a transform goes with its object only
  component->destroyRequested_ = true;
  World::Get().pendingDestroyComponents.emplace_back(component);
}

BuildScope::BuildScope() {
  World::Get().buildDepth++;
}

BuildScope::~BuildScope() {
  World& w = World::Get();
  // Only the outermost scope wakes anything. By then the depth is 0, so a component that an Awake
  // adds outside a new scope wakes at once instead of queueing.
  if (--w.buildDepth > 0) return;
  // Wake in the order the trees were made; Wake is idempotent, so repeats are cheap.
  while (!w.pendingWake.empty()) {
    auto pending = std::move(w.pendingWake);
    w.pendingWake.clear();
    for (auto& ref : pending) {
      GameObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      // Objects wait in the order they were made, so a parent wakes before its children.
      World::Wake(o);
    }
  }
}

GameObject* Instantiate(const std::function<GameObject*(GameObject* parent)>& builder,
                        GameObject* parent) {
  GameObject* made = nullptr;
  {
    // The inner block closes the scope before the return, so the caller gets an object already
    // awake, unless an outer scope is open or the object is inactive.
    BuildScope scope;
    made = builder(parent);
  }
  return made;
}

}  // namespace engine
