#pragma once
// The menu extras' texts and launch rules as plain functions: the three share texts with their
// subject line, and whether the rate-us question or the cross-promotion window is due.
#include <string>

namespace varnel {

// "{player} wants to play {game} with you": the subject line of every share.
std::string ShareSubjectText(const std::string& playerName, const std::string& gameTitle);
// The recommendation of the game.
std::string ShareTheGameText(const std::string& gameTitle, const std::string& links);
// The invitation to a private table by its room code, sent from the table.
std::string ShareRoomCodeText(const std::string& gameTitle, const std::string& links,
                              const std::string& code, const std::string& playerName);
// The invitation of the menu scene for the joined room: a private room's name shares only its
// four digits, the code a friend types in.
std::string SharePrivateRoomCodeText(const std::string& gameTitle, const std::string& links,
                                     const std::string& roomName);
// The code a friend enters for a room: the four digits of a private room's name, else the name.
std::string RoomCodeOfRoomName(const std::string& roomName);

struct RateUsFacts {
  int launchCount = 0;
  bool reachable = false;
  bool redirectShowing = false;
  bool didRate = false;
  bool shownThisRun = false;
};
// Every fifth launch from the fifth, with a network, no redirect dialog, never after a rating
// and once per run.
bool RateUsDue(const RateUsFacts& facts);

struct CrossPromotionFacts {
  int launchCount = 0;
  bool reachable = false;
  bool windowOpen = false;
  bool shownThisRun = false;
};
// Every seventh launch, with a network, no window open, once per run.
bool CrossPromotionDue(const CrossPromotionFacts& facts);

}  // namespace varnel
