/*
 * Builds the table's shell in code: it registers the icons, hangs a chat bubble, an add-friend
 * button and microphone icons under the seat objects, and puts a dark overlay and the room-code
 * screen under the root. The parts that come and go start hidden, and references to them go into
 * TableShellWidgets, through which the controller shows and fills them later. Buttons get no click
 * action here. The sprites are registered first, so that the names the images ask for already
 * exist.
 */
#include <string>

#include "engine/assets/sprites.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/table/table_shell.h"
#include "game/table/table_widgets.h"
#include "game/ui/chat_emoji.h"

namespace varnel {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kBlue{0.16f, 0.55f, 0.9f, 1};

void RegisterShellSprites() {
  // One icon stands for the whole set: all are added together below, so a second table built in
  // the same run finds them and skips the work.
  if (engine::Sprites::Get("table/add_friend")) return;
  using engine::Sprite;
  // A person with a plus: follow this player.
  engine::Sprites::Add(
      Sprite::FromSvg("table/add_friend",
                      "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96'>"
                      "<circle cx='38' cy='32' r='16' fill='#ffffff'/>"
                      "<path d='M8 82 Q8 54 38 54 Q68 54 68 82 Z' fill='#ffffff'/>"
                      "<path d='M78 30 L78 62 M62 46 L94 46' stroke='#ffffff' stroke-width='9' "
                      "stroke-linecap='round'/></svg>"));
  // Only the inner shapes, without the surrounding svg element, so that the on and off icons share
  // one drawing and the off icon just adds a red stroke.
  const std::string mic =
      "<rect x='36' y='10' width='24' height='46' rx='12' fill='#ffffff'/>"
      "<path d='M24 46 Q24 70 48 70 Q72 70 72 46' fill='none' stroke='#ffffff' stroke-width='7' "
      "stroke-linecap='round'/><path d='M48 70 L48 86 M34 86 L62 86' stroke='#ffffff' "
      "stroke-width='7' stroke-linecap='round'/>";
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96'>";
  engine::Sprites::Add(Sprite::FromSvg("table/mic_on", svg + mic + "</svg>"));
  engine::Sprites::Add(Sprite::FromSvg(
      "table/mic_off", svg + mic +
                           "<path d='M16 14 L80 84' stroke='#e8304a' stroke-width='9' "
                           "stroke-linecap='round'/></svg>"));
  // Holds only the two side arcs. It is shown larger than the microphone, 0.5 against 0.34, so the
  // arcs fall to the left and right of it.
  engine::Sprites::Add(Sprite::FromSvg(
      "table/mic_used", svg + "<path d='M10 34 Q2 48 10 62 M86 34 Q94 48 86 62' fill='none' "
                              "stroke='#7ee081' stroke-width='6' stroke-linecap='round'/></svg>"));
}

// A radius of half the side turns a square into a disc, as with the 0.62 add-friend button and its
// 0.31.
GameObject* Box(const char* name, GameObject* parent, Vector3 at, Vector2 size, Color color,
                float radius, std::string_view sprite = {}) {
  GameObject* o = UIObject(name, parent, at, size);
  AddImage(o, color, radius, sprite);
  return o;
}

GameObject* Text(const char* name, GameObject* parent, Vector3 at, Vector2 size,
                 const std::string& text, float fontSize, Color color, bool bold = false) {
  GameObject* o = UIObject(name, parent, at, size);
  AddLabel(o, text, fontSize, color, bold);
  return o;
}

// The place picks the bubble's position from a table of four, so it must be 0 to 3. Place 0 gets
// no add-friend button and its reference stays empty, which code that walks over the places has to
// allow for.
void BuildPlace(GameObject* seat, int place, TableShellWidgets::Place& out) {
  // Beside the avatar, clear of the auction's bubble and of the hand.
  const Vector3 chatAt[4] = {
      {2.15f, 0.45f, 0}, {2.15f, -0.35f, 0}, {-2.3f, 0, 0}, {-2.15f, -0.35f, 0}};
  // The bubble is 2.7 wide and centred on its position, so at x = 2.15 it begins 2.15 - 1.35 = 0.8
  // to the right of the seat's origin. The right seat mirrors this to the left, towards the middle
  // of the table.
  GameObject* bubble = Box("chatBubble", seat, chatAt[place], {2.7f, 0.84f}, Color::White(), 0.3f);
  GameObject* label = Text("chatText", bubble, {0, 0, 0}, {2.5f, 0.76f}, "", 0.3f, kTableInk);
  // An emoji line names its picture by number, and the label takes that picture from this set.
  if (auto* text = label->GetComponent<engine::Label>()) text->SetSpriteSet(kChatEmojiSet);
  bubble->SetActive(false);
  out.chatBubble = bubble;
  out.chatText = label;
  if (place != 0) {
    GameObject* add = Box("addFriend", seat, {-0.66f, 0.62f, 0}, {0.62f, 0.62f}, kBlue, 0.31f);
    AddButton(add);
    GameObject* icon =
        Box("icon", add, {0, 0, 0}, {0.42f, 0.42f}, Color::White(), 0, "table/add_friend");
    // The icon lies over the middle of the button, so it is left out of hit testing and the tap
    // lands on the button itself.
    icon->GetComponent<engine::Image>()->SetRaycastTarget(false);
    add->SetActive(false);
    out.addFriendButton = add;
  }
  GameObject* holder = Box("mic", seat, {0.66f, -0.5f, 0}, {0.5f, 0.5f}, kTablePanel, 0.25f);
  out.micOn = Box("on", holder, {0, 0, 0}, {0.34f, 0.34f}, Color::White(), 0, "table/mic_on");
  out.micOff = Box("off", holder, {0, 0, 0}, {0.34f, 0.34f}, Color::White(), 0, "table/mic_off");
  out.micUsed = Box("used", holder, {0, 0, 0}, {0.5f, 0.5f}, Color::White(), 0, "table/mic_used");
  // The icons are hidden one by one as well as through their holder, so showing a microphone takes
  // two steps: the holder, then the icon wanted. The holder alone shows an empty disc.
  for (GameObject* icon : {out.micOn.get(), out.micOff.get(), out.micUsed.get()}) {
    icon->GetComponent<engine::Image>()->SetRaycastTarget(false);
    icon->SetActive(false);
  }
  holder->SetActive(false);
  out.micHolder = holder;
}

void BuildRoomCodeScene(GameObject* root, TableShellWidgets& shell) {
  GameObject* screen = UIObject("RoomCode", root, {0, 0, 0});
  engine::RectOf(screen)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(screen)->Stretch();
  AddImage(screen, Color(0.02f, 0.05f, 0.06f, 0.55f));  // takes the taps meant for the table
  GameObject* panel = Box("Panel", screen, {0, 0.45f, 0}, {8.6f, 6.4f}, kTablePanel, 0.4f);
  Text("title", panel, {0, 2.6f, 0}, {7.6f, 0.7f}, Game::GetLocTxt(LKeys::STR_SHARE_ROOM_CODE),
       0.44f, Color::White(), true);
  Box("rule", panel, {0, 2.05f, 0}, {7.4f, 0.04f}, Color(1, 1, 1, 0.15f), 0);
  Text("desc1", panel, {0, 1.6f, 0}, {7.6f, 0.5f}, Game::GetLocTxt(LKeys::STR_ROOMCODE_DESC1),
       0.32f, Color(1, 1, 1, 0.85f));
  GameObject* plate =
      Box("codePlate", panel, {0, 0.55f, 0}, {4.6f, 1.5f}, Color(1, 1, 1, 0.08f), 0.3f);
  // Starts empty because the code is known only once the room has been created.
  shell.roomCodeText = Text("code", plate, {0, 0, 0}, {4.4f, 1.4f}, "", 1.1f, kTableGold, true);
  Text("desc2", panel, {0, -0.55f, 0}, {7.8f, 0.5f}, Game::GetLocTxt(LKeys::STR_ROOMCODE_DESC2),
       0.3f, Color(1, 1, 1, 0.85f));
  GameObject* share = Box("Share", panel, {0, -1.6f, 0}, {3.4f, 0.86f}, kBlue, 0.43f);
  AddButton(share);
  Text("text", share, {0, 0, 0}, {3.2f, 0.8f}, Game::GetLocTxt(LKeys::SHARE), 0.34f, Color::White(),
       true);
  shell.roomCodeShareButton = share;
  // The panel's corner is at 4.3, 3.2, and this button reaches 4.45, 3.35, so it overlaps the
  // corner and stands out by 0.15 each way.
  GameObject* close =
      Box("Close", panel, {4.05f, 2.95f, 0}, {0.8f, 0.8f}, Color(0.62f, 0.16f, 0.14f, 1), 0.4f);
  AddButton(close);
  Text("text", close, {0, 0, 0}, {0.7f, 0.7f}, "X", 0.36f, Color::White(), true);
  shell.roomCodeCloseButton = close;
  Text("waiting", panel, {0, -2.6f, 0}, {7.8f, 0.5f}, Game::GetLocTxt(LKeys::WAITINGFOROTHERS),
       0.28f, Color(1, 1, 1, 0.6f));
  // Hiding the screen hides the panel and everything in it, so showing it again takes a single
  // call.
  screen->SetActive(false);
  shell.roomCodeScene = screen;
}

}  // namespace

void BuildTableShell(GameObject* root,
                     const std::array<engine::Ref<GameObject>, TOTAL_PLAYERS>& seats,
                     TableShellWidgets& shell) {
  RegisterShellSprites();
  RegisterChatEmojiSprites();
  for (int p = 0; p < TOTAL_PLAYERS; ++p) {
    // An empty seat reference is skipped, which leaves all the widget references of that place
    // empty.
    if (GameObject* seat = seats[static_cast<std::size_t>(p)].get())
      BuildPlace(seat, p, shell.places[static_cast<std::size_t>(p)]);
  }
  GameObject* overlay = UIObject("Overlay", root, {0, 0, 0});
  engine::RectOf(overlay)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(overlay)->Stretch();
  AddImage(overlay, Color(0, 0, 0, 0.5f));
  overlay->SetActive(false);
  shell.overlay = overlay;
  // Built after the overlay under the same root, so that the room-code screen lies above it.
  BuildRoomCodeScene(root, shell);
}

}  // namespace varnel
