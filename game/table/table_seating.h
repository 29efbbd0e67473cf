#pragma once
// Who sits where at an online table, worked out the same way on every device: the human seats
// first, in the order the master seated them, then the computer seats with their given ids;
// the partnerships; and the screen place of each seat as this device shows it.
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/room_client.h"

namespace varnel {

// One seat as the set-up decides it, before it becomes a VarnelPlayer with widgets.
struct SeatIdentity {
  int seatId = 0;
  // A human seat's actor number, or the id given to a computer seat.
  int playerId = 0;
  bool isComputer = false;
  std::string name;
  int avatarIndex = 0;
  std::string playFabId;
  int bet = 500;

  friend bool operator==(const SeatIdentity&, const SeatIdentity&) = default;
};

// A computer seat's profile: the name and avatar the master drew for it.
struct ComputerProfile {
  std::string name;
  int avatarIndex = 0;
};

// The stake of a computer seat, and of a human seat whose player property says nothing.
inline constexpr int kComputerSeatBet = 500;

// The id that stands for a seat's player alike on every device: the account id, or the actor
// number for a player without one.
std::string SeatPlayerKey(const SeatIdentity& seat);
// The picture a seat shows out of `avatarCount`: its own index, or for a player who chose none
// a stand-in picked from SeatPlayerKey, so that guests are told apart by face too.
int SeatAvatarIndex(const SeatIdentity& seat, int avatarCount);

// The seat list: one human seat per player, in the order given, then one computer seat per
// profile. A computer seat's id is the highest actor number among the humans plus 1, 2, ...
std::vector<SeatIdentity> BuildSeatList(const std::vector<platform::RoomPlayer>& humans,
                                        const std::vector<ComputerProfile>& computers);

// The human players in the master's seat order. With the master's list of actor numbers the
// order is the list's, and a player who has left the room since keeps his seat (with no
// profile); without one it is the room's player list.
std::vector<platform::RoomPlayer> HumansInSeatOrder(
    const std::vector<platform::RoomPlayer>& roomPlayers,
    const std::optional<std::vector<int>>& actorsInSeatOrder);

// Why a players-info message cannot seat this table, or none when it can: four seats in all,
// no actor twice, and one avatar per computer name.
std::optional<std::string> CheckPlayersInfo(std::size_t humans, const std::vector<int>& actors,
                                            std::size_t names, std::size_t avatars);

// The screen place of a seat on the device whose own seat is `localSeat`: 0 bottom, 1 left,
// 2 top, 3 right.
int ScreenPlaceOfSeat(int seat, int localSeat);
// The seat shown at a screen place.
int SeatAtScreenPlace(int place, int localSeat);

// Partnership ids by seat: 1 for seats 0 and 2, 2 for seats 1 and 3.
int TeamIdOfSeat(int seat);
// The player ids of team 1's seats, in seat order.
std::vector<int> TeamOnePlayerIds(const std::vector<SeatIdentity>& seats);
// The team of a seat as a received team message gives it: `teamId` for the listed players, the
// other team for the rest.
int TeamIdFromTeamInfo(int playerId, int teamId, const std::vector<int>& playerIds);

}  // namespace varnel
