/*
 * Collects one game's record while it is played and converts it to JSON and back. The recorder's
 * steps fill the newest round, which OpenRound hands out once a deal has been made and until the
 * game has ended. A step that comes out of order is logged, and the first such fault stays in the
 * record. Saving and restoring a game in progress use the same JSON as a finished one, so the
 * writer and ParseGameRecord have to change together.
 */
#include "game/simulation/game_record.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace varnel {

namespace {

using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

// Stands for a round without a trump. A named trump is a single letter, so the reader cannot
// mistake one for the other.
constexpr std::string_view kTrumpNotNamed = "NA";

OrderedJson CardsJson(const std::vector<CardName>& cards) {
  OrderedJson out = OrderedJson::array();
  for (CardName card : cards) out.push_back(card.ToString());
  return out;
}

OrderedJson SidesJson(TeamRoundScore sides) {
  OrderedJson out = OrderedJson::object();
  out["us"] = sides.us;
  out["them"] = sides.them;
  return out;
}

// There is no default case, so a compiler that warns about unhandled enum values will point here
// when one is added.
std::string_view WinnerText(MatchWinner winner) {
  switch (winner) {
    case MatchWinner::Us:
      return "us";
    case MatchWinner::Them:
      return "them";
    case MatchWinner::None:
      break;
  }
  return "none";
}

// Keys come out in the order they are set here, because the ordered JSON type keeps insertion
// order. Points and scores are written for a scored round alone, and their absence is how the
// reader recognises an unfinished one.
OrderedJson RoundJson(const RoundRecord& round) {
  OrderedJson out = OrderedJson::object();
  out["deckOrder"] = round.deckOrder;
  OrderedJson hands = OrderedJson::array();
  for (const Hand& hand : round.hands) hands.push_back(CardsJson(hand));
  out["hands"] = std::move(hands);
  out["nest"] = CardsJson(round.nest);
  out["opener"] = round.opener;
  OrderedJson bids = OrderedJson::array();
  for (const BidRecord& bid : round.bids) {
    OrderedJson entry = OrderedJson::object();
    entry["seat"] = bid.seat;
    entry["amount"] = bid.amount;
    bids.push_back(std::move(entry));
  }
  out["bids"] = std::move(bids);
  out["bidWinner"] = round.bidWinner;
  out["bidAmount"] = round.bidAmount;
  out["trump"] =
      round.trump == kNoTrump ? std::string(kTrumpNotNamed) : std::string(1, round.trump);
  out["newNest"] = CardsJson(round.newNest);
  OrderedJson tricks = OrderedJson::array();
  for (const TrickRecord& trick : round.tricks) {
    OrderedJson cards = OrderedJson::array();
    for (const PlayedCard& played : trick.cards) {
      OrderedJson entry = OrderedJson::object();
      entry["seat"] = played.seat;
      entry["card"] = played.card.ToString();
      cards.push_back(std::move(entry));
    }
    OrderedJson entry = OrderedJson::object();
    entry["cards"] = std::move(cards);
    entry["winner"] = trick.winner;
    tricks.push_back(std::move(entry));
  }
  out["tricks"] = std::move(tricks);
  if (round.scored) {
    out["points"] = SidesJson(round.points);
    out["scores"] = SidesJson(round.scores);
  }
  return out;
}

// Readers that refuse a wrong type instead of throwing.
bool ReadInt(const Json& j, const char* key, int& out) {
  auto it = j.find(key);
  // Signed and unsigned integers both pass, while a number with a fraction part such as 1.0 does
  // not. A missing key or wrong type leaves `out` as it was.
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<int>();
  return true;
}

// The parser stores non-negative integers as unsigned, so the full 64-bit range of a seed passes
// and a negative number is refused.
bool ReadU64(const Json& j, const char* key, std::uint64_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_unsigned()) return false;
  out = it->get<std::uint64_t>();
  return true;
}

// On a bad item `out` keeps the cards read so far, so callers must discard it when this returns
// false.
bool ReadCardArray(const Json& value, std::vector<CardName>& out) {
  if (!value.is_array()) return false;
  out.clear();
  for (const Json& item : value) {
    if (!item.is_string()) return false;
    auto card = CardName::Parse(item.get_ref<const std::string&>());
    if (!card) return false;
    out.push_back(*card);
  }
  return true;
}

bool ReadCards(const Json& j, const char* key, std::vector<CardName>& out) {
  auto it = j.find(key);
  return it != j.end() && ReadCardArray(*it, out);
}

bool ReadSides(const Json& j, const char* key, TeamRoundScore& out) {
  auto it = j.find(key);
  return it != j.end() && it->is_object() && ReadInt(*it, "us", out.us) &&
         ReadInt(*it, "them", out.them);
}

