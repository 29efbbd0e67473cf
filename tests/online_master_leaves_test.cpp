// The first master goes in the middle of a game, in each of the round's stages: for good (it
// leaves the room) or with its place kept (it drops the connection, and the room removes it 60 s
// later). Another device takes the master's role and the game reaches its end; the three devices
// still at the table record the same game, card by card.
#include <ostream>

#include "tests/online_presence_fixture.h"

namespace varnel::testing {
namespace {

struct MasterGoes {
  const char* state;  // the round state and its entry, as the control's `at` takes it
  const char* how;    // `leave` or `drop`
};

void PrintTo(const MasterGoes& c, std::ostream* out) { *out << "at " << c.state << " " << c.how; }

class OnlineMasterGoes : public OnlinePresenceFixture,
                         public ::testing::WithParamInterface<MasterGoes> {};

TEST_P(OnlineMasterGoes, ANewMasterTakesOverAndTheOthersFinishTheGameAlike) {
  const MasterGoes& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(
      FourDevices({{std::string("at ") + c.state + " " + c.how}}));
  ExpectGameAlike({1, 2, 3});
  // The lowest actor still at the table is master now, and every device knows it.
  for (int i = 1; i < 4; ++i) {
    const std::vector<std::string> masters = Device(i).Lines("master");
    ASSERT_FALSE(masters.empty()) << "device " << i << "\n" << Device(i).Output();
    EXPECT_EQ(masters.front(), "master 2") << "device " << i;
  }
  EXPECT_TRUE(Device(1).WaitFor(" recovery new master", 1)) << Device(1).Output();
  // The old master's seat was left: for good at once, or at the end of the room's wait.
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(Device(i).WaitFor(" seat-left 0 ", 1)) << "device " << i << "\n"
                                                       << Device(i).Output();
  EXPECT_EQ(Device(0).Lines("game-recorded").size(), 0u);
}

std::string CaseName(const ::testing::TestParamInfo<MasterGoes>& info) {
  std::string state = info.param.state;
  for (char& ch : state)
    if (ch == '#') ch = '_';
  return std::string(info.param.how) + "_in_state_" + state;
}

INSTANTIATE_TEST_SUITE_P(
    EachStage, OnlineMasterGoes,
    ::testing::Values(MasterGoes{"1#1", "leave"}, MasterGoes{"1#1", "drop"},
                      MasterGoes{"2#1", "leave"}, MasterGoes{"2#1", "drop"},
                      MasterGoes{"5#1", "leave"}, MasterGoes{"5#1", "drop"},
                      MasterGoes{"8#3", "leave"}, MasterGoes{"8#3", "drop"},
                      MasterGoes{"10#2", "leave"}, MasterGoes{"10#2", "drop"},
                      MasterGoes{"14#1", "leave"}, MasterGoes{"14#1", "drop"}),
    CaseName);

}  // namespace
}  // namespace varnel::testing
