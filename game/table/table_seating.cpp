/*
 * Works out the seating of an online table with functions that keep no state, so equal input gives
 * equal seats on every device. HumansInSeatOrder puts the people in the master's order, and
 * BuildSeatList numbers them and appends the computer seats. CheckPlayersInfo judges the counts
 * and actor numbers of a message without building anything. The rest is arithmetic on seat numbers
 * 0 to 3, for screen places and partnerships.
 */
#include "game/table/table_seating.h"

#include <algorithm>
#include <set>

#include "game/core/player_names.h"
#include "game/table/constants.h"

namespace varnel {

namespace {

// A missing key and a value that is not text both give an empty string, which callers read as "not
// given".
std::string TextProperty(const platform::RoomValue& props, const char* key) {
  auto it = props.find(key);
  return it != props.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number stored as text or as a fraction counts as missing too and gives the fallback.
int IntProperty(const platform::RoomValue& props, const char* key, int fallback) {
  auto it = props.find(key);
  return it != props.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

}  // namespace

std::string SeatPlayerKey(const SeatIdentity& seat) {
  return seat.playFabId.empty() ? "actor" + std::to_string(seat.playerId) : seat.playFabId;
}

int SeatAvatarIndex(const SeatIdentity& seat, int avatarCount) {
  return ShownAvatarIndex(seat.avatarIndex, SeatPlayerKey(seat), avatarCount);
}

std::vector<SeatIdentity> BuildSeatList(const std::vector<platform::RoomPlayer>& humans,
                                        const std::vector<ComputerProfile>& computers) {
  std::vector<SeatIdentity> seats;
  int highest = 0;
  for (const platform::RoomPlayer& player : humans) {
    SeatIdentity seat;
    seat.seatId = static_cast<int>(seats.size());
    seat.playerId = player.actorNumber;
    const platform::RoomValue& props = player.customProperties;
    seat.name = TextProperty(props, "name");
    if (seat.name.empty()) seat.name = player.nickName;
    seat.avatarIndex = IntProperty(props, "avatarindex", 0);
    seat.playFabId = TextProperty(props, "playfabID");
    // Guests who never chose a name would all be "Player" with a "P": each gets a name of its
    // own, from its account (or its place in the room), the same on every device.
    if (IsUnnamedPlayer(seat.name)) seat.name = FallbackPlayerName(SeatPlayerKey(seat));
    seat.bet = IntProperty(props, "bet", kComputerSeatBet);
    highest = std::max(highest, player.actorNumber);
    seats.push_back(seat);
  }
  for (const ComputerProfile& profile : computers) {
    SeatIdentity seat;
    seat.seatId = static_cast<int>(seats.size());
    // With humans 1, 2 and 5 the computer in seat 3 gets 5 + 1 + (3 - 3) = 6, so no human's number
    // is used twice.
    seat.playerId = highest + 1 + (seat.seatId - static_cast<int>(humans.size()));
    seat.isComputer = true;
    seat.name = profile.name;
    seat.avatarIndex = profile.avatarIndex;
    seat.bet = kComputerSeatBet;
    seats.push_back(seat);
  }
  return seats;
}

std::vector<platform::RoomPlayer> HumansInSeatOrder(
    const std::vector<platform::RoomPlayer>& roomPlayers,
    const std::optional<std::vector<int>>& actorsInSeatOrder) {
  // No list and an empty list differ: an empty one seats no humans at all.
  if (!actorsInSeatOrder) return roomPlayers;
  std::vector<platform::RoomPlayer> humans;
  for (int actor : *actorsInSeatOrder) {
    auto it =
        std::find_if(roomPlayers.begin(), roomPlayers.end(),
                     [actor](const platform::RoomPlayer& p) { return p.actorNumber == actor; });
    if (it != roomPlayers.end()) {
      humans.push_back(*it);
    } else {
      // The placeholder keeps later seats and the computer ids from shifting: if actor 2 of 1, 2,
      // 3 has left, actor 3 stays in seat 2.
      platform::RoomPlayer gone;
      gone.actorNumber = actor;
      gone.isInactive = true;
      humans.push_back(gone);
    }
  }
  return humans;
}

std::optional<std::string> CheckPlayersInfo(std::size_t humans, const std::vector<int>& actors,
                                            std::size_t names, std::size_t avatars) {
  if (names != avatars) return "names and pictures do not match";
  if (humans + names != static_cast<std::size_t>(TOTAL_PLAYERS)) return "not four seats";
  // The set drops repeats, so 1, 2, 2 leaves two entries against three.
  if (std::set<int>(actors.begin(), actors.end()).size() != actors.size())
    return "a player seated twice";
  for (int actor : actors)
    if (actor <= 0) return "not an actor number";
  return std::nullopt;
}

// The remainder of a negative number is not positive in C++, hence the added TOTAL_PLAYERS: seat 0
// seen from seat 3 gives -3, then 1, the left.
int ScreenPlaceOfSeat(int seat, int localSeat) {
  return ((seat - localSeat) % TOTAL_PLAYERS + TOTAL_PLAYERS) % TOTAL_PLAYERS;
}

int SeatAtScreenPlace(int place, int localSeat) {
  return (localSeat + place) % TOTAL_PLAYERS;
}

int TeamIdOfSeat(int seat) {
  return seat % 2 == 0 ? 1 : 2;
}

std::vector<int> TeamOnePlayerIds(const std::vector<SeatIdentity>& seats) {
  std::vector<int> ids;
  for (const SeatIdentity& seat : seats)
    if (TeamIdOfSeat(seat.seatId) == 1) ids.push_back(seat.playerId);
  return ids;
}

// An id missing from the list lands in the other team, even one that sits at no seat.
int TeamIdFromTeamInfo(int playerId, int teamId, const std::vector<int>& playerIds) {
  if (std::find(playerIds.begin(), playerIds.end(), playerId) != playerIds.end()) return teamId;
  return teamId == 1 ? 2 : 1;
}

}  // namespace varnel
