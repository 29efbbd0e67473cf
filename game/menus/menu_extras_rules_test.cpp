/*
 * Pins the share texts character for character and checks the launch rules in two ways: a sweep
 * over launch counts with nothing in the way, then a due launch with one blocking fact at a time.
 */
#include "game/menus/menu_extras_rules.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

TEST(MenuExtrasRules, ShareTextsAreExact) {
  EXPECT_EQ(ShareSubjectText("Ann", "Varnel"), "Ann wants to play Varnel with you");
  EXPECT_EQ(
      ShareTheGameText("Varnel", "LINKS"),
      "Hi there,\nI want to play Varnel with you! \n Please download and install the game.\nLINKS"
      "\n\nThanks.");
  const std::string room = ShareRoomCodeText("Varnel", "LINKS", "4821", "Ann");
  EXPECT_EQ(room,
            "Hi there,\n I want to play Varnel with you!\n\n Please download and install the "
            "game.\n LINKS \n\n"
            " After installing the game, tap on 'Play with Friends' button, tap on 'Join' button "
            "in the dialog"
            " and enter this Room code: 4821 and tap on the Join button.\n\n Thanks,\nAnn");
  // Empty links still leave both line breaks, hence the blank line before "After"; the prefixed
  // room name goes in and only its digits come out.
  EXPECT_EQ(
      SharePrivateRoomCodeText("Varnel", "", "DunloRoom_0457"),
      "Hi there,\nI want to play Varnel with you!\n Please download and install the game.\n\nAfter"
      " installing the game, tap on Play with Friends button and tap Join button and enter this "
      "Room"
      " code: 0457\n\nThanks.");
}

TEST(MenuExtrasRules, RoomCodeIsTheFourDigitsOfAPrivateRoom) {
  EXPECT_EQ(RoomCodeOfRoomName("DunloRoom_0457"), "0457");
  // A fifth digit means it is no private room's name, so nothing is cut off.
  EXPECT_EQ(RoomCodeOfRoomName("DunloRoom_04571"), "DunloRoom_04571");
  EXPECT_EQ(RoomCodeOfRoomName("4821"), "4821");
  EXPECT_EQ(RoomCodeOfRoomName(""), "");
}

TEST(MenuExtrasRules, RateUsOnEveryFifthLaunch) {
  // The sweep starts at 0, which is divisible by 5 yet must not be due; a failure prints the
  // launch count.
  for (int launch = 0; launch <= 40; ++launch) {
    RateUsFacts facts;
    facts.launchCount = launch;
    facts.reachable = true;
    EXPECT_EQ(RateUsDue(facts), launch >= 5 && launch % 5 == 0) << launch;
  }
  // Launch 10 with a network is due, so each change below is alone responsible for the false
  // result.
  const auto due = [](auto change) {
    RateUsFacts facts;
    facts.launchCount = 10;
    facts.reachable = true;
    change(facts);
    return RateUsDue(facts);
  };
  EXPECT_FALSE(due([](RateUsFacts& f) { f.reachable = false; }));
  EXPECT_FALSE(due([](RateUsFacts& f) { f.redirectShowing = true; }));
  EXPECT_FALSE(due([](RateUsFacts& f) { f.didRate = true; }));
  EXPECT_FALSE(due([](RateUsFacts& f) { f.shownThisRun = true; }));
}

TEST(MenuExtrasRules, CrossPromotionOnEverySeventhLaunch) {
  for (int launch = 0; launch <= 50; ++launch) {
    CrossPromotionFacts facts;
    facts.launchCount = launch;
    facts.reachable = true;
    EXPECT_EQ(CrossPromotionDue(facts), launch >= 7 && launch % 7 == 0) << launch;
  }
  CrossPromotionFacts open;
  // 35 is a multiple of 7, so only a flag can refuse; windowOpen is cleared before shownThisRun is
  // set, to test each flag alone.
  open.launchCount = 35;
  open.reachable = true;
  open.windowOpen = true;
  EXPECT_FALSE(CrossPromotionDue(open));
  open.windowOpen = false;
  open.shownThisRun = true;
  EXPECT_FALSE(CrossPromotionDue(open));
}

}  // namespace
}  // namespace varnel
