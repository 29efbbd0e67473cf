#pragma once
// The guest profile's windows: the guest-login window (a name and an avatar before the first
// login), the profile window (picture, name, coins, level, counters, the account id) and the
// profile editor, with the avatar item both grids are made of.
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace varnel {

class IntroScreenUIController;

// One avatar of a grid: its picture, the background that shows the choice, and the picture's
// position in the skin's avatar list.
class UIGuestAvatar : public engine::Component {
 public:
  engine::Ref<engine::Image> avatarSprite;
  engine::Ref<engine::Image> bgSprite;
  int index = -1;
};

namespace menu {

// The template of one avatar item (a builder, as every template is).
engine::GameObject* BuildGuestAvatarItem(engine::GameObject* parent);

void BuildGuestLoginWindow(IntroScreenUIController* c, engine::GameObject* parent);
void BuildProfileWindow(IntroScreenUIController* c, engine::GameObject* parent);
void BuildUpdateProfileWindow(IntroScreenUIController* c, engine::GameObject* parent);

}  // namespace menu
}  // namespace varnel
