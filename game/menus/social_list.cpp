/*
 * Chooses the avatar picture of a list row and builds two parts of a row: a node held to one side
 * and the waiting ring.
 */
#include "game/menus/social_list.h"

#include "engine/ui/image.h"
#include "game/core/game_skin_data.h"
#include "game/menus/menu_widgets.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"

namespace varnel::menu {

int ListAvatarIndex(const std::string& avatarText, const std::string& playerId, int avatarCount) {
  return ShownAvatarIndex(PlayFabManager::ParseAvatarIndex(avatarText), playerId, avatarCount);
}

engine::SpritePtr ListAvatar(const std::string& avatarText, const std::string& playerId) {
  const int chosen = PlayFabManager::ParseAvatarIndex(avatarText);
  if (engine::SpritePtr picture = PlayerProfile::GetProfileSprite(chosen, false)) return picture;
  return PlayerProfile::StandInProfileSprite(playerId);
}

engine::GameObject* SideNode(const char* name, engine::GameObject* parent, engine::Vector2 size,
                             float distance, bool fromLeft) {
  engine::GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectTransform* rect = engine::RectOf(o);
  // Anchor and pivot sit on the same side, so distance runs from the row's edge to the node's
  // nearest edge, whatever its width. On the right, 20 becomes x -20.
  const float side = fromLeft ? 0.0f : 1.0f;
  rect->SetAnchors({side, 0.5f}, {side, 0.5f});
  rect->SetPivot({side, 0.5f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition({fromLeft ? distance : -distance, 0});
  return o;
}

engine::GameObject* LoaderRing(engine::GameObject* parent, float size) {
  engine::GameObject* o = engine::CreateUIObject("Loader", parent);
  engine::RectOf(o)->SetSizeDelta({size, size});
  auto* ring = o->AddComponent<engine::Image>();
  ring->SetColor(kGold);
  // A radius of half the size turns the square into a circle, and the fill of 0.7 covers 252 of
  // its 360 degrees.
  ring->SetCornerRadius(size / 2);
  ring->SetType(engine::Image::Type::Filled);
  ring->SetFillMethod(engine::Image::FillMethod::Radial360);
  ring->SetFillAmount(0.7f);
  ring->SetRaycastTarget(false);
  return o;
}

}  // namespace varnel::menu
