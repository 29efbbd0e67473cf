/*
 * Builds the card table scene in code and connects it to the game. BuildGameScene creates the
 * canvas, then runs one builder per panel; these share a SceneBuild, store handles to what they
 * make in one TableWidgets, and register the groups that move between landscape and portrait with
 * TableLayout. The finished widgets go to GamePlayScript, and WireButtons then ties the clicks to
 * it. Creation order matters throughout, because later siblings are drawn over earlier ones and
 * some builders read handles that earlier steps stored.
 */
#include "game/table/table_scene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/core/sound_manager.h"
#include "game/table/android_permissions_usage_example.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_autopilot.h"
#include "game/table/table_layout.h"
#include "game/table/table_presence_controller.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/ui/dialog_template.h"
#include "game/ui/fit_text.h"
#include "game/ui/ui_root_scaler.h"

namespace varnel {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kFelt{0.09f, 0.39f, 0.22f, 1};
constexpr Color kFeltInner{0.12f, 0.46f, 0.27f, 1};
// In world units, like the positions; Button converts it with kPixelsPerUnit before giving it to
// FitText.
constexpr float kButtonTextSize = 0.3f;

enum class Shape { Rect, RoundRect, Circle, Ring };

GameObject* Make(const char* name, GameObject* parent, Vector3 at) {
  return UIObject(name, parent, at);
}

GameObject* Shaped(const char* name, GameObject* parent, Vector3 at, Shape shape, Vector2 size,
                   Color color) {
  // Every shape is an image on a UI object; the filled ones differ only in corner radius.
  // RoundRect takes 0.16 but no more than half the shorter side, so a 2.1 by 0.74 plate gets 0.16.
  // Circle takes half the shorter side, so only a square size gives a true circle.
  GameObject* o = UIObject(name, parent, at, size);
  switch (shape) {
    case Shape::Rect:
      AddImage(o, color);
      break;
    case Shape::RoundRect:
      AddImage(o, color, std::min(0.16f, std::min(size.x, size.y) / 2));
      break;
    case Shape::Circle:
      AddImage(o, color, std::min(size.x, size.y) / 2);
      break;
    case Shape::Ring: {
      // A plain ring looks the same at any angle, so the turning turn ring draws nothing new.
      engine::Image* ring = AddImage(o, color, 0, "table/ring");
      // Rings are decoration laid over other objects, such as the avatars and the trump buttons,
      // so they must not catch the taps meant for those.
      ring->SetRaycastTarget(false);
      ring->SetRotationInvariant(true);
      break;
    }
  }
  return o;
}

GameObject* Label(const char* name, GameObject* parent, Vector3 at, const std::string& text,
                  float fontSize, Color color = Color::White(), bool bold = false) {
  // The box is 6 units wide and one and a half times the font size high, whatever the text: a size
  // of 0.26 gives a height of 0.39.
  GameObject* o = UIObject(name, parent, at, {6.0f, fontSize * 1.5f});
  AddLabel(o, text, fontSize, color, bold);
  return o;
}

// A rounded button with a label child "text"; its action is wired once the controller exists.
GameObject* Button(const char* name, GameObject* parent, Vector3 at, Vector2 size, Color color,
                   const std::string& text, Color textColor = Color::White()) {
  GameObject* o = Shaped(name, parent, at, Shape::RoundRect, size, color);
  AddButton(o);
  // The caption keeps clear of the rounded ends and shrinks until the longest translation fits.
  GameObject* label = UIObject("text", o, {0, 0, 0}, {std::max(0.1f, size.x - 0.24f), size.y});
  // The label's box leaves 0.12 free at each end, so a button 1.3 wide has 1.06 for its caption.
  // The lower bound of 0.1 keeps the width positive on very narrow buttons.
  AddLabel(label, text, kButtonTextSize, textColor, true);
  auto* fit = label->AddComponent<FitText>();
  fit->maxSize = kButtonTextSize * kPixelsPerUnit;
  fit->minSize = kButtonTextSize * kPixelsPerUnit / 2;
  // Fit runs after both limits are set, since it chooses a size between them: from the full
  // caption size down to half of it.
  fit->Fit();
  return o;
}

void OnClick(GameObject* button, std::function<void()> action) {
  SetOnClick(button, std::move(action));
}

std::vector<engine::Ref<GameObject>> Row(GameObject* parent, const char* name, int slots, float y,
                                         float spacing) {
  GameObject* row = Make(name, parent, {0, y, 0});
  engine::RectOf(row)->SetSizeDelta({0, 0});
  std::vector<engine::Ref<GameObject>> out;
  // Centres the row on its parent: nine slots at a spacing of 1.2 start at -1.2 * 8 / 2 = -4.8 and
  // end at 4.8. A single slot lands on 0.
  const float start = -spacing * static_cast<float>(slots - 1) / 2.f;
  for (int i = 0; i < slots; ++i) {
    std::string slotName = "slot" + std::to_string(i);
    GameObject* slot =
        UIObject(slotName.c_str(), row, {start + spacing * static_cast<float>(i), 0, 0});
    // Handles are added from left to right, so an index in the result is also the slot's number.
    out.emplace_back(slot);
  }
  return out;
}

// The scene's parts, one builder per panel. Each records its groups' places in both
// orientations; positions are world units from the table's centre.
struct SceneBuild {
  // A reference to BuildGameScene's own widgets, so what one builder stores, or what
  // BuildGameScene sets between two builders, is seen by the next.
  TableWidgets& w;
  TableLayout* layout;
  GameObject* root;
};

void BuildFelt(SceneBuild& b) {
  GameObject* bg = Shaped("Background", b.root, {0, 0, 0}, Shape::Rect, {19.2f, 10.8f}, kFelt);
  engine::RectOf(bg)->Stretch();
  b.w.bg = bg;
  GameObject* felt = Shaped("Felt", bg, {0, 0.2f, 0}, Shape::RoundRect, {17.4f, 8.8f}, kFeltInner);
  // Place takes the landscape position first and the portrait one second, and Size follows the
  // same order: the felt turns from 17.4 by 8.8 into 10.2 by 17.
  b.layout->Place(felt, {0, 0.2f, 0}, {0, 0, 0});
  b.layout->Size(felt, {17.4f, 8.8f}, {10.2f, 17.0f});
  Shaped("FeltLine", bg, {0, 0.2f, 0}, Shape::Ring, {6.4f, 6.4f}, Color(1, 1, 1, 0.08f));
  b.w.deckParent = Make("Deck", b.root, {0, 0, 0});
  b.w.title = Label("Title", b.root, {0, 1, 0}, "Varnel", 1.2f);
  b.w.title->SetActive(false);
}

// The trick in the middle (one slot per place) and the four seats: bottom, left, top, right.
GameObject* BuildSeats(SceneBuild& b) {
  // These arrays, placeNames and w.places share the index p, so a change of order in one has to be
  // made in all of them. Place 0 is the local user, whose seat stands at the left edge in
  // landscape while its trick card lies at the bottom centre.
  const Vector3 trickAt[4] = {{0, -0.75f, 0}, {-1.75f, 0.55f, 0}, {0, 1.7f, 0}, {1.75f, 0.55f, 0}};
  const Vector3 seatAt[4] = {{-8.1f, -2.75f, 0}, {-8.1f, 1.35f, 0}, {0, 4.3f, 0}, {8.1f, 1.35f, 0}};
  const Vector3 seatAtPortrait[4] = {
      {-4.1f, -4.7f, 0}, {-4.3f, 2.8f, 0}, {0, 5.3f, 0}, {4.3f, 2.8f, 0}};
  // Offsets from the seat, not from the table: the left seat's bubble goes to the right and the
  // right seat's to the left, so both point inwards.
  const Vector3 bubbleAt[4] = {{0, 0, 0}, {1.55f, 0.75f, 0}, {1.75f, 0, 0}, {-1.55f, 0.75f, 0}};
  const char* placeNames[4] = {"Bottom", "Left", "Top", "Right"};
  GameObject* trick = Make("Trick", b.root, {0, 0, 0});
  GameObject* seats = Make("Seats", b.root, {0, 0, 0});
  for (int p = 0; p < 4; ++p) {
    TableWidgets::Place& place = b.w.places[static_cast<std::size_t>(p)];
    GameObject* slot =
        Shaped((std::string(placeNames[p]) + "Slot").c_str(), trick, trickAt[p], Shape::RoundRect,
               {Card::kWidth, Card::kHeight}, Color(1, 1, 1, 0.07f));
    slot->SetActive(false);
    place.trickSlot = slot;
    GameObject* seat = Make(placeNames[p], seats, seatAt[p]);
    b.layout->Place(seat, seatAt[p], seatAtPortrait[p]);
    // This is the root of the seat's whole group, not just the picture; BuildGameScene later hands
    // these roots to BuildTableShell.
    place.profilePic = seat;
    // The avatar is a stack of discs, each drawn over the one before: ring 1.62, timer 1.5, frame
    // 1.36, picture 1.24. What stays visible is a thin band of each, 0.06 of the ring, 0.07 of the
    // timer and 0.06 of the frame, so the sizes must keep shrinking in this order.
    GameObject* ring = Shaped("ring", seat, {0, 0, 0}, Shape::Ring, {1.62f, 1.62f}, kTableGold);
    ring->SetActive(false);
    place.turnIndicator = ring;
    // The turn timer's fill runs round the avatar while the seat's turn lasts.
    GameObject* fill = Shaped("timer", seat, {0, 0, 0}, Shape::Circle, {1.5f, 1.5f}, kTableGold);
    if (auto* image = fill->GetComponent<engine::Image>()) {
      image->SetType(engine::Image::Type::Filled);
      image->SetFillMethod(engine::Image::FillMethod::Radial360);
      image->SetFillOrigin(2);
      image->SetRaycastTarget(false);
    }
    auto* timer = fill->AddComponent<Timer>();
    // The timer is numbered by its place on screen, counted as in w.places.
    timer->mId = p;
    timer->timerImage = fill;
    fill->SetActive(false);
    place.turnTimer = timer;
    Shaped("frame", seat, {0, 0, 0}, Shape::Circle, {1.36f, 1.36f}, Color::White());
    // Red rises by 0.15 per place, from 0.25 to 0.70, so the four avatars differ before a picture
    // is set.
    GameObject* image = Shaped("image", seat, {0, 0, 0}, Shape::Circle, {1.24f, 1.24f},
                               Color(0.25f + 0.15f * static_cast<float>(p), 0.35f, 0.62f, 1));
    Label("initial", image, {0, 0, 0}, "", 0.56f, Color::White(), true);
    place.picImage = image;
    GameObject* plate = Shaped("plate", seat, {0, -1.0f, 0}, Shape::RoundRect, {2.1f, 0.74f},
                               Color(0, 0, 0, 0.45f));
    place.nameText = Label("name", plate, {0, 0.14f, 0}, "", 0.26f);
    place.scoreText = Label("score", plate, {0, -0.18f, 0}, "0", 0.24f, kTableGold);
    place.betText = Label("bet", seat, {0, 0.9f, 0}, "", 0.28f, kTableGold);
    place.betText->SetActive(false);
    // The local user's own hand is on view, so place 0 gets no count and its cardCountText stays
    // unset; code that walks all the places must allow for that.
    if (p != 0) place.cardCountText = Label("cards", seat, {0.75f, 0.6f, 0}, "9", 0.22f);
    if (p != 0) {
      GameObject* bubble =
          Shaped("bubble", seat, bubbleAt[p], Shape::RoundRect, {1.3f, 0.66f}, Color::White());
      // Places 1 to 3 get a speech bubble here. The bubble and bid text of place 0 are filled in
      // by BuildBidControls, so both builders must run before the widgets are used.
      place.bidText = Label("text", bubble, {0, 0, 0}, "", 0.32f, kTableInk);
      place.bidBubble = bubble;
      bubble->SetActive(false);
    }
  }
  // Returned so that BuildGameScene can raise the trick above the hand once the hand exists.
  return trick;
}

// The local user's bid controls form the bottom seat's bubble.
void BuildBidControls(SceneBuild& b) {
  TableWidgets& w = b.w;
  GameObject* controls = Make("BidControls", b.root, {5.6f, -1.95f, 0});
  b.layout->Place(controls, {5.6f, -1.95f, 0}, {0.45f, -3.2f, 0});
  w.places[0].bidBubble = controls;
  w.minusButton = Button("Minus", controls, {-2.0f, 0, 0}, {0.62f, 0.62f}, kTablePanel, "-");
  // The amount is shown on a real button, because tapping it places the bid just as the Bid button
  // does. Its "70" is only the caption it is built with.
  GameObject* display = Button("BidDisplay", controls, {-1.05f, 0, 0}, {1.1f, 0.66f},
                               Color::White(), "70", kTableInk);
  w.bidDisplayButton = display;
  // Relies on Button naming its caption child "text"; the result and final score panels look their
  // captions up in the same way.
  w.places[0].bidText = display->Find("text");
  w.plusButton = Button("Plus", controls, {-0.1f, 0, 0}, {0.62f, 0.62f}, kTablePanel, "+");
  w.bidButton = Button("Bid", controls, {1.05f, 0, 0}, {1.3f, 0.66f}, Color(0.16f, 0.55f, 0.9f, 1),
                       Game::GetLocTxt(LKeys::STR_BID));
  w.passButton = Button("Pass", controls, {2.5f, 0, 0}, {1.3f, 0.66f}, Color(0.8f, 0.25f, 0.25f, 1),
                        Game::GetLocTxt(LKeys::STR_PASS));
  // Hidden as a whole, so the buttons inside need no switching of their own.
  controls->SetActive(false);
}

// Hand rows: 14 down to 10 slots while the bid winner lays cards back, and the nine-slot rows.
// A full hand stays clear of the seat's name plate on the left and the coins on the right.
void BuildHand(SceneBuild& b) {
  GameObject* hand = Make("Hand", b.root, {0, 0, 0});
  // In landscape the hand sits above the banner advert at the bottom of the screen.
  b.layout->Place(hand, {0, 0.55f, 0}, {0, -3.15f, 0});
  // Gives the distance from the first slot to the last, up to a limit. In landscape 9 cards take
  // 1.2 * 8 = 9.6, but 14 would take 15.6 and are held to 11, so they close up and overlap more.
  // In portrait 9 cards take 8.8 and 10 already reach the limit of 8.9.
  auto width = [](int n, float step, float most) {
    return std::min(step * static_cast<float>(n - 1), most);
  };
  // handRows is indexed by the number of slots, 9 to 14, and not from zero.
  for (int n = 9; n <= 14; ++n) {
    std::string name = "Row" + std::to_string(n);
    b.w.handRows[n] = Row(hand, name.c_str(), n, -4.15f, 1.2f);
    b.layout->Row(b.w.handRows[n], width(n, 1.2f, 11.0f), width(n, 1.1f, 8.9f));
  }
  // A second row of nine with the same geometry as handRows[9], kept under its own handle so the
  // two can hold cards independently.
  b.w.handRowNine2 = Row(hand, "Row9b", 9, -4.15f, 1.2f);
  b.layout->Row(b.w.handRowNine2, width(9, 1.2f, 11.0f), width(9, 1.1f, 8.9f));
}

// Score panels: left (the match totals), right (trump and bid).
void BuildScorePanels(SceneBuild& b) {
  TableWidgets& w = b.w;
  GameObject* left =
      Shaped("ScoreLeft", b.root, {-7.6f, 4.3f, 0}, Shape::RoundRect, {3.4f, 1.5f}, kTablePanel);
  b.layout->Place(left, {-7.6f, 4.3f, 0}, {-3.6f, 8.5f, 0});
  Label("us", left, {-0.8f, 0.36f, 0}, Game::GetLocTxt(LKeys::STR_US), 0.26f);
  Label("them", left, {0.8f, 0.36f, 0}, Game::GetLocTxt(LKeys::STR_THEM), 0.26f);
  w.leftUsText = Label("usTotal", left, {-0.8f, -0.2f, 0}, "0", 0.46f, kTableGold);
  w.leftThemText = Label("themTotal", left, {0.8f, -0.2f, 0}, "0", 0.46f, kTableGold);
  left->SetActive(false);
  w.scoreBgLeft = left;
  // The right panel has two possible parents: this empty anchor in the corner, which follows the
  // orientation, and a home at the table's centre. The panel is built under the home, and both
  // handles are stored so that it can be moved between them.
  GameObject* anchor = Make("ScoreRightAnchor", b.root, {7.6f, 4.3f, 0});
  b.layout->Place(anchor, {7.6f, 4.3f, 0}, {3.6f, 8.5f, 0});
  w.scoreBgRightParent = anchor;
  GameObject* home = Make("ScoreRightHome", b.root, {0, 0, 0});
  w.scoreBgRightHome = home;
  GameObject* right =
      Shaped("ScoreRight", home, {0, 0, 0}, Shape::RoundRect, {3.4f, 1.5f}, kTablePanel);
  w.trumpSwatch =
      Shaped("swatch", right, {-1.05f, 0.15f, 0}, Shape::Circle, {0.7f, 0.7f}, Color::White());
  // A light rim keeps a dark trump colour visible on the dark panel.
  Shaped("rim", w.trumpSwatch.get(), {0, 0, 0}, Shape::Ring, {0.8f, 0.8f}, Color(1, 1, 1, 0.85f));
  w.trumpNameText = Label("trump", right, {0.45f, 0.36f, 0}, "", 0.28f);
  w.bidWinnerText = Label("bidder", right, {0.0f, -0.2f, 0}, "", 0.24f);
  w.bidAmountText = Label("amount", right, {1.0f, -0.2f, 0}, "", 0.34f, kTableGold);
  right->SetActive(false);
  w.scoreBgRight = right;
}

// Trump choice, the change-trump button and the nest discard.
void BuildTrumpAndDiscard(SceneBuild& b) {
  TableWidgets& w = b.w;
  GameObject* trump =
      Shaped("ChooseTrump", b.root, {0, 0.9f, 0}, Shape::RoundRect, {9.0f, 4.0f}, kTablePanel);
  Label("title", trump, {0, 1.4f, 0}, Game::GetLocTxt(LKeys::STR_CHOOSE_TRUMP), 0.4f);
  // The position in these three arrays is the trump index that WireButtons passes to
  // OnChooseTrumpCardClick: 0 black, 1 green, 2 red, 3 yellow. They must stay in step with each
  // other and with the index order the rules use.
  const char* colours[4] = {"#2c2f3e", "#00b38b", "#ef404b", "#ffa100"};
  const char* colourNames[4] = {"Black", "Green", "Red", "Yellow"};
  const LKeys colourTexts[4] = {LKeys::STR_BLACK, LKeys::STR_GREEN, LKeys::STR_RED,
                                LKeys::STR_YELLOW};
  for (int i = 0; i < 4; ++i) {
    // Puts the four buttons at -3, -1, 1 and 3, centred on the panel.
    const float x = -3.0f + 2.0f * static_cast<float>(i);
    GameObject* button = Shaped(colourNames[i], trump, {x, 0.35f, 0}, Shape::Circle, {1.4f, 1.4f},
                                HexColor(colours[i]));
    AddButton(button);
    Label("name", trump, {x, -0.62f, 0}, Game::GetLocTxt(colourTexts[i]), 0.26f);
    // The marker is a child of its button and wider, 1.8 against 1.4, so it shows as a rim around
    // the colour.
    GameObject* sel =
        Shaped("selected", button, {0, 0, 0}, Shape::Ring, {1.8f, 1.8f}, Color::White());
    sel->SetActive(false);
    w.trumpButtons[static_cast<std::size_t>(i)] = button;
  }
  w.chooseTrumpDoneButton =
      Button("Done", trump, {0, -1.35f, 0}, {2.2f, 0.7f}, Color(0.16f, 0.55f, 0.9f, 1), "OK");
  trump->SetActive(false);
  w.chooseTrumpScene = trump;
  w.changeTrumpButton = Button("ChangeTrump", b.root, {7.6f, 2.9f, 0}, {2.6f, 0.6f}, kTablePanel,
                               Game::GetLocTxt(LKeys::STR_CHANGE_TRUMP));
  b.layout->Place(w.changeTrumpButton.get(), {7.6f, 2.9f, 0}, {3.6f, 7.1f, 0});
  w.changeTrumpButton->SetActive(false);

  GameObject* discard = Make("Discard", b.root, {0, 0.9f, 0});
  Label("title", discard, {0, 1.55f, 0}, Game::GetLocTxt(LKeys::STR_CHOOSE_NEST_CARDS), 0.34f);
  // The offsets are worked out for a nest of five: the slots run from -2.6 to 2.6 in steps of 1.3,
  // and those of the nest display below from -3 to 3 in steps of 1.5. Another TOTAL_NEST_CARDS
  // would need new starting points to stay centred.
  for (int i = 0; i < TOTAL_NEST_CARDS; ++i) {
    std::string name = "nest" + std::to_string(i);
    GameObject* slot = Shaped(name.c_str(), discard, {-2.6f + 1.3f * static_cast<float>(i), 0, 0},
                              Shape::RoundRect, {1.1f, 1.6f}, Color(1, 1, 1, 0.12f));
    w.discardSlots[static_cast<std::size_t>(i)] = slot;
  }
  w.nestChooseDoneButton =
      Button("Done", discard, {0, -1.45f, 0}, {2.2f, 0.7f}, Color(0.16f, 0.55f, 0.9f, 1), "OK");
  discard->SetActive(false);
  w.discardPanel = discard;

  // The nest shown to everybody after the last trick.
  GameObject* nest = Make("NestDisplay", b.root, {0, 0.7f, 0});
  for (int i = 0; i < TOTAL_NEST_CARDS; ++i) {
    std::string name = "slot" + std::to_string(i);
    GameObject* slot = Make(name.c_str(), nest, {-3.0f + 1.5f * static_cast<float>(i), 0, 0});
    w.nestDisplaySlots[static_cast<std::size_t>(i)] = slot;
  }
  nest->SetActive(false);
  w.nestDisplay = nest;
  // The caption hangs from the root and not from NestDisplay, so it has to be shown and hidden
  // separately.
  w.nestCardText =
      Label("NestText", b.root, {0, 2.1f, 0}, Game::GetLocTxt(LKeys::STR_NEST_CARDS), 0.4f);
  w.nestCardText->SetActive(false);
}

// The four pictures and names across the top of the result and final score panels: self and
// partner over "us", the other two over "them".
constexpr Vector3 kPanelNameAt[4] = {
    {-4.2f, 2.05f, 0}, {-1.8f, 2.05f, 0}, {1.8f, 2.05f, 0}, {4.2f, 2.05f, 0}};

// A place's picture on a panel: the seat's avatar in a white frame, the name's initial until a
// picture comes.
GameObject* PanelPicture(GameObject* panel, std::size_t place) {
  // The picture sits 0.72 above its name, at a height of 2.77. The index counts columns across the
  // panel from left to right; each pair is centred on -3 or 3, where the "us" and "them" headings
  // stand.
  const Vector3 at = kPanelNameAt[place] + Vector3{0, 0.72f, 0};
  GameObject* frame = Shaped(("picFrame" + std::to_string(place)).c_str(), panel, at, Shape::Circle,
                             {0.98f, 0.98f}, Color::White());
  GameObject* image =
      Shaped("pic", frame, {0, 0, 0}, Shape::Circle, {0.88f, 0.88f}, Color(0.3f, 0.4f, 0.6f, 1));
  Label("initial", image, {0, 0, 0}, "", 0.4f, Color::White(), true);
  // The inner picture is returned and not its frame, since the avatar and the initial belong on
  // it; the frame, 0.98 against 0.88, stays visible as a rim of 0.05.
  return image;
}
// A portrait window is narrower than the panels: they shrink to fit it.
constexpr float kPanelPortraitScale = 0.86f;

void BuildResultPanel(SceneBuild& b) {
  TableWidgets& w = b.w;
  GameObject* result =
      Shaped("Result", b.root, {10, 0, 0}, Shape::RoundRect, {11.6f, 8.4f}, kTablePanel);
  // The panel waits to the right of the centre, inactive, in both orientations. The last argument
  // is its portrait scale: 11.6 * 0.86 is about 9.98, which stays within the felt's portrait width
  // of 10.2.
  b.layout->Place(result, {10, 0, 0}, {10, 0, 0}, kPanelPortraitScale);
  Label("header", result, {0, 3.7f, 0}, Game::GetLocTxt(LKeys::STR_SCORE), 0.46f);
  Label("us", result, {-3.0f, 3.05f, 0}, Game::GetLocTxt(LKeys::STR_US), 0.34f, kTableGold);
  Label("them", result, {3.0f, 3.05f, 0}, Game::GetLocTxt(LKeys::STR_THEM), 0.34f, kTableGold);
  // Names and pictures share the column index, so entry i of both handle arrays belongs to the
  // same player.
  for (std::size_t i = 0; i < 4; ++i) {
    std::string name = "name" + std::to_string(i);
    w.resultNameTexts[i] = Label(name.c_str(), result, kPanelNameAt[i], "", 0.26f);
    w.resultPicImages[i] = PanelPicture(result, i);
  }
  w.resultUsScore = Label("usScore", result, {-3.0f, 1.35f, 0}, "0", 0.8f);
  w.resultThemScore = Label("themScore", result, {3.0f, 1.35f, 0}, "0", 0.8f);
  w.resultUsBid = Label("usBid", result, {-3.0f, 0.55f, 0}, "", 0.3f);
  w.resultThemBid = Label("themBid", result, {3.0f, 0.55f, 0}, "", 0.3f);
  w.resultUsBadge =
      Shaped("usBadge", result, {-5.0f, 1.35f, 0}, Shape::Ring, {0.9f, 0.9f}, kTableGold);
  w.resultThemBadge =
      Shaped("themBadge", result, {5.0f, 1.35f, 0}, Shape::Ring, {0.9f, 0.9f}, kTableGold);
  w.resultUsTotal = Label("usTotal", result, {-3.0f, 0.0f, 0}, "", 0.36f, kTableGold);
  w.resultThemTotal = Label("themTotal", result, {3.0f, 0.0f, 0}, "", 0.36f, kTableGold);
  w.resultUsCards = Make("usCards", result, {-3.0f, -1.0f, 0});
  w.resultThemCards = Make("themCards", result, {3.0f, -1.0f, 0});
  // The dashes stand exactly where the card holders are, so a side should show either its cards or
  // its dash.
  w.resultUsNoCards = Label("usNone", result, {-3.0f, -1.0f, 0}, "-", 0.3f);
  w.resultThemNoCards = Label("themNone", result, {3.0f, -1.0f, 0}, "-", 0.3f);
  // Built without a caption; the text handle is kept so that one can be set when the panel opens.
  w.resultNextButton =
      Button("Next", result, {0, -3.3f, 0}, {3.6f, 0.8f}, Color(0.16f, 0.55f, 0.9f, 1), "");
  w.resultNextText = w.resultNextButton->Find("text");
  w.resultCountdownText = Label("countdown", result, {0, -2.55f, 0}, "", 0.26f);
  result->SetActive(false);
  w.resultPanel = result;
}

void BuildFinalScorePanel(SceneBuild& b) {
  TableWidgets& w = b.w;
  GameObject* score =
      Shaped("Score", b.root, {10, 0, 0}, Shape::RoundRect, {11.6f, 8.4f}, kTablePanel);
  b.layout->Place(score, {10, 0, 0}, {10, 0, 0}, kPanelPortraitScale);
  w.scoreHeader = Label("header", score, {0, 3.7f, 0}, "", 0.5f, kTableGold);
  for (std::size_t i = 0; i < 4; ++i) {
    std::string name = "name" + std::to_string(i);
    w.scoreNameTexts[i] = Label(name.c_str(), score, kPanelNameAt[i], "", 0.26f);
    w.scorePicImages[i] = PanelPicture(score, i);
  }
  Label("us", score, {-3.0f, 3.05f, 0}, Game::GetLocTxt(LKeys::STR_US), 0.34f, kTableGold);
  Label("them", score, {3.0f, 3.05f, 0}, Game::GetLocTxt(LKeys::STR_THEM), 0.34f, kTableGold);
  // Only empty holders are made here, as the number of rows depends on how the match went.
  w.scoreUsRows = Make("usRows", score, {-3.0f, 1.5f, 0});
  w.scoreThemRows = Make("themRows", score, {3.0f, 1.5f, 0});
  w.scoreUsTotal = Label("usTotal", score, {-3.0f, -2.2f, 0}, "", 0.5f);
  w.scoreThemTotal = Label("themTotal", score, {3.0f, -2.2f, 0}, "", 0.5f);
  w.scoreWonAnim = Make("won", score, {0, 0.6f, 0});
  // Given in pixels, unlike the sizes passed to UIObject: the whole background is only 19.2 units
  // wide.
  engine::RectOf(w.scoreWonAnim.get())->SetSizeDelta({220, 220});
  AddImage(w.scoreWonAnim.get(), Color::White(), 0, "table/dunlo");
  w.scoreLostAnim = Make("lost", score, {0, 0.6f, 0});
  engine::RectOf(w.scoreLostAnim.get())->SetSizeDelta({150, 210});
  AddImage(w.scoreLostAnim.get(), Color::White(), 0, "table/lost");
  // Both pictures share one spot, so they start hidden and the outcome decides which appears.
  w.scoreWonAnim->SetActive(false);
  w.scoreLostAnim->SetActive(false);
  w.scorePlayButton =
      Button("Play", score, {-1.6f, -3.3f, 0}, {2.9f, 0.8f}, Color(0.16f, 0.55f, 0.9f, 1), "");
  w.scorePlayText = w.scorePlayButton->Find("text");
  w.scoreMenuButton = Button("Menu", score, {1.6f, -3.3f, 0}, {2.9f, 0.8f},
                             Color(0.35f, 0.35f, 0.4f, 1), Game::GetLocTxt(LKeys::QUIT));
  w.scoreCountdownText = Label("countdown", score, {0, -3.95f, 0}, "", 0.26f);
  score->SetActive(false);
  w.scorePanel = score;
}

// The dark overlay over the table, the stake panel with its three stakes (kept aside until a
// flow shows it), and the payout label that rises to the HUD's coins.
void BuildStakePanel(SceneBuild& b) {
  TableWidgets& w = b.w;
  // The table shell brings its own overlay.
  if (!w.overlay) {
    // At 60 by 40 the overlay reaches far past the background, so no edge of it shows in either
    // orientation. It is created before the stake panel, which therefore draws on top of it.
    w.overlay = Shaped("Overlay", b.root, {0, 0, 0}, Shape::Rect, {60, 40}, {0, 0, 0, 0.55f});
    w.overlay->SetActive(false);
  }
  GameObject* bet = Shaped("Bet", b.root, {10, 0, 0}, Shape::RoundRect, {8.4f, 4.2f}, kTablePanel);
  b.layout->Place(bet, {10, 0, 0}, {10, 0, 0}, kPanelPortraitScale);
  Label("title", bet, {0, 1.45f, 0}, Game::GetLocTxt(LKeys::STR_BET_DESC), 0.3f, kTableGold);
  // These amounts reach only the button's name and caption. WireButtons picks the click handlers
  // by index and passes no amount, so a change here has to be matched by the handlers' own stakes.
  static const int kStakes[] = {500, 1000, 2000};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string name = "Stake" + std::to_string(kStakes[i]);
    w.betButtons[i] = Button(name.c_str(), bet, {-2.7f + 2.7f * static_cast<float>(i), -0.2f, 0},
                             {2.3f, 1.0f}, kTableGold, std::to_string(kStakes[i]), kTableInk);
  }
  bet->SetActive(false);
  w.betObject = bet;
  // A child of the root and not of the stake panel, so it can rise on its own after that panel is
  // hidden.
  w.payoutText = Label("Payout", b.root, {0, 0, 0}, "", 0.5f, kTableGold, true);
  w.payoutText->SetActive(false);
}

