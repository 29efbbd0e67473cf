#pragma once
// What the friends and leaderboard lists share: the name shown for a player without one, the
// avatar a row shows, and the vertical recycling list view both windows are built from.
#include <functional>
#include <string>

#include "engine/assets/sprites.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/player_names.h"

namespace varnel::menu {

// "Player_" and a number from 100 to 998, for a player whose display name is empty.
using varnel::FallbackPlayerName;

// The guest avatar a row shows for an avatar text: the index the text holds; for text that
// holds none (empty, not a number, negative, a web address) or an index past the skin's list,
// the stand-in picture the table shows too (ShownAvatarIndex), so that a row keeps its face
// while the list scrolls and between openings. -1 when the skin has no avatars.
int ListAvatarIndex(const std::string& avatarText, const std::string& playerId, int avatarCount);
engine::SpritePtr ListAvatar(const std::string& avatarText, const std::string& playerId);

// A node of a row held at a distance from the row's left (or right) edge, centred vertically.
engine::GameObject* SideNode(const char* name, engine::GameObject* parent, engine::Vector2 size,
                             float distance, bool fromLeft);
// The waiting ring shown over a row's picture until it is set.
engine::GameObject* LoaderRing(engine::GameObject* parent, float size);

// A vertical list view under parent: the scroll view with its masked viewport and content, and
// the list component of type List (a ReuseScroller::BaseController), whose cells the builder
// makes, cellHeight tall with spacing between them.
template <class List>
List* BuildListView(engine::GameObject* parent, const char* name, engine::Vector2 size,
                    engine::Vector2 position, float cellHeight, float spacing,
                    std::function<engine::GameObject*(engine::GameObject*)> cell) {
  engine::GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectOf(o)->SetSizeDelta(size);
  engine::RectOf(o)->SetAnchoredPosition(position);
  auto* scroll = o->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->SetContent(engine::RectOf(engine::CreateUIObject("Content", o)));
  auto* list = o->AddComponent<List>();
  list->defaultCellSize = cellHeight;
  list->spacing = spacing;
  list->contentPadding = {6, 6, 6, 6};
  list->cellObject = std::move(cell);
  return list;
}

}  // namespace varnel::menu
