#pragma once
// Engine-internal bookkeeping of live objects: the update list, pending destroys and the
// wake-up of newly built trees. Not for game code.
#include <vector>

#include "engine/core/object.h"

namespace engine {

struct World {
  std::vector<Ref<Component>> components;  // in order of creation
  std::vector<Ref<GameObject>> pendingDestroyObjects;
  std::vector<Ref<Component>> pendingDestroyComponents;
  int buildDepth = 0;
  std::vector<Ref<GameObject>> pendingWake;
  bool hasUnstarted = false;
  bool destroyedSinceCompaction = false;  // the update list holds dead entries

  static World& Get();

  static void Wake(GameObject* object);   // Awake + OnEnable through the active subtree
  static void Sleep(GameObject* object);  // OnDisable + routines stopped through the subtree
  static void WakeComponent(Component* c);
  static void DestroyNow(GameObject* object);
  static void DestroyComponentNow(Component* c);

  static void RunStartAndUpdate();
  static void RunLateUpdate();
  static void ProcessDestroys();
  static void Broadcast(void (*fn)(Component*));
  static void Reset();
};

}  // namespace engine
