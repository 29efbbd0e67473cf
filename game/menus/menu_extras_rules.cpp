/*
 * Builds the share messages by plain concatenation and decides from a snapshot of facts whether a
 * launch prompt is due; nothing here remembers anything, so the caller has to set didRate and
 * shownThisRun itself.
 */
#include "game/menus/menu_extras_rules.h"

#include "game/services/private_game_invite.h"

namespace varnel {

std::string ShareSubjectText(const std::string& playerName, const std::string& gameTitle) {
  return playerName + " wants to play " + gameTitle + " with you";
}

std::string ShareTheGameText(const std::string& gameTitle, const std::string& links) {
  // The spaces around the line breaks differ between the share texts, and the tests compare them
  // exactly, so a tidied space breaks them.
  return "Hi there,\nI want to play " + gameTitle +
         " with you! \n Please download and install the game.\n" + links + "\n\nThanks.";
}

std::string ShareRoomCodeText(const std::string& gameTitle, const std::string& links,
                              const std::string& code, const std::string& playerName) {
  return "Hi there,\n I want to play " + gameTitle +
         " with you!\n\n Please download and install the game.\n " + links +
         " \n\n After installing the game, tap on 'Play with Friends' button, tap on 'Join' button "
         "in the "
         "dialog and enter this Room code: " +
         code + " and tap on the Join button.\n\n Thanks,\n" + playerName;
}

std::string RoomCodeOfRoomName(const std::string& roomName) {
  // The prefix is dropped by its length; a name that fails the check, an empty one included, comes
  // back whole.
  if (IsPrivateRoomName(roomName)) return roomName.substr(std::string(kPrivateRoomPrefix).size());
  return roomName;
}

std::string SharePrivateRoomCodeText(const std::string& gameTitle, const std::string& links,
                                     const std::string& roomName) {
  return "Hi there,\nI want to play " + gameTitle +
         " with you!\n Please download and install the game.\n" + links +
         "\nAfter installing the game, tap on Play with Friends button and tap Join button and "
         "enter this "
         "Room code: " +
         RoomCodeOfRoomName(roomName) + "\n\nThanks.";
}

bool RateUsDue(const RateUsFacts& facts) {
  // The lower bound keeps out launch 0, since 0 % 5 is 0; the first launch that passes is 5.
  return facts.launchCount >= 2 && facts.launchCount % 5 == 0 && facts.reachable &&
         !facts.redirectShowing && !facts.didRate && !facts.shownThisRun;
}

bool CrossPromotionDue(const CrossPromotionFacts& facts) {
  // Launch 35 satisfies both this rule and the fifth-launch one, and neither function looks at the
  // other's facts.
  return facts.launchCount >= 2 && facts.launchCount % 7 == 0 && facts.reachable &&
         !facts.windowOpen && !facts.shownThisRun;
}

}  // namespace varnel
