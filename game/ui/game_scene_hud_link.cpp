/*
 * Keeps one HUD as a component reference; Get cross-casts it to GameSceneHudLink, giving null for
 * a component of another type.
 */
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

namespace {
engine::Ref<engine::Component>& Current() {
  static engine::Ref<engine::Component> current;
  return current;
}
}  // namespace

GameSceneHudLink* GameSceneHudLink::Get() {
  return dynamic_cast<GameSceneHudLink*>(Current().get());
}

void GameSceneHudLink::Install(engine::Component* hud) {
  Current() = engine::Ref<engine::Component>(hud);
}

}  // namespace varnel