// Wires the buttons to the controller.
void WireButtons(const TableWidgets& w, GamePlayScript* table, Deck* deck) {
  // The player's moves wait while the table waits for the master's snapshot.
  auto move = [table](std::function<void()> act) {
    // The check sits inside the returned action, so it is made at each click and not once at
    // wiring time; a refused click does nothing.
    return [table, act] {
      if (!table->OwnMoveRefused()) act();
    };
  };
  // Card taps obey the same gate, written out here because the action needs the tapped card.
  deck->onCardTapped = [table](GameObject* card) {
    if (!table->OwnMoveRefused()) table->onCardClick(card);
  };
  OnClick(w.bidButton.get(), move([table] { table->onBidButtonClick(); }));
  OnClick(w.passButton.get(), move([table] { table->onPassButtonClick(); }));
  // Plus and minus skip the gate, while both buttons that place the bid go through it.
  OnClick(w.plusButton.get(), [table] { table->OnBidAmountIncreaseButtonClick(); });
  OnClick(w.minusButton.get(), [table] { table->OnBidAmountDecreaseButtonClick(); });
  OnClick(w.bidDisplayButton.get(), move([table] { table->onBidButtonClick(); }));
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value, so each button keeps its own number after the loop has moved
    // on.
    OnClick(w.trumpButtons[static_cast<std::size_t>(i)].get(),
            move([table, i] { table->OnChooseTrumpCardClick(i); }));
  }
  OnClick(w.chooseTrumpDoneButton.get(),
          move([table] { table->onChooseTrumpDoneButtonClick(false); }));
  OnClick(w.changeTrumpButton.get(), [table] { table->OnChangeTrumpButtonClick(); });
  OnClick(w.nestChooseDoneButton.get(), move([table] { table->OnNestCardChooseDone(); }));
  // From here on the clicks concern the panels around a round and not a move in it, so they work
  // even while moves are refused.
  OnClick(w.resultNextButton.get(), [table] { table->OnResultDialogPlayButtonClick(false); });
  OnClick(w.scorePlayButton.get(), [table] { table->OnScoreDialogPlayButtonClick(); });
  OnClick(w.scoreMenuButton.get(), [table] { table->OnScoreDialogHomeButtonClickConfirmation(); });
  OnClick(w.betButtons[0].get(), [table] { table->OnBetAmountOption1Clicked(); });
  OnClick(w.betButtons[1].get(), [table] { table->OnBetAmountOption2Clicked(); });
  OnClick(w.betButtons[2].get(), [table] { table->OnBetAmountOption3Clicked(); });
}

}  // namespace

