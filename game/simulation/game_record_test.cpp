/*
 * Plays seeded games with the rules source and uses their records to test the JSON text, the
 * parser and the record checker. PlayRulesGame supplies a sound record; the tests then damage its
 * text or a copy of its fields and expect a refusal or a named problem, which HasProblem looks up.
 * The recorder itself is driven by hand, step by step, so that wrong orders can be tried. Small
 * hands and tricks written as card texts, such as "1:r9" for seat 1 playing the red 9, pin the
 * follow and winner rules separately from any whole game.
 */
#include "game/simulation/game_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/simulation/game_record_check.h"
#include "game/simulation/rules_game_source.h"
#include "game/table/card_test_helpers.h"

namespace varnel {
namespace {

using testing::C;
using testing::Cards;
using testing::Table;

GameRecord PlayRulesGame(std::uint64_t seed) {
  RulesGameSource source;
  // The seed goes to both the recorder and the source: the record must carry the very seed the
  // game was played from, or replaying from record.seed would give another game.
  GameRecorder recorder(0, seed);
  source.PlayGame(seed, recorder);
  return recorder.TakeRecord();
}

::testing::AssertionResult HasProblem(const GameRecord& record, const std::string& fragment) {
  auto problems = CheckGameRecord(record);
  // One damaged field can upset several checks, so a single problem containing the fragment is
  // enough. Other problems beside it do not fail the test.
  for (const std::string& problem : problems) {
    if (problem.find(fragment) != std::string::npos) return ::testing::AssertionSuccess();
  }
  // On a miss the failure lists what the checker did report, which shows whether the wording
  // changed or the fault went unnoticed.
  auto failure = ::testing::AssertionFailure() << "no problem mentions \"" << fragment << "\":";
  for (const std::string& problem : problems) failure << "\n  " << problem;
  return failure;
}

TEST(GameRecord, SeededRulesGamesAreSoundAndSurviveTheirJsonBytes) {
  for (std::uint64_t k = 0; k < 20; ++k) {
    GameRecord record = PlayRulesGame(GameSeed(7, k));
    // An unfinished game stops the test here with the recorder's error, before the checks below
    // can bury the cause.
    ASSERT_TRUE(record.finished) << record.error;
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(CheckGameRecord(record).empty())
        << "seed " << record.seed << ": " << CheckGameRecord(record).front();
    std::string line = GameRecordToJson(record);
    // A record has to fit on one line, so no line break may appear in its text.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    auto parsed = ParseGameRecord(line);
    ASSERT_TRUE(parsed);
    // Writing the parsed record again and comparing the text covers the written fields at once,
    // without comparing them one by one.
    EXPECT_EQ(GameRecordToJson(*parsed), line);
    // Replays from the seed stored in the record. A source that kept state between games, or drew
    // from a shared random stream, would give a different text here.
    EXPECT_EQ(GameRecordToJson(PlayRulesGame(record.seed)), line) << "the same seed, another game";
  }
}

TEST(GameRecord, GameSeedIsSplitMix64FromTheBaseSeed) {
  // The first outputs of SplitMix64 started from 1, as docs/game-record.md gives them.
  EXPECT_EQ(GameSeed(1, 0), 0x910a2dec89025cc1ULL);
  // Index 1 is the second output of the same stream, here in decimal, so the index selects a
  // position in the stream begun by the base seed.
  EXPECT_EQ(GameSeed(1, 1), 13757245211066428519ULL);
  EXPECT_NE(GameSeed(1, 0), GameSeed(2, 0));
}

TEST(GameRecord, ParseRefusesWhatIsNotARecord) {
  std::string good = GameRecordToJson(PlayRulesGame(3));
  // Changes only the first occurrence. The fragment must exist in the good text: find would
  // otherwise return npos and replace would throw std::out_of_range.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The list's type is deduced from its elements, so they must all be std::string; a bare literal
  // among them would not compile. The edits cover broken JSON, a wrong top-level type, a cut text,
  // a negative seed, a card b4, an opener that is a string, longer trump and winner names, and an
  // extra empty hand.
  for (const std::string& text : {
           std::string("not json"),
           std::string("[]"),
           good.substr(0, good.size() / 2),
           replaced("\"seed\":", "\"seed\":-"),
           replaced("\"b5\"", "\"b4\""),
           replaced("\"opener\":", "\"opener\":\"x\",\"o\":"),
           replaced("\"trump\":\"", "\"trump\":\"q"),
           replaced("\"winner\":\"", "\"winner\":\"x"),
           replaced("\"hands\":[[", "\"hands\":[[],["),
       }) {
    EXPECT_FALSE(ParseGameRecord(text)) << text.substr(0, 120);
  }
}

TEST(GameRecorder, StepsOutOfOrderAreKeptOutAndNamed) {
  // Three recorders are used because an error left by one wrong step would blur what the next step
  // reports.
  GameRecorder early(0, 1);
  early.OnCardPlayed(0, C("r9"));
  EXPECT_TRUE(early.record().rounds.empty());
  EXPECT_NE(early.record().error.find("before any deal"), std::string::npos);

  GameRecorder noTrick(0, 1);
  noTrick.OnDeal(IdentityDeckOrder(), {}, {});
  // The deal opens a round but no card has been played, so there is no trick for this winner to
  // close.
  noTrick.OnTrickWon(2);
  EXPECT_NE(noTrick.record().error.find("no trick"), std::string::npos);

  GameRecorder after(0, 1);
  after.OnDeal(IdentityDeckOrder(), {}, {});
  after.OnRoundScored({60, 60}, {60, 60});
  after.OnGameEnd({60, 60}, MatchWinner::None);
  after.OnBid(1, 70);
  // The late bid must be named in the error and also kept out of the round, which the deal created
  // and which is still the last one.
  EXPECT_TRUE(after.record().rounds.back().bids.empty());
  EXPECT_NE(after.record().error.find("after the game end"), std::string::npos);
}

TEST(GameRecorder, CardsFillTricksUntilEachWinner) {
  GameRecorder recorder(0, 1);
  recorder.OnDeal(IdentityDeckOrder(), {}, {});
  for (const PlayedCard& played : Table("1:r9 2:r12 3:r5 0:r6")) {
    recorder.OnCardPlayed(played.seat, played.card);
  }
  // The winner closes the trick, so the next card starts a second one. That trick has no winner
  // yet and must read kNoSeat, not a real seat such as 0.
  recorder.OnTrickWon(2);
  recorder.OnCardPlayed(2, C("b5"));
  const auto& tricks = recorder.record().rounds.back().tricks;
  ASSERT_EQ(tricks.size(), 2u);
  EXPECT_EQ(tricks[0].cards, Table("1:r9 2:r12 3:r5 0:r6"));
  EXPECT_EQ(tricks[0].winner, 2);
  EXPECT_EQ(tricks[1].winner, kNoSeat);
  EXPECT_TRUE(recorder.record().error.empty());
}

TEST(RecordCheck, FollowRules) {
  struct Case {
    const char* hand;
    const char* led;  // "" for a lead
    char trump;
    const char* card;
    bool legal;
  };
  const Case cases[] = {
      {"r9 b5 g7", "", 'r', "b5", true},
      {"r9 b5 z20", "r12", 'b', "z20", true},  // the Dunlo card always
      {"r9 b5", "r12", 'b', "b5", false},      // the led colour is held
      {"g7 b5", "r12", 'b', "g7", true},       // without it, anything
      {"g7 b5", "z20", 'b', "g7", false},      // a Dunlo lead calls for trump
      {"g7 y5", "z20", 'b', "g7", true},       // ... and frees a hand without one
      {"g7 z20", "b12", 'b', "g7", false},     // trump led, no trump, the Dunlo card held
      {"g7 z20", "r12", 'b', "g7", true},      // the same with a plain colour led
  };
  for (const Case& c : cases) {
    std::optional<CardName> led;
    if (*c.led) led = C(c.led);
    EXPECT_EQ(IsLegalRecordedPlay(Cards(c.hand), led, c.trump, C(c.card)), c.legal)
        << c.hand << " led " << c.led << " trump " << c.trump << " plays " << c.card;
  }
}

TEST(RecordCheck, TrickWinners) {
  // The Dunlo card z20 beats even the 14 of trump. In the next two tricks the trump b13 beats the
  // led r14, and then, with no trump played, r12 wins because g14 and y13 are not of the led
  // colour.
  EXPECT_EQ(RecordedTrickWinner(Table("0:b14 1:b13 2:z20 3:b5"), 'b'), 2);
  EXPECT_EQ(RecordedTrickWinner(Table("0:r14 1:b6 2:b13 3:r5"), 'b'), 2);
  EXPECT_EQ(RecordedTrickWinner(Table("0:r9 1:g14 2:r12 3:y13"), 'b'), 2);
  EXPECT_EQ(RecordedTrickWinner({}, 'b'), kNoSeat);
}

// Swaps two of one seat's plays so that it lays another colour while holding the led one.
bool MakeRevoke(GameRecord& record) {
  RoundRecord& round = record.rounds.front();
  for (std::size_t t = 0; t < round.tricks.size(); ++t) {
    // Starts at 1 because the card at 0 is the lead, which has no colour to follow.
    for (std::size_t k = 1; k < TOTAL_PLAYERS; ++k) {
      PlayedCard& played = round.tricks[t].cards[k];
      char led = round.tricks[t].cards[0].card.Letter();
      // Only a play that followed the led colour can become a revoke, and a Dunlo lead names no
      // plain colour to compare with.
      if (played.card.Letter() != led || led == kDunloLetter) continue;
      for (std::size_t later = t + 1; later < round.tricks.size(); ++later) {
        for (PlayedCard& other : round.tricks[later].cards) {
          // The later card must come from the same seat, so that the seat still plays the same set
          // of cards. A Dunlo card is passed over because it may be played at any time and the
          // swap would stay legal.
          if (other.seat == played.seat && other.card.Letter() != led && !other.card.IsDunlo()) {
            std::swap(played.card, other.card);
            return true;
          }
        }
      }
    }
  }
  // Reached when no trick of the first round offers such a pair; the caller asserts on the result,
  // so the case cannot pass without a revoke.
  return false;
}

TEST(RecordCheck, NamesEachKindOfFault) {
  const GameRecord sound = PlayRulesGame(11);
  ASSERT_TRUE(CheckGameRecord(sound).empty());
  // With at least two rounds, dropping the last one for the "early end" case still leaves a round
  // to check.
  ASSERT_GE(sound.rounds.size(), 2u);
  struct Case {
    const char* what;
    // The lambdas capture the helper that picks the first round, so a plain function pointer could
    // not hold them.
    std::function<void(GameRecord&)> spoil;
    const char* problem;
  };
  auto first = [](GameRecord& r) -> RoundRecord& { return r.rounds.front(); };
  const Case cases[] = {
      {"deck order", [&](GameRecord& r) { first(r).deckOrder[3] = first(r).deckOrder[4]; },
       "permutation"},
      {"hands swapped",
       [&](GameRecord& r) { std::swap(first(r).hands[0][0], first(r).hands[1][0]); },
       "the one its DeckOrder deals"},
      {"short hand", [&](GameRecord& r) { first(r).hands[2].pop_back(); }, "was dealt 8"},
      {"opener", [&](GameRecord& r) { first(r).opener = 3; }, "opener"},
      {"out of turn",
       [&](GameRecord& r) {
         auto& bid = first(r).bids[1];
         // Moves the second bid to the next seat round the table, wrapping from 3 to 0.
         bid.seat = (bid.seat + 1) % TOTAL_PLAYERS;
       },
       "out of turn"},
      {"low bid",
       [&](GameRecord& r) {
         for (auto& bid : first(r).bids) {
           // Lowering a raised bid by 3 takes it off the steps of 5: 75 becomes 72. If nobody went
           // above 70, the opening entry becomes 65 instead, which is below the minimum.
           if (bid.amount > STARTING_BID_AMOUNT) {
             bid.amount -= 3;
             return;
           }
         }
         first(r).bids.front().amount = 65;
       },
       "not legal"},
      {"auction cut", [&](GameRecord& r) { first(r).bids.pop_back(); }, "did not end"},
      {"bid winner", [&](GameRecord& r) { first(r).bidWinner = (first(r).bidWinner + 1) % 4; },
       "the bid went to"},
      {"no trump", [&](GameRecord& r) { first(r).trump = kNoTrump; }, "no trump"},
      {"foreign discard",
       [&](GameRecord& r) {
         auto& round = first(r);
         // Takes a card dealt to the seat after the bid winner. A deck deals a card once, so the
         // winner cannot have held it in its hand or in the nest.
         round.newNest[0] = round.hands[static_cast<std::size_t>((round.bidWinner + 1) % 4)][0];
       },
       "is not the bid winner's"},
      {"revoke", [&](GameRecord& r) { ASSERT_TRUE(MakeRevoke(r)); }, "may not play"},
      {"trick winner",
       [&](GameRecord& r) {
         // Index 4 is the fifth trick; the checker's message counts from 1.
         auto& trick = first(r).tricks[4];
         trick.winner = (trick.winner + 1) % TOTAL_PLAYERS;
       },
       "trick 5 went to"},
      {"missing trick", [&](GameRecord& r) { first(r).tricks.pop_back(); }, "8 tricks"},
      {"points", [&](GameRecord& r) { first(r).points.us += 5; }, "points claimed"},
      {"score", [&](GameRecord& r) { first(r).scores.us += 10; }, "was scored"},
      {"totals", [&](GameRecord& r) { r.totals.us += 1; }, "totals"},
      {"winner",
       [&](GameRecord& r) {
         r.winner = r.winner == MatchWinner::Us ? MatchWinner::Them : MatchWinner::Us;
       },
       "winner"},
      {"no end", [&](GameRecord& r) { r.finished = false; }, "no end"},
      {"extra round", [&](GameRecord& r) { r.rounds.push_back(r.rounds.back()); },
       "after the match ended"},
      {"early end", [&](GameRecord& r) { r.rounds.pop_back(); }, "before the match was over"},
      {"table error", [&](GameRecord& r) { r.error = "stalled"; }, "the table reported: stalled"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from adding up.
    GameRecord spoiled = sound;
    c.spoil(spoiled);
    EXPECT_TRUE(HasProblem(spoiled, c.problem)) << c.what;
  }
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

TEST(RecordCheck, TheStakeAndPayoutFollowTheOutcome) {
  GameRecord sound = PlayRulesGame(11);
  ASSERT_TRUE(CheckGameRecord(sound).empty());  // no stake at all: nothing to check
  // Seen from seat 0's side. The row recorded at seat 1 therefore pays when this is false.
  const bool won = sound.winner == MatchWinner::Us;
  struct Case {
    // A win pays the seat's own stake plus half of both opponents' stakes: 2000 + 250 + 250 =
    // 2500, and 1000 + 500 + 250 = 1750 in the second row. In the rows with a bad stake the payout
    // follows the same sum, so the stake alone is at fault.
    std::array<int, TOTAL_PLAYERS> stakes;
    int seat, payout;
    const char* problem;  // null: sound
  } cases[] = {
      {{2000, 500, 500, 500}, 0, won ? 2500 : 0, nullptr},
      {{1000, 1000, 2000, 500}, 0, won ? 1750 : 0, nullptr},
      // Recorded at seat 1, whose side is "them": its stake and half of seats 2 and 0.
      {{1000, 1000, 2000, 500}, 1, won ? 0 : 2500, nullptr},
      {{2000, 500, 500, 500}, 0, won ? 2000 : 2500, "the game paid"},
      {{700, 500, 500, 500}, 0, won ? 1200 : 0, "seat 0 played for 700"},
      {{500, 500, 500, 0}, 0, won ? 750 : 0, "seat 3 played for 0"},
  };
  for (const Case& c : cases) {
    GameRecord record = sound;
    record.stakes = c.stakes;
    record.payoutSeat = c.seat;
    record.payout = c.payout;
    // The keys survive the record's text.
    std::optional<GameRecord> read = ParseGameRecord(GameRecordToJson(record));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->stakes, c.stakes);
    EXPECT_EQ(read->payoutSeat, c.seat);
    EXPECT_EQ(read->payout, c.payout);
    if (c.problem) {
      EXPECT_TRUE(HasProblem(*read, c.problem)) << c.stakes[0];
    } else {
      EXPECT_TRUE(CheckGameRecord(*read).empty()) << CheckGameRecord(*read).front();
    }
  }
}

}  // namespace
}  // namespace varnel
