/*
 * Turns the game and auction records into JSON text and back, and decides whether a game record
 * can be resumed. One field list, VisitFields, drives both directions: ToJson copies each visited
 * field into an ordered object, and Apply looks each name up in the parsed text and hands the
 * value to the Read overload for the field's type. Apply works on a copy, so a refused text leaves
 * the caller's record as it was. It judges only types, integer range and list length.
 * CheckSavedGame judges the meaning, on a record already filled, and its later steps rely on what
 * its earlier ones have established.
 */
#include "game/table/table_snapshot.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "game/table/card_name.h"
#include "game/table/constants.h"

namespace varnel {

namespace {

using Json = nlohmann::ordered_json;

// No array the table writes is longer than the won-cards piles' 45 entries or the score lists
// of a very long game; anything longer is not a record of ours.
constexpr std::size_t kMaxArray = 1000;
// Symmetric bound on one score entry. A score such as 2000000000 fits an int and so passes Read;
// CheckSavedGame is where it gets refused.
constexpr int kMaxScoreEntry = 100000;

// Calls f(name, field) for every field in declaration order: the one list both directions use.
template <class Record, class F>
void VisitFields(Record& r, F&& f) {
  // Const is stripped before the comparison because ToJson visits a const record and Apply a
  // mutable one; without that, a const VarnelData would fall into the auction branch and not
  // compile. The names are the JSON member names, so renaming one here makes Apply pass over that
  // member in texts written earlier.
  if constexpr (std::is_same_v<std::remove_const_t<Record>, VarnelData>) {
    f("mPlayerSelfCards", r.mPlayerSelfCards);
    f("mPlayerLeftCards", r.mPlayerLeftCards);
    f("mPlayerTopCards", r.mPlayerTopCards);
    f("mPlayerRightCards", r.mPlayerRightCards);
    f("mPlayerSelfClaimedCards", r.mPlayerSelfClaimedCards);
    f("mPlayerLeftClaimedCards", r.mPlayerLeftClaimedCards);
    f("mPlayerTopClaimedCards", r.mPlayerTopClaimedCards);
    f("mPlayerRightClaimedCards", r.mPlayerRightClaimedCards);
    f("mNestCards", r.mNestCards);
    f("mAllPlayerPlayFabIDs", r.mAllPlayerPlayFabIDs);
    f("mAllPlayerAvatarIDs", r.mAllPlayerAvatarIDs);
    f("mAllPlayerProfileNames", r.mAllPlayerProfileNames);
    f("mAllPlayerTotalCoins", r.mAllPlayerTotalCoins);
    f("mOurPlayerTeamScore", r.mOurPlayerTeamScore);
    f("mAIPlayerTeamScore", r.mAIPlayerTeamScore);
    f("mIsVarnelGameRoundInProgress", r.mIsVarnelGameRoundInProgress);
    f("mCurrentCardDeckIndices", r.mCurrentCardDeckIndices);
    f("mPlayerTurnOrderList", r.mPlayerTurnOrderList);
    f("mTrickRoundCards", r.mTrickRoundCards);
    f("mTrickRoundPlayerIndexes", r.mTrickRoundPlayerIndexes);
    f("mGameBidAmount", r.mGameBidAmount);
    f("mGameBidWinner", r.mGameBidWinner);
    f("mTrumpSuiteIndex", r.mTrumpSuiteIndex);
    f("mTrumpSuiteString", r.mTrumpSuiteString);
    f("mPlayerIndexToPlayCard", r.mPlayerIndexToPlayCard);
    f("mFirstTrickRoundCard", r.mFirstTrickRoundCard);
    f("mLaterTrickRoundCard", r.mLaterTrickRoundCard);
    f("mTrickRoundCount", r.mTrickRoundCount);
    f("mPayerTrickPlayedCount", r.mPayerTrickPlayedCount);
    f("mPlayerTurnOrder", r.mPlayerTurnOrder);
    f("mFinalRoundScoreUs", r.mFinalRoundScoreUs);
    f("mFinalRoundScoreThem", r.mFinalRoundScoreThem);
    f("mStagedBidAmount", r.mStagedBidAmount);
    f("mFirstBidAttempt", r.mFirstBidAttempt);
    f("mGameBidWonByUs", r.mGameBidWonByUs);
    f("mGameRound", r.mGameRound);
    f("mGameState", r.mGameState);
  } else {
    f("mAllPlayerBidInfo", r.mAllPlayerBidInfo);
    f("trumpIndex", r.trumpIndex);
    f("discardCardList", r.discardCardList);
  }
}

// Refuses fractions, and integers too large for 64 bits, because the parser stores both as
// floating point. The target is written only after the range test.
bool Read(const Json& j, int& out) {
  if (!j.is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
  // is fetched in its own 64-bit type before narrowing. For example, 4294967296 exceeds 2147483647
  // and is refused here, where a bare cast would turn it into 0.
  if (j.is_number_unsigned()) {
    auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool Read(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool Read(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

// Reads a list through the overload for its element type; one bad element refuses the whole list.
// The field takes the length of the text's list, so a two-name mNestCards leaves two entries, not
// five.
template <class T>
bool Read(const Json& j, std::vector<T>& out) {
  // The length is tested before the vector of that size is allocated.
  if (!j.is_array() || j.size() > kMaxArray) return false;
  std::vector<T> values(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!Read(j[i], values[i])) return false;
  }
  out = std::move(values);
  return true;
}

template <class Record>
std::string ToJson(const Record& record) {
  Json j = Json::object();
  // The ordered object keeps insertion order, so the visiting order becomes the order of the
  // members in the text.
  VisitFields(record, [&j](const char* name, const auto& field) { j[name] = field; });
  // An indent of -1 gives the compact form, and the false leaves non-ASCII characters unescaped.
  // The replace handler matters because the default one throws on invalid UTF-8.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class Record>
bool Apply(std::string_view text, Record& record, const char* what) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next test
  // catches.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    VLOG_WARN(what << ": the text is not a JSON object");
    return false;
  }
  // Fields are read into a copy, so a failure at a late member cannot leave the record half
  // replaced.
  Record updated = record;
  // Holds the name of the first member that failed. The names are string literals, so the pointer
  // stays valid for the log line after the visit.
  const char* bad = nullptr;
  VisitFields(updated, [&](const char* name, auto& field) {
    // VisitFields cannot be stopped midway, so after a failure the remaining calls return at once
    // and the first bad name is kept.
    if (bad) return;
    auto it = j.find(name);
    if (it != j.end() && !Read(*it, field)) bad = name;
  });
  if (bad) {
    VLOG_WARN(what << ": member " << bad << " has the wrong type or is out of range");
    return false;
  }
  record = std::move(updated);
  return true;
}

// The names of the non-empty entries, or nothing when one of them is not a card.
std::optional<Hand> Cards(const std::vector<std::string>& texts) {
  Hand cards;
  for (const std::string& text : texts) {
    // Hands and piles are padded with empty strings, so an empty slot means no card. The result
    // keeps the order but not the slot numbers, and its size is the true number of cards.
    if (text.empty()) continue;
    std::optional<CardName> name = CardName::Parse(text);
    if (!name) return std::nullopt;
    cards.push_back(*name);
  }
  return cards;
}

bool IsSeat(int seat) {
  return seat >= 0 && seat < TOTAL_PLAYERS;
}

}  // namespace

// The remainder keeps the index inside the array for any argument: seat 5 selects the Left hand
// and -1 the Right one. An out-of-range seat is therefore not reported here.
std::vector<std::string>& VarnelData::HandOf(int seat) {
  std::array<std::vector<std::string>*, 4> hands = {&mPlayerSelfCards, &mPlayerLeftCards,
                                                    &mPlayerTopCards, &mPlayerRightCards};
  return *hands[static_cast<std::size_t>(seat) % 4];
}

const std::vector<std::string>& VarnelData::HandOf(int seat) const {
  // Casting const away is sound because the other overload only picks a reference and writes
  // nothing; the result becomes const again on return.
  return const_cast<VarnelData*>(this)->HandOf(seat);
}

std::vector<std::string>& VarnelData::ClaimedOf(int seat) {
  std::array<std::vector<std::string>*, 4> piles = {
      &mPlayerSelfClaimedCards, &mPlayerLeftClaimedCards, &mPlayerTopClaimedCards,
      &mPlayerRightClaimedCards};
  return *piles[static_cast<std::size_t>(seat) % 4];
}

const std::vector<std::string>& VarnelData::ClaimedOf(int seat) const {
  return const_cast<VarnelData*>(this)->ClaimedOf(seat);
}

std::string SnapshotToJson(const VarnelData& record) {
  return ToJson(record);
}
std::string SnapshotToJson(const GameBidStageData& record) {
  return ToJson(record);
}

bool ApplySnapshotJson(std::string_view text, VarnelData& record) {
  return Apply(text, record, "game snapshot");
}

bool ApplySnapshotJson(std::string_view text, GameBidStageData& record) {
  return Apply(text, record, "auction snapshot");
}

std::optional<std::string> CheckSavedGame(const VarnelData& r) {
  // These are the table's own state numbers, not VarnelData's nested enumerators of the same
  // names, which are out of scope in a free function. The two differ: a new trick is 7 for the
  // table but 6 in the nested enum.
  const int state = r.mGameState;
  const bool inTricks = state == eGamePlayNewTrickCardPlayState ||
                        state == eGamePlayExistingTrickCardPlayState ||
                        state == eGamePlayDecideTrickRoundWinnerState;
  const bool roundOver = state == eGamePlayNestCardClaimState || state == eGamePlayIdleState ||
                         state == eGameDecideWinningTeamState;
  if (!inTricks && !roundOver) return "the table does not save in state " + std::to_string(state);

  // Parsed cards are kept per seat, because the hand sizes are needed again once the trick has
  // been checked.
  std::array<Hand, TOTAL_PLAYERS> hands, claimed;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    auto hand = Cards(r.HandOf(seat));
    auto won = Cards(r.ClaimedOf(seat));
    if (!hand || !won) return "seat " + std::to_string(seat) + " holds a name that is no card";
    hands[static_cast<std::size_t>(seat)] = std::move(*hand);
    claimed[static_cast<std::size_t>(seat)] = std::move(*won);
  }
  auto nest = Cards(r.mNestCards);
  auto trick = Cards(r.mTrickRoundCards);
  if (!nest || !trick) return "the nest or the trick holds a name that is no card";
  if (!IsValidDeckOrder(r.mCurrentCardDeckIndices)) return "the deck order is not whole";

  // Where each card is: every card once, the nest counting also in the pile of the seat that
  // took it with the last trick.
  std::set<int> seen;
  // Counts the cards taken, while the set holds the distinct ones; the two drift apart as soon as
  // a card repeats.
  std::size_t count = 0;
  auto take = [&](const Hand& cards) {
    for (CardName c : cards) {
      seen.insert(c.Index());
      ++count;
    }
  };
  for (const Hand& h : hands) take(h);
  for (const Hand& c : claimed) take(c);
  take(*trick);
  // Once the round is over, the nest's cards also lie in a won pile. Taking the nest again would
  // report its cards as duplicates, so it is only looked up in the set below.
  const bool nestClaimed = roundOver;
  if (!nestClaimed) take(*nest);
  // Duplicates are tested before the total: one card doubled and another lost leave the total
  // right, so the total alone would miss it.
  if (seen.size() != count) return "a card appears twice";
  if (count != static_cast<std::size_t>(TOTAL_PLAY_CARDS)) return "a card is missing";
  if (nestClaimed) {
    for (CardName c : *nest) {
      if (!seen.count(c.Index())) return "the nest is not among the won cards";
    }
  } else if (nest->size() != static_cast<std::size_t>(TOTAL_NEST_CARDS)) {
    return "the nest does not hold five cards";
  }

  // Tricks, hands and the trick's seats.
  const int tricks = r.mTrickRoundCount;
  if (tricks < 0 || tricks > TOTAL_TRICK_ROUNDS) return "the trick count is out of range";
  const std::size_t onTable = trick->size();
  // Equal lengths make the indexing and the back() call below valid.
  if (r.mTrickRoundPlayerIndexes.size() != onTable) return "the trick's seats do not match";
  if (state == eGamePlayNewTrickCardPlayState && onTable != 0) return "a new trick holds cards";
  if (state == eGamePlayExistingTrickCardPlayState && (onTable < 1 || onTable > 3)) {
    return "a trick under way holds " + std::to_string(onTable) + " cards";
  }
  if (state == eGamePlayDecideTrickRoundWinnerState && onTable != TOTAL_PLAYERS) {
    return "a trick to decide does not hold four cards";
  }
  if (inTricks && tricks >= TOTAL_TRICK_ROUNDS) return "trick play after the ninth trick";
  if (roundOver && (tricks != TOTAL_TRICK_ROUNDS || onTable != 0)) return "the round is not over";
  for (std::size_t i = 0; i < onTable; ++i) {
    const int seat = r.mTrickRoundPlayerIndexes[i];
    if (!IsSeat(seat)) return "a trick card's seat is out of range";
    // Seats wrap round, so after seat 3 comes (3 + 1) % 4 = 0. With at most four cards on the
    // table, this also means no seat appears twice in a trick.
    if (i > 0 && seat != (r.mTrickRoundPlayerIndexes[i - 1] + 1) % TOTAL_PLAYERS) {
      return "the trick's seats do not follow each other";
    }
  }
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    int played = 0;
    for (std::size_t i = 0; i < onTable; ++i) played += r.mTrickRoundPlayerIndexes[i] == seat;
    // Cannot go negative: trick play has at most eight finished tricks and one card per seat on
    // the table, so the least is 9 - 8 - 1 = 0, and a finished round gives 9 - 9 - 0 = 0.
    const auto expected = static_cast<std::size_t>(TOTAL_TRICK_ROUNDS - tricks - played);
    if (hands[static_cast<std::size_t>(seat)].size() != expected) {
      return "seat " + std::to_string(seat) + " holds the wrong number of cards";
    }
  }
  // While cards lie on the table, the recorded seat is the one that played last, not the next to
  // play.
  if (onTable > 0 && r.mTrickRoundPlayerIndexes.back() != r.mPlayerIndexToPlayCard) {
    return "the seat to play does not follow the trick";
  }

  // Seats, bid, trump and scores.
  if (!IsSeat(r.mGameBidWinner) || !IsSeat(r.mPlayerIndexToPlayCard) ||
      !IsSeat(r.mPlayerTurnOrder)) {
    return "a seat is out of range";
  }
  // Four entries, four distinct values, lowest 0 and highest 3 leave just the seats 0 to 3, in any
  // order. The size tests come first so that begin() is not dereferenced on an empty set.
  std::set<int> order(r.mPlayerTurnOrderList.begin(), r.mPlayerTurnOrderList.end());
  if (r.mPlayerTurnOrderList.size() != static_cast<std::size_t>(TOTAL_PLAYERS) ||
      order.size() != static_cast<std::size_t>(TOTAL_PLAYERS) || *order.begin() != 0 ||
      *order.rbegin() != TOTAL_PLAYERS - 1) {
    return "the turn order is not the four seats";
  }
  if (r.mGameBidAmount < STARTING_BID_AMOUNT || r.mGameBidAmount > MAX_BID_AMOUNT ||
      r.mGameBidAmount % BID_INCREMENTAL_AMOUNT != 0) {
    return "the bid is out of range";
  }
  // The index is range-checked before it is turned into a letter, and the stored string must be
  // that one letter, so the two trump fields cannot disagree.
  if (r.mTrumpSuiteIndex < 0 || r.mTrumpSuiteIndex > 3 ||
      r.mTrumpSuiteString != std::string(1, ColourLetterOfIndex(r.mTrumpSuiteIndex))) {
    return "the trump is not a colour";
  }
  if (r.mOurPlayerTeamScore.size() != r.mAIPlayerTeamScore.size()) {
    return "the two score lists differ in length";
  }
  for (const auto* list : {&r.mOurPlayerTeamScore, &r.mAIPlayerTeamScore}) {
    for (int score : *list) {
      // A round enters at most its 120 points or loses its bid; a tie-breaker's entry makes up
      // the difference to the winning score, which stays far inside this bound.
      if (score < -kMaxScoreEntry || score > kMaxScoreEntry) return "a round score is out of range";
    }
  }
  // The list limit doubles as the highest round number, 1000.
  if (r.mGameRound < 0 || r.mGameRound > static_cast<int>(kMaxArray)) {
    return "the round count is out of range";
  }
  for (int coins : r.mAllPlayerTotalCoins) {
    if (coins < 0) return "a seat's coins are negative";
  }
  return std::nullopt;
}

}  // namespace varnel
