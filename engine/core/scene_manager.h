#pragma once
// Scenes are built by C++ builder functions registered by name. Loads take effect at the frame
// boundary, in the order requested; an asynchronous load completes one frame later. Loading a
// scene alone destroys every object of the loaded scenes except those kept by DontDestroyOnLoad.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  std::size_t rootCount() const { return roots_.size(); }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend struct World;
  friend struct SceneManagerImpl;
  friend void DontDestroyOnLoad(GameObject*);
  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  Event<> completed;

 private:
  friend class SceneManager;
  friend struct SceneManagerImpl;
  bool done_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);

  static void LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static void UnloadScene(std::string name);

  static Scene* GetActiveScene();
  static Scene* GetSceneByName(std::string_view name);
  static std::vector<Scene*> LoadedScenes();  // in load order, without the kept-objects scene
  static Scene* KeptObjectsScene();           // holds DontDestroyOnLoad objects

  // The scene that new root objects go into: the one being built, else the active scene.
  static Scene* TargetScene();

  // Raised after a scene is built and awake: (scene, mode).
  static Event<Scene&, LoadSceneMode>& sceneLoaded();
  // Raised when a load is requested: (name, mode).
  static Event<const std::string&, LoadSceneMode>& loadRequested();

  // Frame step: performs the loads whose time has come.
  static void ProcessLoads();
  // Destroys every scene and object at once, kept ones included.
  static void DestroyAll();
};

}  // namespace engine
