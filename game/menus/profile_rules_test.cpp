#include "game/menus/profile_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel::profile {
namespace {

struct NameCase {
  const char* typed;
  const char* cleaned;
  std::optional<LKeys> online;   // with an avatar chosen
  std::optional<LKeys> offline;  // the skin without the backend
};

const std::optional<LKeys> kOk;
constexpr LKeys kShort = LKeys::PLAYERNAMEERROR;
constexpr LKeys kBad = LKeys::BADWORDINNAME;

TEST(ProfileRules, NamesAgainstTheRulesOnBothSkins) {
  const NameCase cases[] = {
      {"", "", kShort, kShort},
      {"     ", "", kShort, kShort},
      {"\t \n", "", kShort, kShort},
      {"Al", "Al", kShort, kShort},
      {"Ali", "Ali", kOk, kOk},
      {"  Ali  ", "Ali", kOk, kOk},
      {"  Anna   Lena  ", "Anna Lena", kOk, kOk},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", kOk, kOk},          // 20
      {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu", kShort, kShort},  // 21
      {"ab!", "ab", kShort, kShort},
      {"!?.abc", "abc", kOk, kOk},
      {"a-b", "ab", kShort, kShort},
      {"Zo\xC3\xAB", "Zo", kShort, kShort},  // the accented letter goes
      {"Ren\xC3\xA9"
       "e",
       "Rene", kOk, kOk},
      {"a1 b2!", "a1 b2", kOk, kOk},
      {"a - b", "a b", kOk, kOk},       // no double space is left
      {"-- Max --", "Max", kOk, kOk},   // nor one at an end
      {"!!! ???", "", kShort, kShort},  // nothing but punctuation
      {"\xE2\x98\xBA\xE2\x98\xBA\xE2\x98\xBA", "", kShort, kShort},
      {"big shit", "big shit", kBad, kOk},
      {"SHIT happens", "SHIT happens", kBad, kOk},
      {"shitake", "shitake", kOk, kOk},  // inside a longer word
      {"blow job", "blow job", kBad, kOk},
      {"blowjobber", "blowjobber", kOk, kOk},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string cleaned = CleanPlayerName(c.typed);
    EXPECT_EQ(cleaned, c.cleaned);
    EXPECT_EQ(GuestEntryError(cleaned, 3, GameMode::Online), c.online);
    EXPECT_EQ(GuestEntryError(cleaned, 3, GameMode::Offline), c.offline);
    EXPECT_EQ(UpdateEntryError(cleaned, 3), c.online);
  }
}

TEST(ProfileRules, TheAvatarComesBeforeTheNameWhereTheSkinAsksForOne) {
  // Without an avatar, the online skin names the avatar even for a name that is also wrong.
  EXPECT_EQ(GuestEntryError("Al", -1, GameMode::Online), LKeys::CHOOSESUITABLEAVATAR);
  EXPECT_EQ(GuestEntryError("big shit", -1, GameMode::Online), LKeys::CHOOSESUITABLEAVATAR);
  EXPECT_EQ(UpdateEntryError("Mirabel", -1), LKeys::CHOOSESUITABLEAVATAR);
  // The offline skin asks for no avatar.
  EXPECT_EQ(GuestEntryError("Mirabel", -1, GameMode::Offline), std::nullopt);
  EXPECT_EQ(GuestEntryError("Al", -1, GameMode::Offline), LKeys::PLAYERNAMEERROR);
  // The name's own order: the length before the word list.
  EXPECT_EQ(NameError("ass", GameMode::Online), LKeys::BADWORDINNAME);
  EXPECT_EQ(NameError("as", GameMode::Online), LKeys::PLAYERNAMEERROR);
}

}  // namespace
}  // namespace varnel::profile