// Appends to `out.cards` without clearing, so it expects a fresh record, as its caller passes.
bool ReadTrick(const Json& j, TrickRecord& out) {
  if (!j.is_object() || !ReadInt(j, "winner", out.winner)) return false;
  auto cards = j.find("cards");
  if (cards == j.end() || !cards->is_array()) return false;
  for (const Json& item : *cards) {
    PlayedCard played;
    if (!item.is_object() || !ReadInt(item, "seat", played.seat)) return false;
    auto name = item.find("card");
    if (name == item.end() || !name->is_string()) return false;
    auto card = CardName::Parse(name->get_ref<const std::string&>());
    if (!card) return false;
    played.card = *card;
    out.cards.push_back(played);
  }
  return true;
}

bool ReadRound(const Json& j, RoundRecord& out) {
  if (!j.is_object()) return false;
  auto order = j.find("deckOrder");
  if (order == j.end() || !order->is_array()) return false;
  for (const Json& item : *order) {
    if (!item.is_number_integer()) return false;
    out.deckOrder.push_back(item.get<int>());
  }
  auto hands = j.find("hands");
  // The hands live in a fixed array with one place per player, so any other count is refused
  // before indexing.
  if (hands == j.end() || !hands->is_array() || hands->size() != TOTAL_PLAYERS) return false;
  for (std::size_t s = 0; s < TOTAL_PLAYERS; ++s) {
    if (!ReadCardArray((*hands)[s], out.hands[s])) return false;
  }
  if (!ReadCards(j, "nest", out.nest) || !ReadInt(j, "opener", out.opener)) return false;
  auto bids = j.find("bids");
  if (bids == j.end() || !bids->is_array()) return false;
  for (const Json& item : *bids) {
    BidRecord bid;
    if (!item.is_object() || !ReadInt(item, "seat", bid.seat) ||
        !ReadInt(item, "amount", bid.amount)) {
      return false;
    }
    out.bids.push_back(bid);
  }
  if (!ReadInt(j, "bidWinner", out.bidWinner) || !ReadInt(j, "bidAmount", out.bidAmount)) {
    return false;
  }
  auto trump = j.find("trump");
  if (trump == j.end() || !trump->is_string()) return false;
  const std::string& letter = trump->get_ref<const std::string&>();
  // Either the no-trump text or exactly one known colour letter is accepted; an empty or longer
  // text makes the whole round unreadable.
  if (letter == kTrumpNotNamed) {
    out.trump = kNoTrump;
  } else if (letter.size() == 1 && ColourIndexOfLetter(letter[0])) {
    out.trump = letter[0];
  } else {
    return false;
  }
  if (!ReadCards(j, "newNest", out.newNest)) return false;
  auto tricks = j.find("tricks");
  if (tricks == j.end() || !tricks->is_array()) return false;
  for (const Json& item : *tricks) {
    TrickRecord trick;
    if (!ReadTrick(item, trick)) return false;
    out.tricks.push_back(std::move(trick));
  }
  // Whether the round was scored is not stored but taken from the presence of "scores". Once that
  // key is there, "points" must be readable too.
  out.scored = j.contains("scores");
  if (out.scored && (!ReadSides(j, "points", out.points) || !ReadSides(j, "scores", out.scores))) {
    return false;
  }
  return true;
}

}  // namespace

// Gives the newest round, or null with a fault noted when there was no deal or the game is over.
// The pointer refers into the vector of rounds, so it must not be kept across the next deal.
RoundRecord* GameRecorder::OpenRound(std::string_view step) {
  if (record_.rounds.empty()) {
    Fault(step, "before any deal");
    return nullptr;
  }
  if (record_.finished) {
    Fault(step, "after the game end");
    return nullptr;
  }
  return &record_.rounds.back();
}

void GameRecorder::Fault(std::string_view step, std::string_view why) {
  VLOG_WARN("game record: " << step << " " << why);
  // Later faults are often consequences of the first, so that one is kept and the rest go to the
  // log alone.
  if (record_.error.empty()) record_.error = std::string(step) + " " + std::string(why);
}

std::string GameRecorder::SaveInProgress() const {
  return GameRecordToJson(record_);
}

// Empty or unreadable text leaves the current record untouched; a readable one replaces it whole,
// including its game number and seed.
void GameRecorder::RestoreInProgress(const std::string& text) {
  if (text.empty()) return;
  if (std::optional<GameRecord> record = ParseGameRecord(text)) record_ = std::move(*record);
}

