#pragma once
// The widgets of the table's shell, built with the game scene: each place's chat bubble,
// add-friend button and microphone icons, the dark overlay, and the room-code screen of a new
// private table. The controller's shell operations (game_play_shell.cpp) drive them.
#include <array>

#include "engine/core/object.h"
#include "game/table/constants.h"

namespace varnel {

class TableLayout;

struct TableShellWidgets {
  struct Place {
    engine::Ref<engine::GameObject> chatBubble, chatText, addFriendButton;
    engine::Ref<engine::GameObject> micHolder, micOn, micOff, micUsed;
  };
  std::array<Place, TOTAL_PLAYERS> places;  // bottom, left, top, right
  engine::Ref<engine::GameObject> overlay;
  // The room-code screen (mShareRoomCodeSceneObj), its code label and buttons.
  engine::Ref<engine::GameObject> roomCodeScene, roomCodeText, roomCodeShareButton,
      roomCodeCloseButton;
};

// Builds the shell's widgets: the places' parts under the four seat objects (bottom, left, top,
// right), the overlay and the room-code screen on top of everything under `root`.
void BuildTableShell(engine::GameObject* root,
                     const std::array<engine::Ref<engine::GameObject>, TOTAL_PLAYERS>& seats,
                     TableShellWidgets& shell);

}  // namespace varnel
