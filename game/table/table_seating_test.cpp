#include "game/table/table_seating.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/table/constants.h"

namespace varnel {
namespace {

platform::RoomPlayer Human(int actor, const std::string& name) {
  platform::RoomPlayer p;
  p.actorNumber = actor;
  p.customProperties = {
      {"name", name}, {"avatarindex", actor + 10}, {"playfabID", "id" + name}, {"bet", 1000}};
  return p;
}

// What one device builds: the master from the room's list and its computer draws, any other
// device from the room's list and the master's message.
std::vector<SeatIdentity> MasterSeats(const std::vector<platform::RoomPlayer>& room,
                                      const std::vector<ComputerProfile>& computers) {
  return BuildSeatList(room, computers);
}

std::vector<SeatIdentity> ReceiverSeats(const std::vector<platform::RoomPlayer>& roomNow,
                                        const std::vector<SeatIdentity>& master) {
  std::vector<int> actors;
  std::vector<ComputerProfile> computers;
  for (const auto& s : master) {
    if (s.isComputer) {
      computers.push_back({s.name, s.avatarIndex});
    } else {
      actors.push_back(s.playerId);
    }
  }
  return BuildSeatList(HumansInSeatOrder(roomNow, actors), computers);
}

const std::vector<ComputerProfile> kComputers = {{"Ada", 3}, {"Bo", 4}, {"Cy", 5}};

TEST(TableSeating, EveryDeviceSeatsTheSameTableAndSeesItselfAtTheBottom) {
  // Actor numbers with a gap (a player who came and went before the table was seated).
  const std::vector<platform::RoomPlayer> everyone = {Human(1, "Ann"), Human(2, "Ben"),
                                                      Human(4, "Cat"), Human(5, "Dan")};
  for (int humans = 2; humans <= 4; ++humans) {
    const std::vector<platform::RoomPlayer> room(everyone.begin(), everyone.begin() + humans);
    const std::vector<ComputerProfile> computers(kComputers.begin(),
                                                 kComputers.begin() + (4 - humans));
    const auto master = MasterSeats(room, computers);
    ASSERT_EQ(master.size(), 4u);
    const int highest = room.back().actorNumber;
    for (int seat = 0; seat < 4; ++seat) {
      SCOPED_TRACE("humans " + std::to_string(humans) + " seat " + std::to_string(seat));
      const SeatIdentity& s = master[static_cast<std::size_t>(seat)];
      EXPECT_EQ(s.seatId, seat);
      EXPECT_EQ(s.isComputer, seat >= humans);
      if (seat < humans) {
        EXPECT_EQ(s.playerId, room[static_cast<std::size_t>(seat)].actorNumber);
        EXPECT_EQ(s.name, room[static_cast<std::size_t>(seat)].customProperties["name"]);
        EXPECT_EQ(s.bet, 1000);
      } else {
        EXPECT_EQ(s.playerId, highest + 1 + (seat - humans));
        EXPECT_EQ(s.bet, kComputerSeatBet);
      }
      EXPECT_EQ(TeamIdOfSeat(seat), seat % 2 == 0 ? 1 : 2);
      EXPECT_EQ(PartnerSeat(seat), (seat + 2) % 4);
      // Each human's device builds the same list from the master's message.
      if (seat < humans) {
        EXPECT_EQ(ReceiverSeats(room, master), master);
      }
      // The local seat is at the bottom; the others go round: left, top, right.
      for (int other = 0; other < 4; ++other) {
        EXPECT_EQ(ScreenPlaceOfSeat(other, seat), (other - seat + 4) % 4);
        EXPECT_EQ(SeatAtScreenPlace(ScreenPlaceOfSeat(other, seat), seat), other);
      }
      EXPECT_EQ(ScreenPlaceOfSeat(seat, seat), 0);
    }
  }
  // The local player at seat 2 sees seat 3 on the left, seat 0 on top and seat 1 on the right.
  EXPECT_EQ(ScreenPlaceOfSeat(3, 2), 1);
  EXPECT_EQ(ScreenPlaceOfSeat(0, 2), 2);
  EXPECT_EQ(ScreenPlaceOfSeat(1, 2), 3);
}

TEST(TableSeating, GuestsWithoutANameAreToldApartAlikeOnEveryDevice) {
  // Four guests of a table: two still "Player", one with no name, one named.
  std::vector<platform::RoomPlayer> room = {Human(1, "Player"), Human(2, "Player"), Human(3, ""),
                                            Human(4, "Dan")};
  room[0].customProperties["playfabID"] = "6C1F0E2B9A7D4C11";
  room[1].customProperties["playfabID"] = "0B95D3A4E8F2C7A0";
  room[2].customProperties.erase("playfabID");  // nothing but its place in the room
  const auto master = MasterSeats(room, {});
  const auto other = ReceiverSeats(room, master);
  std::set<std::string> names;
  for (std::size_t seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE("seat " + std::to_string(seat));
    names.insert(master[seat].name);
    EXPECT_EQ(other[seat].name, master[seat].name);
    if (seat < 3) {
      EXPECT_EQ(master[seat].name.rfind("Player_", 0), 0u) << master[seat].name;
      const int number = std::stoi(master[seat].name.substr(7));
      EXPECT_GE(number, 100);
      EXPECT_LE(number, 998);
    }
  }
  EXPECT_EQ(names.size(), 4u) << "two guests share a name";
  EXPECT_EQ(master[3].name, "Dan");
  // The same players seated again (a rebuild, the next match) keep their names.
  EXPECT_EQ(MasterSeats(room, {}), master);
}

TEST(TableSeating, GuestsWithoutAPictureShowAStandInThatEveryDevicePicksAlike) {
  constexpr int kPictures = 12;
  std::vector<platform::RoomPlayer> room = {Human(1, "Player"), Human(2, "Player"), Human(3, "Cat")};
  room[0].customProperties["playfabID"] = "6C1F0E2B9A7D4C11";
  room[1].customProperties.erase("playfabID");  // nothing but its place in the room
  room[0].customProperties["avatarindex"] = -1;  // never chose one
  room[1].customProperties["avatarindex"] = -1;
  room[2].customProperties["avatarindex"] = 5;
  const auto master = MasterSeats(room, {kComputers[0]});
  const auto other = ReceiverSeats(room, master);
  for (std::size_t seat = 0; seat < master.size(); ++seat) {
    SCOPED_TRACE("seat " + std::to_string(seat));
    const int shown = SeatAvatarIndex(master[seat], kPictures);
    EXPECT_GE(shown, 0);
    EXPECT_LT(shown, kPictures);
    EXPECT_EQ(SeatAvatarIndex(other[seat], kPictures), shown);
  }
  EXPECT_EQ(SeatAvatarIndex(master[2], kPictures), 5);
  EXPECT_EQ(SeatAvatarIndex(master[3], kPictures), kComputers[0].avatarIndex);
  // A picture this skin does not have gets a stand-in too.
  SeatIdentity beyond = master[2];
  beyond.avatarIndex = kPictures;
  EXPECT_LT(SeatAvatarIndex(beyond, kPictures), kPictures);
  // The stand-in follows the player, not the place he sits in.
  const auto swapped = MasterSeats({room[1], room[0], room[2]}, {kComputers[0]});
  EXPECT_EQ(SeatAvatarIndex(swapped[1], kPictures), SeatAvatarIndex(master[0], kPictures));
  EXPECT_EQ(SeatAvatarIndex(master[0], 0), -1);
}

TEST(TableSeating, APlayerLeavingBeforeTheMessageArrivesShiftsNoSeat) {
  const std::vector<platform::RoomPlayer> room = {Human(1, "Ann"), Human(2, "Ben"),
                                                  Human(3, "Cat")};
  const auto master = MasterSeats(room, {kComputers[0]});
  // Ben leaves between the master's seating and Cat's receipt of the message.
  const std::vector<platform::RoomPlayer> roomAtCat = {room[0], room[2]};
  const auto atCat = ReceiverSeats(roomAtCat, master);
  ASSERT_EQ(atCat.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(atCat[i].seatId, master[i].seatId) << i;
    EXPECT_EQ(atCat[i].playerId, master[i].playerId) << i;
    EXPECT_EQ(atCat[i].isComputer, master[i].isComputer) << i;
  }
  // Built from the room's list alone, Cat would have taken Ben's seat and the computer seat's
  // id would have dropped to 4: the fault the master's seat order mends.
  const auto fromList = BuildSeatList(HumansInSeatOrder(roomAtCat, std::nullopt), {kComputers[0]});
  EXPECT_NE(fromList[1].playerId, master[1].playerId);
  // Without the master's order a peer still seats from the room's list.
  EXPECT_EQ(BuildSeatList(HumansInSeatOrder(room, std::nullopt), {kComputers[0]}), master);
}

TEST(TableSeating, PlayersInfoThatCannotSeatATableIsRefused) {
  struct Case {
    std::size_t humans;
    std::vector<int> actors;
    std::size_t names, avatars;
    bool ok;
  };
  const Case cases[] = {
      {2, {1, 2}, 2, 2, true},           {4, {1, 2, 3, 4}, 0, 0, true}, {2, {1, 2}, 2, 1, false},
      {2, {1, 2}, 1, 1, false},          {3, {1, 2, 2}, 1, 1, false},   {2, {0, 2}, 2, 2, false},
      {5, {1, 2, 3, 4, 5}, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!CheckPlayersInfo(c.humans, c.actors, c.names, c.avatars).has_value(), c.ok)
        << c.humans << " humans, " << c.names << " names, " << c.avatars << " avatars";
  }
}

TEST(TableSeating, ATeamMessageGivesEverySeatItsPartnership) {
  const auto seats =
      MasterSeats({Human(1, "Ann"), Human(2, "Ben")}, {kComputers[0], kComputers[1]});
  const std::vector<int> teamOne = TeamOnePlayerIds(seats);
  EXPECT_EQ(teamOne, (std::vector<int>{1, 3}));
  for (const SeatIdentity& s : seats)
    EXPECT_EQ(TeamIdFromTeamInfo(s.playerId, 1, teamOne), TeamIdOfSeat(s.seatId)) << s.seatId;
}

}  // namespace
}  // namespace varnel