void GameRecorder::OnDeal(const DeckOrder& deckOrder, const std::array<Hand, TOTAL_PLAYERS>& hands,
                          const Hand& nest) {
  if (record_.finished) {
    Fault("deal", "after the game end");
    return;
  }
  if (!record_.rounds.empty() && !record_.rounds.back().scored) {
    // Noted as a fault, but the new round is still added, so the deals that follow stay in the
    // record. After the game end, by contrast, a deal is refused.
    Fault("deal", "before the last round was scored");
  }
  RoundRecord round;
  round.deckOrder = deckOrder;
  round.hands = hands;
  round.nest = nest;
  record_.rounds.push_back(std::move(round));
}

void GameRecorder::OnBiddingOpener(int seat) {
  if (RoundRecord* round = OpenRound("opener")) round->opener = seat;
}

void GameRecorder::OnBid(int seat, int amount) {
  if (RoundRecord* round = OpenRound("bid")) round->bids.push_back({seat, amount});
}

void GameRecorder::OnBidWinner(int seat, int amount) {
  if (RoundRecord* round = OpenRound("bid winner")) {
    round->bidWinner = seat;
    round->bidAmount = amount;
  }
}

// An index that is no colour leaves the trump at kNoTrump and notes a fault, so the JSON shows the
// round as having none named.
void GameRecorder::OnTrump(int trumpIndex) {
  RoundRecord* round = OpenRound("trump");
  if (!round) return;
  round->trump = ColourLetterOfIndex(trumpIndex);
  if (round->trump == kNoTrump) Fault("trump", "is not a colour");
}

void GameRecorder::OnNestDiscarded(const Hand& newNest) {
  if (RoundRecord* round = OpenRound("new nest")) round->newNest = newNest;
}

void GameRecorder::OnCardPlayed(int seat, CardName card) {
  RoundRecord* round = OpenRound("card");
  if (!round) return;
  // No call announces a new trick; it starts with the first card after a winner was set. Cards 1
  // to 4 of a round, say, share the first trick, and once OnTrickWon has run, the fifth opens the
  // second.
  if (round->tricks.empty() || round->tricks.back().winner != kNoSeat) round->tricks.emplace_back();
  round->tricks.back().cards.push_back({seat, card});
}

void GameRecorder::OnTrickWon(int seat) {
  RoundRecord* round = OpenRound("trick winner");
  if (!round) return;
  // A winner needs an open trick. Without this check a repeated call would overwrite the seat that
  // won the last one.
  if (round->tricks.empty() || round->tricks.back().winner != kNoSeat) {
    Fault("trick winner", "with no trick on the table");
    return;
  }
  round->tricks.back().winner = seat;
}

void GameRecorder::OnRoundScored(TeamRoundScore points, TeamRoundScore scores) {
  RoundRecord* round = OpenRound("round score");
  if (!round) return;
  // A second score is noted as a fault and then replaces the first.
  if (round->scored) Fault("round score", "twice in one round");
  round->points = points;
  round->scores = scores;
  round->scored = true;
}

// Closes the record: from here on the steps that go through OpenRound, as well as deals, stakes
// and payouts, are refused. Stakes and the payout must therefore be reported before this call.
void GameRecorder::OnGameEnd(TeamRoundScore totals, MatchWinner winner) {
  if (record_.finished) {
    Fault("game end", "twice");
    return;
  }
  record_.totals = totals;
  record_.winner = winner;
  record_.finished = true;
}

// The first non-empty list stays; later calls change nothing and are not counted as faults.
void GameRecorder::OnSeats(const std::vector<SeatRecord>& seats) {
  if (record_.seats.empty()) record_.seats = seats;
}

void GameRecorder::OnStakes(const std::array<int, TOTAL_PLAYERS>& stakes) {
  if (record_.finished) {
    Fault("stakes", "after the game end");
    return;
  }
  record_.stakes = stakes;
}

void GameRecorder::OnPayout(int seat, int payout) {
  if (record_.finished) {
    Fault("payout", "after the game end");
    return;
  }
  record_.payoutSeat = seat;
  record_.payout = payout;
}

// Takes no account of the game's state, so a failure can be noted before the first deal or after
// the end.
void GameRecorder::OnFailure(std::string_view why) {
  Fault("game", why);
}

