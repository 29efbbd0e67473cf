/*
 * Draws the chat's emoji as SVG put together from shared strings, and converts between an emoji's
 * index and the text that stands for it in a chat line. The index ties both halves together: it is
 * the place in Pictures(), the number in the sprite's name and the number in the text. The two
 * text functions touch no sprite, so they work before registration too.
 */
#include "game/ui/chat_emoji.h"

#include <vector>

#include "engine/assets/sprites.h"

namespace varnel {

namespace {

// 18 characters long. ChatEmojiText writes it and ChatEmojiIndex matches it, so a change here
// changes both directions at once.
constexpr const char* kOpen = "<size=100><sprite=";

std::string Svg(const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96'>" + body + "</svg>";
}

// A round face: its colour, eyes and mouth.
std::string Face(const char* fill, const std::string& eyes, const std::string& mouth) {
  // SVG paints in document order, so the disc comes first or it would cover the eyes and mouth.
  // Its radius of 44 plus half the stroke reaches 45.5 from the centre at 48, which stays inside
  // the 96-unit picture.
  return Svg(std::string("<circle cx='48' cy='48' r='44' fill='") + fill +
             "' stroke='#8a5a00' stroke-width='3'/>" + eyes + mouth);
}

// These strings are built during static initialisation, so Pictures() must not be reached from
// another file's static initialiser, which could run before them.
const std::string kDotEyes =
    "<circle cx='34' cy='38' r='6' fill='#3b2a14'/><circle cx='62' cy='38' r='6' fill='#3b2a14'/>";
const std::string kWinkEyes =
    "<circle cx='34' cy='38' r='6' fill='#3b2a14'/>"
    "<path d='M54 38 L70 38' stroke='#3b2a14' stroke-width='5' stroke-linecap='round'/>";
const std::string kClosedEyes =
    "<path d='M26 40 Q34 30 42 40 M54 40 Q62 30 70 40' fill='none' stroke='#3b2a14' "
    "stroke-width='5' stroke-linecap='round'/>";
const std::string kAngryEyes =
    "<path d='M24 28 L42 36 M72 28 L54 36' stroke='#3b2a14' stroke-width='5' "
    "stroke-linecap='round'/><circle cx='35' cy='42' r='5' fill='#3b2a14'/>"
    "<circle cx='61' cy='42' r='5' fill='#3b2a14'/>";
const std::string kShades =
    "<rect x='20' y='30' width='24' height='14' rx='5' fill='#1d1d1d'/>"
    "<rect x='52' y='30' width='24' height='14' rx='5' fill='#1d1d1d'/>"
    "<path d='M44 36 L52 36' stroke='#1d1d1d' stroke-width='4'/>";
// In SVG y grows downwards: the control point at 78 lies below the ends at 58, which lifts the
// corners. kSad does the reverse, with 54 above 70.
const std::string kSmile =
    "<path d='M28 58 Q48 78 68 58' fill='none' stroke='#3b2a14' stroke-width='6' "
    "stroke-linecap='round'/>";
const std::string kGrin = "<path d='M26 54 Q48 86 70 54 Z' fill='#3b2a14'/>";
const std::string kSad =
    "<path d='M30 70 Q48 54 66 70' fill='none' stroke='#3b2a14' stroke-width='6' "
    "stroke-linecap='round'/>";
const std::string kOpenMouth = "<ellipse cx='48' cy='66' rx='10' ry='13' fill='#3b2a14'/>";
const std::string kFlat =
    "<path d='M32 64 L64 64' stroke='#3b2a14' stroke-width='6' stroke-linecap='round'/>";
const std::string kTear = "<path d='M30 48 Q24 60 30 64 Q36 60 30 48 Z' fill='#4aa3e8'/>";

// The order is part of the chat format: a text carries only the position, so an insertion or a
// swap changes what existing texts show. RegisterChatEmojiSprites reads kChatEmojiCount entries
// unchecked, so the list needs at least that many.
std::vector<std::string> Pictures() {
  return {
      Face("#ffd23f", kDotEyes, kSmile),           // 0 smile
      Face("#ffd23f", kClosedEyes, kGrin),         // 1 laugh
      Face("#ffd23f", kWinkEyes, kSmile),          // 2 wink
      Face("#ffd23f", kShades, kSmile),            // 3 cool
      Face("#ffd23f", kDotEyes, kOpenMouth),       // 4 surprised
      Face("#ffd23f", kDotEyes, kSad),             // 5 sad
      Face("#ffd23f", kClosedEyes + kTear, kSad),  // 6 crying
      Face("#ff8a5c", kAngryEyes, kSad),           // 7 angry
      Face("#ffd23f", kDotEyes, kFlat),            // 8 unimpressed
      Face("#ffd23f", kClosedEyes, kSmile),        // 9 pleased
      Face("#b8e986", kDotEyes, kFlat),            // 10 queasy
      Face("#ffd23f", kWinkEyes, kGrin),           // 11 cheeky
      Svg("<path d='M48 84 L14 48 A18 18 0 0 1 48 24 A18 18 0 0 1 82 48 Z' fill='#e8304a'/>"),
      Svg("<path d='M48 6 L59 36 L91 37 L66 57 L75 88 L48 70 L21 88 L30 57 L5 37 L37 36 Z' "
          "fill='#ffc21a' stroke='#b07d00' stroke-width='3'/>"),
      Svg("<rect x='14' y='44' width='16' height='40' rx='4' fill='#3a7bd5'/>"
          "<path d='M34 84 L34 46 L48 14 Q58 12 58 24 L54 40 L78 40 Q86 42 84 52 L76 80 "
          "Q74 86 66 86 Z' fill='#ffd23f' stroke='#8a5a00' stroke-width='3'/>"),
      Svg("<path d='M24 14 L72 14 L70 40 Q66 60 48 62 Q30 60 26 40 Z' fill='#ffc21a' "
          "stroke='#b07d00' stroke-width='3'/><rect x='42' y='62' width='12' height='12' "
          "fill='#b07d00'/><rect x='30' y='74' width='36' height='10' rx='3' fill='#8a5a00'/>"),
  };
}

}  // namespace

void RegisterChatEmojiSprites() {
  // This is the first sprite the loop adds, so finding it means an earlier call has been here.
  if (engine::Sprites::Get("emoji/0")) return;
  std::vector<std::string> names;
  const std::vector<std::string> pictures = Pictures();
  for (int i = 0; i < kChatEmojiCount; ++i) {
    std::string name = "emoji/" + std::to_string(i);
    engine::Sprites::Add(engine::Sprite::FromSvg(name, pictures[static_cast<std::size_t>(i)]));
    names.push_back(std::move(name));
  }
  engine::Sprites::RegisterSet(kChatEmojiSet, std::move(names));
}

// The range isn't checked: 16 gives a text that ChatEmojiIndex then rejects.
std::string ChatEmojiText(int index) {
  return std::string(kOpen) + std::to_string(index) + ">";
}

std::optional<int> ChatEmojiIndex(const std::string& text) {
  const std::string open = kOpen;
  // Searching back from position 0 can match only at the start. The least length is 20: the
  // opening's 18, one digit and the closing bracket.
  if (text.rfind(open, 0) != 0 || text.size() < open.size() + 2 || text.back() != '>')
    return std::nullopt;
  const std::string digits = text.substr(open.size(), text.size() - open.size() - 1);
  // At most three digits keeps stoi well inside int.
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  for (char ch : digits)
    if (ch < '0' || ch > '9') return std::nullopt;
  // Refusing "07" leaves each index exactly one accepted text.
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
  const int index = std::stoi(digits);
  if (index >= kChatEmojiCount) return std::nullopt;
  return index;
}

}  // namespace varnel
