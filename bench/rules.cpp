// Calls per second of the table's rules and of the computer player's decisions, on situations
// taken from seeded computer rounds (items_per_second is calls per second).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/random.h"
#include "game/table/computer_player.h"
#include "game/table/computer_round.h"
#include "game/table/varnel_player_state.h"

namespace {

using namespace varnel;

// One decision by a seat that does not lead the trick. The hand still holds the card the seat went
// on to play, and the table holds the cards played before it, in order, so it has at least one
// card and front() is the led card.
struct FollowCase {
  Hand hand;
  int seat;
  TrickTable table;
  char trump;
  // -1 while only the led card is down; from two cards on, what GetTrickRoundWinner returns for
  // the table.
  int winner;
};

struct Situations {
  std::vector<DeckOrder> orders;
  std::vector<Hand> dealtHands;
  std::vector<std::pair<Hand, char>> fourteenCardHands;
  std::vector<std::pair<Hand, char>> leads;
  std::vector<FollowCase> follows;
  std::vector<std::pair<TrickTable, char>> tricks;
};

// Built on the first call and then shared by the benchmarks as const data. The fixed seed makes a
// build replay the same deck orders on each run, so timings stay comparable. Callers fetch it as
// an argument to Cycle, which keeps the building out of the timed loop.
const Situations& GetSituations() {
  static const Situations situations = [] {
    Situations s;
    engine::Rng rng(1234);
    for (int i = 0; i < 256; ++i) {
      DeckOrder order = ShuffleCardDeckIndices(rng);
      auto round = PlayComputerRound(order, i % 3);
      s.orders.push_back(order);
      for (const Hand& hand : round->dealtHands) s.dealtHands.push_back(hand);
      Hand fourteen = round->playHands[static_cast<std::size_t>(round->bidWinner)];
      fourteen.insert(fourteen.end(), round->nest.begin(), round->nest.end());
      SortPlayingCards(fourteen);
      s.fourteenCardHands.push_back({fourteen, round->trumpSuite});
      // A working copy that shrinks as the tricks are replayed, so each recorded hand is what the
      // seat held just before its play.
      auto hands = round->playHands;
      for (const TrickTable& trick : round->tricks) {
        TrickTable table;
        for (const PlayedCard& played : trick) {
          Hand& hand = hands[static_cast<std::size_t>(played.seat)];
          if (table.empty()) {
            s.leads.push_back({hand, round->trumpSuite});
          } else {
            int winner = table.size() >= 2 ? GetTrickRoundWinner(table, round->trumpSuite) : -1;
            s.follows.push_back({hand, played.seat, table, round->trumpSuite, winner});
          }
          // Only after the situation is recorded: the decision has to see the played card in the
          // hand and not yet on the table.
          hand.erase(std::find(hand.begin(), hand.end(), played.card));
          table.push_back(played);
        }
        s.tricks.push_back({trick, round->trumpSuite});
      }
    }
    return s;
  }();
  return situations;
}

// Times fn over the items in turn, one call per iteration. The items must not be empty, since
// items[0] is read before any bound is checked.
template <typename Items, typename Fn>
void Cycle(benchmark::State& state, const Items& items, Fn fn) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(items[i]));
    // Wraps by comparison rather than a division in the timed loop: three items give 0, 1, 2, 0.
    if (++i == items.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlayableCards(benchmark::State& state) {
  Cycle(state, GetSituations().follows, [](const FollowCase& c) {
    return GetValidCardListForCard(c.hand, c.table.front().card, c.trump);
  });
}
BENCHMARK(BM_PlayableCards);

void BM_TrickWinner(benchmark::State& state) {
  Cycle(state, GetSituations().tricks,
        [](const auto& t) { return GetTrickRoundWinner(t.first, t.second); });
}
BENCHMARK(BM_TrickWinner);

void BM_Deal(benchmark::State& state) {
  Cycle(state, GetSituations().orders, [](const DeckOrder& o) { return DealCardsToAllPlayers(o); });
}
BENCHMARK(BM_Deal);

void BM_BidCeiling(benchmark::State& state) {
  Cycle(state, GetSituations().dealtHands,
        [](const Hand& h) { return GetMaxBidAmountThatCanBeDone(h); });
}
BENCHMARK(BM_BidCeiling);

void BM_TrumpChoice(benchmark::State& state) {
  Cycle(state, GetSituations().fourteenCardHands,
        [](const auto& h) { return GetTrumpCardSuite(h.first); });
}
BENCHMARK(BM_TrumpChoice);

void BM_NestDiscard(benchmark::State& state) {
  Cycle(state, GetSituations().fourteenCardHands,
        [](const auto& h) { return ChooseDiscardCards(h.first, TOTAL_NEST_CARDS, h.second); });
}
BENCHMARK(BM_NestDiscard);

void BM_LeadDecision(benchmark::State& state) {
  Cycle(state, GetSituations().leads,
        [](const auto& l) { return GetNewPlayingCard(l.first, l.second); });
}
BENCHMARK(BM_LeadDecision);

void BM_FollowDecision(benchmark::State& state) {
  Cycle(state, GetSituations().follows, [](const FollowCase& c) {
    return GetPlayingCardForRound(c.hand, c.seat, c.table, c.trump, c.winner);
  });
}
BENCHMARK(BM_FollowDecision);

void BM_WholeComputerRound(benchmark::State& state) {
  // Reducing the result to a bool leaves the whole round inside the timing, its destruction
  // included.
  Cycle(state, GetSituations().orders,
        [](const DeckOrder& o) { return PlayComputerRound(o, 0).has_value(); });
}
BENCHMARK(BM_WholeComputerRound);

}  // namespace

BENCHMARK_MAIN();