// Optional parts are left out when they hold nothing: seats when the list is empty, the error when
// there is none. The reader accepts their absence, so a record without them still makes the round
// trip.
std::string GameRecordToJson(const GameRecord& record) {
  OrderedJson out = OrderedJson::object();
  out["game"] = record.game;
  out["seed"] = record.seed;
  if (!record.seats.empty()) {
    OrderedJson seats = OrderedJson::array();
    for (const SeatRecord& seat : record.seats) {
      OrderedJson entry = OrderedJson::object();
      entry["player"] = seat.player;
      entry["computer"] = seat.computer;
      seats.push_back(std::move(entry));
    }
    out["seats"] = std::move(seats);
  }
  OrderedJson rounds = OrderedJson::array();
  for (const RoundRecord& round : record.rounds) rounds.push_back(RoundJson(round));
  out["rounds"] = std::move(rounds);
  out["totals"] = SidesJson(record.totals);
  out["winner"] = std::string(WinnerText(record.winner));
  out["finished"] = record.finished;
  // All three keys are written or none. A single non-zero stake or a non-zero payout is enough,
  // and the reader then insists on the whole set.
  if (record.stakes != std::array<int, TOTAL_PLAYERS>{} || record.payout != 0) {
    out["stakes"] = record.stakes;
    out["payoutSeat"] = record.payoutSeat;
    out["payout"] = record.payout;
  }
  if (!record.error.empty()) out["error"] = record.error;
  // Replace, not throw, should a table ever hand us text that is not UTF-8.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<GameRecord> ParseGameRecord(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which the check below turns into
  // an ordinary refusal.
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  GameRecord record;
  bool ok = !j.is_discarded() && j.is_object() && ReadU64(j, "game", record.game) &&
            ReadU64(j, "seed", record.seed) && ReadSides(j, "totals", record.totals);
  // From here `ok` carries the verdict along: once it is false, each lookup gives j.end() and the
  // later parts are skipped, down to the single exit at the end. Seats may be missing, but if
  // present there must be one for each player.
  if (auto seats = ok ? j.find("seats") : j.end(); seats != j.end()) {
    ok = seats->is_array() && seats->size() == static_cast<std::size_t>(TOTAL_PLAYERS);
    for (std::size_t i = 0; ok && i < seats->size(); ++i) {
      const Json& item = (*seats)[i];
      SeatRecord seat;
      auto computer = item.is_object() ? item.find("computer") : item.end();
      ok = item.is_object() && ReadInt(item, "player", seat.player) && computer != item.end() &&
           computer->is_boolean();
      if (ok) seat.computer = computer->get<bool>();
      record.seats.push_back(seat);
    }
  }
  auto rounds = ok ? j.find("rounds") : j.end();
  ok = ok && rounds != j.end() && rounds->is_array();
  if (ok) {
    for (const Json& item : *rounds) {
      // A fresh round for each item, since ReadRound appends to the lists it is given.
      RoundRecord round;
      if (!ReadRound(item, round)) {
        ok = false;
        break;
      }
      record.rounds.push_back(std::move(round));
    }
  }
  auto winner = ok ? j.find("winner") : j.end();
  ok = ok && winner != j.end() && winner->is_string();
  if (ok) {
    const std::string& text = winner->get_ref<const std::string&>();
    if (text == "us") {
      record.winner = MatchWinner::Us;
    } else if (text == "them") {
      record.winner = MatchWinner::Them;
    } else if (text != "none") {
      ok = false;
    }
  }
  auto finished = ok ? j.find("finished") : j.end();
  ok = ok && finished != j.end() && finished->is_boolean();
  if (ok) record.finished = finished->get<bool>();
  // Missing stakes are fine and leave the defaults. When present, they need one integer per
  // player, a payout and a payout seat that is a valid index from 0 up to the last player.
  auto stakes = ok ? j.find("stakes") : j.end();
  if (stakes != j.end()) {
    ok = stakes->is_array() && stakes->size() == TOTAL_PLAYERS;
    for (std::size_t i = 0; ok && i < TOTAL_PLAYERS; ++i) {
      ok = (*stakes)[i].is_number_integer();
      if (ok) record.stakes[i] = (*stakes)[i].get<int>();
    }
    ok = ok && ReadInt(j, "payoutSeat", record.payoutSeat) && record.payoutSeat >= 0 &&
         record.payoutSeat < TOTAL_PLAYERS && ReadInt(j, "payout", record.payout);
  }
  auto error = ok ? j.find("error") : j.end();
  if (error != j.end()) {
    ok = error->is_string();
    if (ok) record.error = error->get<std::string>();
  }
  // A record is returned whole or not at all; what was read before the failing part is dropped.
  if (!ok) {
    VLOG_WARN("game record could not be read");
    return std::nullopt;
  }
  return record;
}

// Gives output number gameIndex + 1 of the SplitMix64 generator started at baseSeed, so game 0
// gets the first output and game 2 the third. The multiplication jumps straight there, which lets
// a single game be replayed without working through those before it. Unsigned overflow wraps by
// definition and is part of the result. Changing any constant or shift changes the seed that
// belongs to a given game.
std::uint64_t GameSeed(std::uint64_t baseSeed, std::uint64_t gameIndex) {
  std::uint64_t z = baseSeed + 0x9E3779B97F4A7C15ULL * (gameIndex + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace varnel