GamePlayScript* BuildGameScene() {
  // Filled in step by step; it must be complete before GamePlayScript is constructed from it
  // below.
  TableWidgets w;
  // The builders refer to sprites by name, such as "table/ring", so these are registered before
  // any object is made.
  RegisterTableSprites();
  engine::Canvas* canvas = engine::CreateCanvas("Table");
  FitRootCanvasToAnyWindow(canvas, true);
  GameObject* root = canvas->gameObject();
  w.root = root;
  // Opened straight from the command line the table has no menu before it: it brings its own
  // sound manager, which goes with the scene.
  if (!SoundManager::instance) SoundManager::Create(root);
  SceneBuild b{w, root->AddComponent<TableLayout>(), root};
  BuildFelt(b);
  GameObject* trick = BuildSeats(b);
  BuildBidControls(b);
  BuildHand(b);
  // Played cards leave the hand on top of it.
  trick->SetAsLastSibling();
  BuildScorePanels(b);
  BuildTrumpAndDiscard(b);
  BuildResultPanel(b);
  BuildFinalScorePanel(b);
  std::array<engine::Ref<GameObject>, TOTAL_PLAYERS> seats;
  // Reads the seat roots that BuildSeats stored, so the shell cannot be built before the seats.
  for (std::size_t p = 0; p < seats.size(); ++p) seats[p] = w.places[p].profilePic;
  BuildTableShell(root, seats, w.shell);
  // Must come before BuildStakePanel, which makes an overlay of its own when it finds none here.
  w.overlay = w.shell.overlay;
  BuildStakePanel(b);
  // The scene's own dialog layer: the table's questions, toasts and loading screen.
  CreateDialogBox();

  auto* deck = root->AddComponent<Deck>();
  deck->mDeckParent = w.deckParent;
  auto* permission = root->AddComponent<AndroidPermissionsUsageExample>();
  // Created after the last builder, since it works on their widgets; the permission helper and the
  // button actions in turn need its pointer.
  auto* table = root->AddComponent<GamePlayScript>(w);
  root->AddComponent<TablePresenceController>();
  permission->gamePlayScript = table;
  // The actions hold bare pointers to the table and deck, which are components of the root these
  // buttons hang from and so share its lifetime.
  WireButtons(w, table, deck);
  // The flag is looked at once, while the scene is built; setting it later adds no autopilot to a
  // table that already stands.
  if (GamePlayScript::mAutopilot) root->AddComponent<TableAutopilot>();
  return table;
}

void RegisterTableScenes() {
  // The returned pointer is dropped, because other code such as TableRoomLink finds the table
  // through GamePlayScript::mObjInstance.
  engine::SceneManager::Register(Game::GAMESCENENAME, [] { BuildGameScene(); });
}

}  // namespace varnel
