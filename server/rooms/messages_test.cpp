#include "server/rooms/messages.h"

#include <gtest/gtest.h>

namespace server::rooms::msg {
namespace {

// What one side builds, the other reads back the same, through the frame codec.
template <typename T, typename Parse>
void RoundTrip(const T& sent, Parse parse) {
  auto frame = DecodeFrame(EncodeFrame(Build(sent)));
  ASSERT_TRUE(frame);
  EXPECT_EQ(parse(*frame), sent);
}

TEST(RoomMessages, WhatOneSideBuildsTheOtherReadsBack) {
  RoomRecord room{"DunloRoom_0042", false,  true, 4,    {{"GameMode", "3"}},
                  {"PrivateMode"},  600000, 1000, false};
  Joined joined{
      room,   2,
      "00ff", {{1, "Ann", "u1", true, {{"bet", 500}}}, {2, "Bo", "u2", false, Json::object()}},
      1,      true,
      17};
  auto parsed = ParseJoined(*DecodeFrame(EncodeFrame(Build(joined))));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, joined);
  RoundTrip(RelayedCall{7, "discardCardRPC", {3, "x", Json::array({1, 2})}, 4, true},
            ParseRelayedCall);
  RoundTrip(RelayedEvent{17, true, 3, true}, ParseRelayedEvent);
  RoundTrip(RelayedEvent{255, Json::object(), 1, false}, ParseRelayedEvent);

  // The create request carries the same room settings the join answer gives back.
  Json create = *DecodeFrame(EncodeFrame(CreateRequest(room.name, room, {{"name", "Ann"}})));
  RoomRecord options = ParseRoom(create["o"]);
  options.name = create["r"];
  EXPECT_EQ(options, room);
  EXPECT_EQ(create["pp"]["name"], "Ann");
  EXPECT_EQ(CallRequest(1, "m", 1, 5)["a"], Json::array());  // arguments are a list
  EXPECT_EQ(EventRequest(17, true, 2, true)["rcv"], 2);
}

TEST(RoomMessages, ParsersTakeDefaultsForMissingOrMistypedFields) {
  EXPECT_FALSE(ParseJoined({{"t", "joined"}}));
  PlayerRecord p = ParsePlayer({{"a", "one"}, {"n", 5}, {"p", "not a map"}});
  EXPECT_EQ(p.actor, -1);
  EXPECT_EQ(p.nick, "");
  EXPECT_TRUE(p.props.is_object());
  RelayedCall call = ParseRelayedCall({{"v", std::int64_t{1} << 40}, {"a", "x"}, {"s", -3}});
  EXPECT_EQ(call.view, 0);  // beyond 32 bits: as good as absent
  EXPECT_TRUE(call.args.is_array());
  EXPECT_EQ(call.sender, -3);
}

}  // namespace
}  // namespace server::rooms::msg
