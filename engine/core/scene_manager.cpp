/*
 * Holds the registered scene builders, the loaded scenes and a queue of load and unload requests.
 * The public load and unload calls only queue work; ProcessLoads carries it out in request order
 * once the frame is due. A load runs its builder with State::building set, so TargetScene returns
 * the scene being filled. Objects passed to DontDestroyOnLoad move to a separate scene that Single
 * loads do not touch.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace engine {

namespace {

struct LoadRequest {
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool unload = false;
  std::int64_t readyFrame = 0;
  std::shared_ptr<AsyncOperation> op;
};

struct State {
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, in load order
  // Kept out of the scenes list, so LoadedScenes and GetSceneByName do not report it.
  std::unique_ptr<Scene> kept;
  // Points into scenes, so it must be changed whenever its scene leaves that list.
  Scene* active = nullptr;
  Scene* building = nullptr;
  std::deque<LoadRequest> requests;
  Event<Scene&, LoadSceneMode> loaded;
  Event<const std::string&, LoadSceneMode> requested;
};

State& S() {
  static State s;
  return s;
}

const char* ModeName(LoadSceneMode m) {
  return m == LoadSceneMode::Single ? "Single" : "Additive";
}

}  // namespace

struct SceneManagerImpl {
  static void DestroyScene(Scene* scene) {
    // Roots in reverse so later objects (often dependents) go first.
    while (!scene->GetRootGameObjects().empty()) {
      // Fetched again on each pass, because destroying one root can change the list.
      auto roots = scene->GetRootGameObjects();
      World::DestroyNow(roots.back());
    }
  }

  static void Build(const LoadRequest& req) {
    State& s = S();
    auto it = s.builders.find(req.name);
    // An unknown name returns before a Single load has torn anything down.
    if (it == s.builders.end()) return;
    if (req.mode == LoadSceneMode::Single) {
      // The list and the active pointer are cleared first, so code run by the destruction does not
      // find scenes that are going away.
      auto old = std::move(s.scenes);
      s.scenes.clear();
      s.active = nullptr;
      for (auto& scene : old) SceneManagerImpl::DestroyScene(scene.get());
    }
    auto scene = std::make_unique<Scene>();
    Scene* raw = scene.get();
    raw->name_ = req.name;
    s.scenes.push_back(std::move(scene));
    if (req.mode == LoadSceneMode::Single || !s.active) s.active = raw;
    Scene* previousBuilding = s.building;
    s.building = raw;
    {
      BuildScope scope;
      it->second();
      // Restored before the scope closes, so anything run at its end no longer targets this scene.
      // An object created then goes to the active scene, even during an additive load.
      s.building = previousBuilding;
    }
    raw->loaded_ = true;
    Trace::Emit("scene-ready", req.name + " " + ModeName(req.mode));
    s.loaded.Raise(*raw, req.mode);
    if (req.op) {
      // Set before the event, so subscribers already see isDone() as true.
      req.op->done_ = true;
      req.op->completed.Raise();
    }
  }

  static void Unload(const std::string& name) {
    State& s = S();
    for (auto it = s.scenes.begin(); it != s.scenes.end(); ++it) {
      if ((*it)->name() == name) {
        std::unique_ptr<Scene> scene = std::move(*it);
        s.scenes.erase(it);
        // Falls back to the earliest loaded scene: with Game and HUD loaded, unloading Game makes
        // HUD active.
        if (s.active == scene.get()) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
        SceneManagerImpl::DestroyScene(scene.get());
        return;
      }
    }
  }
};

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

void SceneManager::Register(std::string name, Builder builder) {
  S().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
  return S().builders.count(name) > 0;
}

void SceneManager::LoadScene(std::string name, LoadSceneMode mode) {
  Trace::Emit("scene-load", name + " " + ModeName(mode));
  // Raised while name is still intact; the next line moves it into the queue.
  S().requested.Raise(name, mode);
  S().requests.push_back({std::move(name), mode, false, Time::frameCount(), nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  Trace::Emit("scene-load", name + " " + ModeName(mode));
  S().requested.Raise(name, mode);
  // Due one frame later than a plain load: requested in frame 10, it is ready in frame 11.
  S().requests.push_back({std::move(name), mode, false, Time::frameCount() + 1, op});
  return op;
}

void SceneManager::UnloadScene(std::string name) {
  S().requests.push_back(
      {std::move(name), LoadSceneMode::Additive, true, Time::frameCount(), nullptr});
}

Scene* SceneManager::GetActiveScene() {
  return S().active;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : S().scenes)
    if (s->name() == name) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : S().scenes) out.push_back(s.get());
  return out;
}

Scene* SceneManager::KeptObjectsScene() {
  State& s = S();
  if (!s.kept) {
    s.kept = std::make_unique<Scene>();
    s.kept->name_ = "DontDestroyOnLoad";
    s.kept->loaded_ = true;
  }
  return s.kept.get();
}

Scene* SceneManager::TargetScene() {
  State& s = S();
  if (s.building) return s.building;
  if (s.active) return s.active;
  // Objects made outside any scene (tests, tools) go into an untitled one.
  auto scene = std::make_unique<Scene>();
  scene->name_ = "Untitled";
  scene->loaded_ = true;
  s.active = scene.get();
  s.scenes.push_back(std::move(scene));
  return s.active;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
  return S().loaded;
}
Event<const std::string&, LoadSceneMode>& SceneManager::loadRequested() {
  return S().requested;
}

void SceneManager::ProcessLoads() {
  State& s = S();
  const std::int64_t frame = Time::frameCount();
  // Only the front is tested, so a request that is not yet due also holds back those behind it,
  // which keeps the order. Work queued by a builder for this same frame is still picked up by this
  // loop.
  while (!s.requests.empty() && s.requests.front().readyFrame <= frame) {
    LoadRequest req = std::move(s.requests.front());
    // Removed before it runs, because builders and event handlers may add to the queue.
    s.requests.pop_front();
    if (req.unload)
      SceneManagerImpl::Unload(req.name);
    else
      SceneManagerImpl::Build(req);
  }
}

void SceneManager::DestroyAll() {
  State& s = S();
  // Pending requests are dropped, while registered builders and event subscribers stay.
  s.requests.clear();
  auto scenes = std::move(s.scenes);
  s.scenes.clear();
  s.active = nullptr;
  s.building = nullptr;
  for (auto& scene : scenes) SceneManagerImpl::DestroyScene(scene.get());
  if (s.kept) {
    SceneManagerImpl::DestroyScene(s.kept.get());
    s.kept.reset();
  }
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Only a root is owned by its scene, so the whole tree around the object moves.
  GameObject* root = object;
  while (root->parent()) root = root->parent();
  Scene* kept = SceneManager::KeptObjectsScene();
  if (root->scene() == kept) return;
  std::unique_ptr<GameObject> owned = root->DetachFromOwner();
  if (!owned) return;
  // Each object stores its own scene pointer, so every descendant has to be updated along with the
  // root.
  struct SetScene {
    static void Run(GameObject* g, Scene* s) {
      g->scene_ = s;
      for (GameObject* c : g->children()) Run(c, s);
    }
  };
  SetScene::Run(root, kept);
  kept->roots_.push_back(std::move(owned));
}

}  // namespace engine
