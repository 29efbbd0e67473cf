/*
 * Turns the card table's moves into room calls, and arriving calls back into table events. A
 * sender packs its arguments into a JSON array for Send; an arriving call enters Receive, which
 * checks the view, the name and the argument types before a handler judges the sender and raises
 * an event. Most calls go to all devices including the sender, whose own move therefore takes
 * effect when it comes back. Acknowledgements are tallied in counters against getAcksRequired(),
 * and a full tally moves the round on. The needToCall checks test such tallies without adding to
 * them.
 */
#include "game/multiplayer/table_protocol.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/ui/chat_emoji.h"

namespace varnel {

namespace {

using Json = nlohmann::json;
using platform::RoomCall;
using platform::RpcTarget;

// The kinds a call's argument may have. Ints and Texts are one argument holding a whole list,
// which is why a lone list is still wrapped in an outer array when sent.
enum class Arg { Int, Bool, Float, Text, Ints, Texts };

// Holds only for whole numbers that fit an int, so that the later conversion cannot cut a value
// short: 2147483647 passes, 2147483648 does not, and 3.0 fails for being a floating-point number.
bool IsInt(const Json& v) {
  if (!v.is_number_integer()) return false;
  // Unsigned values are compared as unsigned, since one above the signed 64-bit range would turn
  // negative if read the other way.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  const auto n = v.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// An empty list matches both list kinds, so a handler that needs a certain length has to test it
// itself.
bool Matches(const Json& v, Arg kind) {
  switch (kind) {
    case Arg::Int:
      return IsInt(v);
    case Arg::Bool:
      return v.is_boolean();
    // Whole numbers pass too, so a time of 30 is accepted as well as 30.5.
    case Arg::Float:
      return v.is_number();
    case Arg::Text:
      return v.is_string();
    case Arg::Ints:
      if (!v.is_array()) return false;
      for (auto& e : v)
        if (!IsInt(e)) return false;
      return true;
    case Arg::Texts:
      if (!v.is_array()) return false;
      for (auto& e : v)
        if (!e.is_string()) return false;
      return true;
  }
  return false;
}

// The arguments match the shape; the last `optionalTail` of them may be absent.
bool HasShape(const Json& args, const std::vector<Arg>& shape, std::size_t optionalTail) {
  // The tail is added on the left because subtracting it from an unsigned size could wrap. For
  // transferPlayersInfo, with three arguments and a tail of one, two or three arguments pass,
  // while one fails because 1 + 1 is less than 3.
  if (!args.is_array() || args.size() > shape.size() || args.size() + optionalTail < shape.size())
    return false;
  // Only the arguments present are checked, so a handler must look at the size before it reads an
  // optional one.
  for (std::size_t i = 0; i < args.size(); ++i)
    if (!Matches(args[i], shape[i])) return false;
  return true;
}

// This and the readers below rely on HasShape having passed: they test neither the index nor the
// type.
int IntAt(const RoomCall& c, std::size_t i) {
  return c.args[i].get<int>();
}
bool BoolAt(const RoomCall& c, std::size_t i) {
  return c.args[i].get<bool>();
}
float FloatAt(const RoomCall& c, std::size_t i) {
  return c.args[i].get<float>();
}
std::string TextAt(const RoomCall& c, std::size_t i) {
  return c.args[i].get<std::string>();
}
std::vector<int> IntsAt(const RoomCall& c, std::size_t i) {
  return c.args[i].get<std::vector<int>>();
}
std::vector<std::string> TextsAt(const RoomCall& c, std::size_t i) {
  return c.args[i].get<std::vector<std::string>>();
}

// Tests the range only. Whether anyone sits there is for SeatOf to say.
bool IsSeat(int seat) {
  return seat >= 0 && seat < TableProtocol::kMaxPlayers;
}

// With exceptions off, text that does not parse gives a discarded value, which is not an object.
// "{}" passes; "[]" and a bare number do not.
bool IsJsonObject(const std::string& text) {
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return parsed.is_object();
}

}  // namespace

// One call the table understands: its name as sent, its argument types, and its handling. The
// handling returns why a call is dropped, or nullptr once it has been handled.
struct TableProtocol::Handler {
  std::vector<Arg> shape;
  // A plain function pointer, so the handlers capture nothing and reach the protocol through p.
  // The reasons they return are string literals and need no owner.
  const char* (*handle)(TableProtocol& p, const RoomCall& c);
  std::size_t optionalTail = 0;  // trailing arguments an older peer leaves out
};

// The table is built on the first call and kept, so the returned pointer stays valid; an unknown
// name gives null. The names are what travels between devices, so a spelling changed here must
// change in the sender below and on every peer as well.
const TableProtocol::Handler* TableProtocol::FindHandler(const std::string& method) {
  using P = TableProtocol;
  using A = Arg;
  static const std::map<std::string, Handler> kHandlers = {
      {"sendActivePlayerCountRPC",
       {{A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          // Judged by the flag carried on the call and not by who is master now, so a change of
          // master while it travelled does not alter the answer.
          if (!c.senderWasMaster) return "not from the master";
          const int count = IntAt(c, 0);
          if (count < 0 || count > kMaxPlayers) return "count out of range";
          p.events_.onActivePlayersFound.Raise(count);
          return nullptr;
        }}},
      // The master's seat order of the human players comes third, so that a player who leaves
      // before the others have seated the table cannot shift their seats.
      {"transferPlayersInfo",
       {{A::Texts, A::Ints, A::Ints},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          auto names = TextsAt(c, 0);
          auto avatars = IntsAt(c, 1);
          std::optional<std::vector<int>> actors;
          if (c.args.size() > 2) actors = IntsAt(c, 2);
          // The upper limit matters when the seat order is left out, because the sum below is then
          // not tested.
          if (names.size() != avatars.size() || names.size() > kMaxPlayers)
            return "names and pictures do not match";
          // Computer seats and humans together must fill the table: with one computer name, three
          // actor numbers are expected.
          if (actors && actors->size() + names.size() != kMaxPlayers) return "not four seats";
          VLOG("rooms: players info for " << names.size() << " computer seats");
          p.events_.onPlayersInfoReceived.Raise(names, avatars, actors);
          return nullptr;
        },
        1}},
      {"tableSetRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          // A device that is not the master keeps counting without acting, so its tally is already
          // there for needToCallTableSetRPC if it becomes master.
          if (!p.IsMaster()) {
            p.mTableSet++;
            p.mShuffled = 0;
            if (p.onStopPlayerSearch) p.onStopPlayerSearch();
            return nullptr;
          }
          // The acknowledgement that fills the tally starts the teams. The shuffle tally is
          // cleared first, so that the acknowledgements of the coming shuffle count from zero.
          if (p.Count(p.mTableSet, true)) {
            p.mShuffled = 0;
            p.makeTeams();
          }
          return nullptr;
        }}},
      {"setTeamInfoRPC",
       {{A::Int, A::Ints, A::Int, A::Bool},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (IntsAt(c, 1).size() > kMaxPlayers) return "too many players";
          // The call goes to all, but the master's own copy raises nothing.
          if (!p.IsMaster())
            p.events_.onTeamInfo.Raise(IntAt(c, 0), IntsAt(c, 1), IntAt(c, 2), BoolAt(c, 3));
          return nullptr;
        }}},
      {"ackTeamInfoReceivedRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          if (!p.IsMaster() && p.onStopPlayerSearch) p.onStopPlayerSearch();
          p.Count(p.mTeamInfoReceived, true);
          return nullptr;
        }}},
      {"setCardIndices",
       {{A::Ints},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          auto order = IntsAt(c, 0);
          // With no table installed no order can be judged, so the call is refused.
          if (!p.link_ || !p.link_->IsDeckOrder(order)) return "not a deck order";
          p.events_.onUpdateCardIndices.Raise(order);
          return nullptr;
        }}},
      {"acknowledgeCardShuffle",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          // Only the master sends the deal, when the last shuffle acknowledgement is in; the
          // others just add to their tally.
          if (p.Count(p.mShuffled, true)) p.Send("dealCards", RpcTarget::All, Json::array());
          return nullptr;
        }}},
      {"dealCards",
       {{},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          // Cleared on every device that takes the deal. Devices other than the master have only
          // counted up until now, and a tally left full would make the recovery checks report a
          // step that is already done.
          p.mShuffled = 0;
          p.mTableSet = 0;
          p.events_.onDealCards.Raise();
          return nullptr;
        }}},
      {"setBidTurnRPC",
       {{A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (!IsSeat(IntAt(c, 0))) return "no such seat";
          p.events_.onSetPlayerBiddingTurn.Raise(IntAt(c, 0));
          return nullptr;
        }}},
      {"ackSetBidTurnRPC",
       {{A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (!IsSeat(IntAt(c, 0))) return "no such seat";
          if (p.Count(p.mSetBidTurn, false))
            p.events_.onAllPlayersSetBiddingTurn.Raise(IntAt(c, 0));
          return nullptr;
        }}},
      {"setBidAmountRPC",
       {{A::Int, A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          const int seat = IntAt(c, 0);
          const int bid = IntAt(c, 1);
          // This test also guards the next line: without a table there are no seat facts, so it
          // refuses the call before link_ is used.
          if (!p.OwnsOrMastersSeat(c, seat)) return "not the seat's device";
          // The rules are asked only about other devices' bids; this device's own bid comes back
          // without a second check.
          if (!p.FromSelf(c) && !p.link_->CanBid(seat, bid)) return "not a bid the seat can make";
          engine::Trace::Emit("bid", std::to_string(seat) + " " + std::to_string(bid));
          p.events_.onSetPlayerBiddingAmountRecieved.Raise(seat, bid);
          return nullptr;
        }}},
      {"ackBidAmountRecievedRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          // Unlike the shuffle tally, this one is acted on by each device that fills it and not by
          // the master alone.
          if (p.Count(p.mBidAmtAck, false)) p.events_.onAllPlayersBidAmountReceived.Raise();
          return nullptr;
        }}},
      {"sendBidWinnerInfoRPC",
       {{A::Int, A::Texts},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          auto nest = TextsAt(c, 1);
          if (!IsSeat(IntAt(c, 0))) return "no such seat";
          if (!p.link_ || !p.link_->IsNest(nest)) return "not a nest";
          p.events_.onBidWinnerInfoReceived.Raise(IntAt(c, 0), nest);
          return nullptr;
        }}},
      {"sendTrumpInfoRPC",
       {{A::Int, A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          const int trump = IntAt(c, 0);
          const int seat = IntAt(c, 1);
          // Wider than for a bid: the master may name trump for any occupied seat, even that of a
          // human who is present and not paused.
          if (!p.OwnsOrMastersSeat(c, seat) && !(c.senderWasMaster && p.SeatOf(seat)))
            return "not the bid winner's device or the master";
          if (!p.FromSelf(c) && !p.link_->CanNameTrump(seat, trump))
            return "not a trump the seat can name";
          VLOG("rooms: trump " << trump << " from seat " << seat);
          p.events_.onTrumpDecided.Raise(trump, seat);
          return nullptr;
        }}},
      {"ackTrumpInfoRecievedRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          if (p.Count(p.mTrumpAck, false)) p.events_.onAllPlayersTrumpInfoRecieved.Raise();
          return nullptr;
        }}},
      {"sendDiscardedNestCardInfoRPC",
       {{A::Texts, A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          auto cards = TextsAt(c, 0);
          const int seat = IntAt(c, 1);
          // The same widening as for trump, so the master can lay the nest for any occupied seat.
          if (!p.OwnsOrMastersSeat(c, seat) && !(c.senderWasMaster && p.SeatOf(seat)))
            return "not the bid winner's device or the master";
          if (!p.FromSelf(c) && !p.link_->CanLayNest(seat, cards))
            return "cards not in the winner's hand";
          p.events_.onDiscardedNestCardDecided.Raise(cards, seat);
          return nullptr;
        }}},
      {"ackDiscardedNestcardInfoRecievedRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          // Once the tally has filled, the event is not raised again for late acknowledgements.
          // With four required, the fourth raises it and resets the counter, and a fifth only
          // brings the counter to 1. ResetForConnect lifts this block.
          if (p.mDiscardInfoCalled) {
            p.mTrumpNestCardAck++;  // still counted, for the recovery's test
            return nullptr;
          }
          if (p.Count(p.mTrumpNestCardAck, false)) {
            p.mDiscardInfoCalled = true;
            p.events_.onAllPlayersDiscardedNestCardInfoRecieved.Raise();
          }
          return nullptr;
        }}},
      {"setTurnRPC",
       {{A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (!IsSeat(IntAt(c, 0))) return "no such seat";
          // A new turn starts a new card, so acknowledgements of the last one must not count
          // towards it.
          p.mDiscarded = 0;
          p.events_.onSetPlayerTurn.Raise(IntAt(c, 0));
          return nullptr;
        }}},
      {"ackSetTurnRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          if (p.Count(p.mSetTurn, false)) p.events_.onAllPlayersSetTurn.Raise();
          return nullptr;
        }}},
      {"discardCardRPC",
       {{A::Int, A::Text},
        [](P& p, const RoomCall& c) -> const char* {
          const int seat = IntAt(c, 0);
          const std::string card = TextAt(c, 1);
          if (!p.OwnsOrMastersSeat(c, seat)) return "not the seat's device";
          if (!p.FromSelf(c) && !p.link_->CanPlay(seat, card))
            return "not a card the seat can play";
          p.events_.onPlayerDiscardCard.Raise(seat, card);
          return nullptr;
        }}},
      {"ackPlayerDiscardRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          // Counted by hand and not through Count, because a full tally here raises no event; it
          // only starts again from zero.
          const int required = p.getAcksRequired();
          p.mDiscarded++;
          if (!p.IsMaster()) return nullptr;
          // While a trick is being decided, the snapshot requests held back are added with each
          // acknowledgement that arrives. With three required, one acknowledgement and two held
          // requests already fill the tally.
          if (p.link_ && p.link_->decidingTrickWinner())
            p.mDiscarded += p.link_->deferredRequestCount();
          if (p.mDiscarded >= required) p.mDiscarded = 0;
          return nullptr;
        }}},
      {"setTrickRoundCompletedRPC",
       {{A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (!IsSeat(IntAt(c, 0))) return "no such seat";
          p.mDiscarded = 0;
          p.events_.onSetTrickRoundCompleted.Raise(IntAt(c, 0));
          return nullptr;
        }}},
      {"ackReadyForNextRoundRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          if (p.Count(p.mReadyforNextRoundAck, false))
            p.events_.onAllPlayersAckRreadyforNextRound.Raise();
          return nullptr;
        }}},
      {"onAllPlayersAckFinalScoreScreenDisplayedRPC",
       {{},
        [](P& p, const RoomCall&) -> const char* {
          // Despite its name this call is one device's acknowledgement. The event of the same name
          // follows when enough of them are in.
          if (p.Count(p.mFinalScoreScreenDisplayedAck, false))
            p.events_.onAllPlayersAckFinalScoreScreenDisplayed.Raise();
          return nullptr;
        }}},
      {"startResultSceneCountdownTimerRPC",
       {{},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (p.onHideLoading) p.onHideLoading();
          p.events_.onStartResultSceneCountdown.Raise();
          return nullptr;
        }}},
      {"startScoreSceneCountdownTimerRPC",
       {{},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          if (p.onHideLoading) p.onHideLoading();
          p.events_.onStartScoreSceneCountdown.Raise();
          return nullptr;
        }}},
      {"setPlayerPauseStateRPC",
       {{A::Int, A::Bool},
        [](P& p, const RoomCall& c) -> const char* {
          const int seat = IntAt(c, 0);
          const bool paused = BoolAt(c, 1);
          // The start of a pause goes to the others only, so what comes back here is the end of
          // one. The test for more than zero keeps the tally from going negative when
          // ResetForConnect has already cleared it.
          if (p.FromSelf(c)) {
            // This device's own return, back through the room.
            if (!paused && p.returnsInFlight_ > 0) --p.returnsInFlight_;
            return nullptr;
          }
          const auto facts = p.SeatOf(seat);
          // Before the table is seated only the sender's own presence moves.
          if (facts && !p.OwnsSeat(c, seat)) return "not the seat's device";
          // Done before the seat is required, so a player who goes away before the table is seated
          // is still noted as paused. The reason returned after that is logged as a drop although
          // the presence has changed.
          p.presence_.SetPaused(c.senderActor, paused);
          if (!facts) return "no such seat at this table; presence noted";
          p.events_.onSetPlayerPauseState.Raise(seat, paused);
          return nullptr;
        }}},
      {"setPlayerRejoinStateRPC",
       {{A::Int, A::Bool},
        [](P& p, const RoomCall& c) -> const char* {
          const int seat = IntAt(c, 0);
          const bool state = BoolAt(c, 1);
          // Stricter than the pause call: without a seat nothing changes, not even the sender's
          // presence.
          if (!p.SeatOf(seat)) return "no such seat at this table";
          if (!p.OwnsSeat(c, seat)) return "not the seat's device";
          p.presence_.SetPaused(c.senderActor, state);
          p.events_.onSetPlayerRejoinState.Raise(seat, state);
          return nullptr;
        }}},
      {"setPlayerAsAiRPC",
       {{A::Int, A::Bool},
        [](P& p, const RoomCall& c) -> const char* {
          const int seat = IntAt(c, 0);
          const bool state = BoolAt(c, 1);
          if (!p.SeatOf(seat)) return "no such seat at this table";
          // The master may switch a seat either way. The seat's own device may only send false, to
          // take its seat back; if it sends true, the call is refused.
          if (!c.senderWasMaster && !(p.OwnsSeat(c, seat) && !state))
            return "neither the master nor the seat's device taking its seat back";
          p.events_.onSetPlayerStateAsAI.Raise(seat, state);
          return nullptr;
        }}},
      {"requestGamePlayDataInfoFromMasterRPC",
       {{A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          if (IntAt(c, 0) != c.senderActor) return "a request for another player";
          // The request goes to all devices but only the master answers. The others return nullptr
          // so that it is not logged as dropped.
          if (!p.IsMaster()) return nullptr;
          VLOG("rooms: snapshot requested by " << c.senderActor);
          p.events_.onRequestGamePlayDataInfoFromMasterInfo.Raise(IntAt(c, 0));
          return nullptr;
        }}},
      {"sendGamePlayInfoToPlayerRPC",
       {{A::Int, A::Text, A::Text, A::Float},
        [](P& p, const RoomCall& c) -> const char* {
          if (!c.senderWasMaster) return "not from the master";
          const std::string game = TextAt(c, 1);
          const std::string auction = TextAt(c, 2);
          // Both texts are tested before the event, so a damaged snapshot is refused whole and no
          // listener begins to apply half of it.
          if (!IsJsonObject(game) || !IsJsonObject(auction)) return "a snapshot that is not JSON";
          // The call reaches all devices. The player id is not compared here but handed on to the
          // listeners.
          p.events_.onGamePlayDataInfoFromMasterReceived.Raise(IntAt(c, 0), game, auction,
                                                               FloatAt(c, 3));
          return nullptr;
        }}},
      {"ChatMessage",
       {{A::Int, A::Text},
        [](P& p, const RoomCall& c) -> const char* {
          if (IntAt(c, 0) != c.senderActor) return "a line in another player's name";
          // Free text from a peer does not reach the table; only the known phrases and emoji do.
          if (!p.IsChatText(TextAt(c, 1))) return "not a preset phrase or emoji";
          p.events_.onChatMessageReceived.Raise(c.senderActor, TextAt(c, 1));
          return nullptr;
        }}},
      {"FollowedPlayer",
       {{A::Int, A::Int},
        [](P& p, const RoomCall& c) -> const char* {
          const int added = IntAt(c, 0);
          const int adder = IntAt(c, 1);
          if (!IsSeat(added) || !p.SeatOf(added)) return "no such seat";
          auto senderSeat = p.link_ ? p.link_->SeatOfPlayer(c.senderActor) : std::nullopt;
          // The follower named must sit where the sender sits, so one player cannot follow in
          // another's name.
          if (!senderSeat || *senderSeat != adder) return "not the sender's seat";
          p.events_.onPlayerFollowedYou.Raise(added, adder);
          return nullptr;
        }}},
  };
  auto it = kHandlers.find(method);
  return it == kHandlers.end() ? nullptr : &it->second;
}

// The order matters. The shape test must come before the handler, whose argument readers do not
// check, and a call for another view is left before anything is traced or counted.
void TableProtocol::Receive(const RoomCall& call) {
  if (call.viewId != kViewId) {
    VLOG_WARN("rooms: dropped " << call.method << " on view " << call.viewId);
    return;
  }
  engine::Trace::Emit("rpc", call.method + " " + std::to_string(call.senderActor));
  if (FromSelf(call)) TraceRelay(call);
  // The hook sees each call on this view before it is judged, including those that are then
  // refused.
  if (onReceived) onReceived(call);
  const Handler* handler = FindHandler(call.method);
  if (!handler) {
    VLOG_WARN("rooms: dropped the unknown call " << call.method << " from " << call.senderActor);
    return;
  }
  if (!HasShape(call.args, handler->shape, handler->optionalTail)) {
    VLOG_WARN("rooms: dropped " << call.method << " from " << call.senderActor
                                << ": arguments of the wrong kind");
    engine::Trace::Emit("rpc-dropped", call.method + " " + std::to_string(call.senderActor) +
                                           " arguments of the wrong kind");
    return;
  }
  // A text means the call was refused; nullptr means it was handled, even if there was nothing to
  // do on this device.
  if (const char* why = handler->handle(*this, call)) {
    VLOG_WARN("rooms: dropped " << call.method << " from " << call.senderActor << ": " << why);
    // A peer's call refused is where two devices' tables part: the trace shows where.
    engine::Trace::Emit("rpc-dropped",
                        call.method + " " + std::to_string(call.senderActor) + " " + why);
  }
}

// Actor numbers are compared only while in a room, since that is where they identify a player.
bool TableProtocol::FromSelf(const RoomCall& call) const {
  return client_ && client_->InRoom() && call.senderActor == client_->LocalPlayer().actorNumber;
}

bool TableProtocol::IsMaster() const {
  return client_ && client_->IsMasterClient();
}

// A call that cannot go out is logged and given up: it is not queued, and the caller is not told.
void TableProtocol::Send(const char* method, RpcTarget target, Json args) {
  if (!client_ || !client_->Rpc(kViewId, method, target, args)) {
    VLOG_WARN("rooms: " << method << " not sent: not in a room");
    return;
  }
  // Only calls to all come back to be timed. The limit of 256 keeps the queue from growing without
  // end if returns stay away.
  if (target == RpcTarget::All && engine::Trace::Enabled() && inFlight_.size() < 256)
    inFlight_.emplace_back(method, std::chrono::steady_clock::now());
}

// Measures how long a call took to come back, in milliseconds of real time. With setTurnRPC and
// discardCardRPC waiting, the return of discardCardRPC drops the first entry and times the second.
// A name that is not waiting empties the queue, and nothing is written.
void TableProtocol::TraceRelay(const RoomCall& call) {
  // Our own calls come back in the order sent; one that never does is passed over.
  while (!inFlight_.empty() && inFlight_.front().first != call.method) inFlight_.pop_front();
  if (inFlight_.empty()) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              inFlight_.front().second)
                        .count();
  inFlight_.pop_front();
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms);
  engine::Trace::Emit("relay", text);
}

// Adds one acknowledgement and returns true for the one that fills the tally, which then starts
// again at zero. With three required, successive calls give false, false, true.
bool TableProtocol::Count(int& counter, bool masterOnly) {
  const int required = getAcksRequired();
  counter++;
  // The counter has already gone up and is not reset here, so a device that becomes master later
  // has the tally at hand.
  if (masterOnly && !IsMaster()) return false;
  if (counter < required) return false;
  counter = 0;
  return true;
}

// Tests a tally without changing it. With none required, a counter of 0 already satisfies 0 >= 0;
// needOne refuses that case, so nothing is recovered before a player has to answer.
bool TableProtocol::Reached(int counter, bool needOne) const {
  const int required = getAcksRequired();
  if (needOne && required < 1) return false;
  return counter >= required;
}

// Gives nothing when there is no table, the number is out of range or the seat is empty. Callers
// use a result as proof that link_ is set.
std::optional<SeatFacts> TableProtocol::SeatOf(int seat) const {
  if (!link_ || !IsSeat(seat)) return std::nullopt;
  return link_->Seat(seat);
}

// The computer test is needed because a computer seat's id could equal a real actor number.
bool TableProtocol::OwnsSeat(const RoomCall& call, int seat) const {
  auto facts = SeatOf(seat);
  return facts && !facts->isComputer && facts->playerId == call.senderActor;
}

bool TableProtocol::OwnsOrMastersSeat(const RoomCall& call, int seat) const {
  auto facts = SeatOf(seat);
  if (!facts) return false;
  if (!facts->isComputer && facts->playerId == call.senderActor) return true;
  if (!call.senderWasMaster) return false;
  // The master plays the seats of computers and of players away; a device back from away
  // does not count its own seat paused any more, but takes what the master played for it
  // before its return reached the room (after it, every device refuses the master's move).
  const bool ownSeat = client_ && client_->InRoom() &&
                       facts->playerId == client_->LocalPlayer().actorNumber;
  // Traced: this device ends its pause and the tally goes to 1. A master's move for its seat that
  // arrives first is accepted; then the device's own call comes back, the tally returns to 0, and
  // the next such move is refused.
  return facts->isComputer || facts->isPaused || (ownSeat && returnsInFlight_ > 0);
}

bool TableProtocol::IsChatText(const std::string& text) const {
  for (auto& preset : chatPresets)
    if (text == preset) return true;
  return ChatEmojiIndex(text).has_value();
}

// Starts a connection with empty tallies and no known players. Without this, acknowledgements from
// the last room would fill a tally in the new one too early.
void TableProtocol::ResetForConnect() {
  mTableSet = mTeamInfoReceived = mShuffled = mSetBidTurn = mBidAmtAck = mTrumpAck = 0;
  mTrumpNestCardAck = mSetTurn = mDiscarded = mReadyforNextRoundAck = 0;
  mFinalScoreScreenDisplayedAck = mRoundWinnerAnimAck = mResultScreenDisplayedAck = 0;
  mDiscardInfoCalled = false;
  returnsInFlight_ = 0;  // a lost connection took them with it
  presence_.Clear();
}

// Rebuilds the presence from the room's own list, leaving out players it holds as inactive.
// Without a client the list is empty.
void TableProtocol::SetActivePlayersFromRoom() {
  std::vector<int> present;
  if (client_)
    for (auto& player : client_->PlayerList())
      if (!player.isInactive) present.push_back(player.actorNumber);
  presence_.ResetTo(present);
}

void TableProtocol::PausePlayersInTheBackground(const std::vector<int>& actors) {
  for (int actor : actors) {
    // Players unknown or already paused are passed over, so calling this again for the same actors
    // raises no second event.
    if (!presence_.IsActive(actor) || presence_.IsPaused(actor)) continue;
    // Marked before the seat is looked up, so the pause is kept even while the table is not
    // seated.
    presence_.SetPaused(actor, true);
    if (!link_) continue;
    if (const std::optional<int> seat = link_->SeatOfPlayer(actor))
      events_.onSetPlayerPauseState.Raise(*seat, true);
  }
}

// Does nothing with fewer than two active players. Otherwise only the local player stays, or the
// number -1 if there is no client.
void TableProtocol::ResetActivePlayerToOne() {
  if (presence_.activeCount() < 2) return;
  presence_.ResetToOne(client_ ? client_->LocalPlayer().actorNumber : -1);
}

// Teams come first, then the shuffle; listeners to the second event can count on the first having
// been raised.
void TableProtocol::makeTeams() {
  events_.onMakeTeams.Raise();
  events_.onTimeToShuffle.Raise();
}

// Senders.

void TableProtocol::SendChatMessageTextToAll(int photonActorNum, const std::string& chatText) {
  // The number must be the sender's own actor number, or the receivers refuse the line.
  Send("ChatMessage", RpcTarget::All, Json::array({photonActorNum, chatText}));
}
void TableProtocol::SendFollowMessageToPlayer(int addedSeat, int adderSeat) {
  Send("FollowedPlayer", RpcTarget::Others, Json::array({addedSeat, adderSeat}));
}
void TableProtocol::sendPlayersInfo(const std::vector<std::string>& names,
                                    const std::vector<int>& avatars,
                                    const std::vector<int>& actorsInSeatOrder) {
  // Names and actor numbers must add up to four, or the receivers drop the call.
  Send("transferPlayersInfo", RpcTarget::Others, Json::array({names, avatars, actorsInSeatOrder}));
}
void TableProtocol::tableSet() {
  Send("tableSetRPC", RpcTarget::All, Json::array());
  // The set of active players is taken afresh from the room as the table is set.
  SetActivePlayersFromRoom();
}
void TableProtocol::setTeamInfo(int teamID, const std::vector<int>& playerIds, int gameMode,
                                bool rematch) {
  Send("setTeamInfoRPC", RpcTarget::All, Json::array({teamID, playerIds, gameMode, rematch}));
}
void TableProtocol::ackTeamInfoReceived() {
  Send("ackTeamInfoReceivedRPC", RpcTarget::All, Json::array());
}
void TableProtocol::updateCardIndices(const std::vector<int>& cardIndices) {
  // Cleared before sending, so acknowledgements of an earlier order do not count towards this one.
  mShuffled = 0;
  Send("setCardIndices", RpcTarget::All, Json::array({cardIndices}));
}
void TableProtocol::onCardsUpdated() {
  Send("acknowledgeCardShuffle", RpcTarget::All, Json::array());
}
void TableProtocol::callAdditionalDealCardRPC() {
  // The same call the shuffle tally sends when it fills. Receivers take it only from the master.
  Send("dealCards", RpcTarget::All, Json::array());
}
void TableProtocol::setBidTurn(int seat) {
  Send("setBidTurnRPC", RpcTarget::All, Json::array({seat}));
}
void TableProtocol::ackSetBidTurn(int seat) {
  // Carries the seat because the handler raises its event with it once the tally is full.
  Send("ackSetBidTurnRPC", RpcTarget::All, Json::array({seat}));
}
void TableProtocol::setBidingAmount(int seat, int bidAmount) {
  Send("setBidAmountRPC", RpcTarget::All, Json::array({seat, bidAmount}));
}
void TableProtocol::ackBidAmountReceieved() {
  Send("ackBidAmountRecievedRPC", RpcTarget::All, Json::array());
}
void TableProtocol::sendBidWinnerInfo(int seat, const std::vector<std::string>& nestcards) {
  Send("sendBidWinnerInfoRPC", RpcTarget::All, Json::array({seat, nestcards}));
}
void TableProtocol::sendDiscardedNestCardInfo(const std::vector<std::string>& nestcards, int seat) {
  Send("sendDiscardedNestCardInfoRPC", RpcTarget::All, Json::array({nestcards, seat}));
}
void TableProtocol::ackDiscardedNestcardInfoRecieved() {
  Send("ackDiscardedNestcardInfoRecievedRPC", RpcTarget::All, Json::array());
}
// The trump goes first and the seat second, the reverse of most calls. Both are whole numbers, so
// the shape test would not notice them swapped.
void TableProtocol::sendTrumpInfo(int trumpIndex, int seat) {
  Send("sendTrumpInfoRPC", RpcTarget::All, Json::array({trumpIndex, seat}));
}
void TableProtocol::ackTrumpInfoRecieved() {
  Send("ackTrumpInfoRecievedRPC", RpcTarget::All, Json::array());
}
void TableProtocol::setTurn(int seat) {
  Send("setTurnRPC", RpcTarget::All, Json::array({seat}));
}
void TableProtocol::ackSetTurn() {
  Send("ackSetTurnRPC", RpcTarget::All, Json::array());
}
void TableProtocol::discardCard(int seat, const std::string& cardName) {
  Send("discardCardRPC", RpcTarget::All, Json::array({seat, cardName}));
}
// The id is not sent: acknowledgements are counted, not matched to players.
void TableProtocol::ackPlayerDiscard(int /*playerID*/) {
  Send("ackPlayerDiscardRPC", RpcTarget::All, Json::array());
}
void TableProtocol::setTrickRoundCompleted(int seat) {
  Send("setTrickRoundCompletedRPC", RpcTarget::All, Json::array({seat}));
}
void TableProtocol::ackReadyForNextRound() {
  Send("ackReadyForNextRoundRPC", RpcTarget::All, Json::array());
}
void TableProtocol::ackFinalScoreScreenDisplayedComplete() {
  Send("onAllPlayersAckFinalScoreScreenDisplayedRPC", RpcTarget::All, Json::array());
}
void TableProtocol::doResultSceneCountdownTimerToAll() {
  Send("startResultSceneCountdownTimerRPC", RpcTarget::All, Json::array());
}
void TableProtocol::doScoreSceneCountdownTimerToAll() {
  Send("startScoreSceneCountdownTimerRPC", RpcTarget::All, Json::array());
}
void TableProtocol::setPlayerPauseState(int seat, bool isPaused) {
  if (isPaused) {
    // Only the others need the start of a pause; this device has no return to wait for.
    Send("setPlayerPauseStateRPC", RpcTarget::Others, Json::array({seat, isPaused}));
    return;
  }
  // The end of a pause goes to all: its coming back here marks where the room put it among the
  // master's calls for this seat.
  if (!client_ || !client_->InRoom()) return;
  // The room test above is needed because Send does not report failure. A return counted but not
  // sent would not come back to be taken off, and this device would go on accepting the master's
  // moves for its seat.
  Send("setPlayerPauseStateRPC", RpcTarget::All, Json::array({seat, isPaused}));
  ++returnsInFlight_;
}
void TableProtocol::setPlayerRejoinState(int seat, bool isPaused) {
  Send("setPlayerRejoinStateRPC", RpcTarget::Others, Json::array({seat, isPaused}));
}
void TableProtocol::setPlayerAsAi(int seat, bool isAI) {
  // Goes to the others only, so the sending device does not get the event from its own call.
  Send("setPlayerAsAiRPC", RpcTarget::Others, Json::array({seat, isAI}));
}
void TableProtocol::requestGamePlayDataInfoFromMaster(int playerID) {
  // Must be this device's own actor number; the handler refuses a request made for someone else.
  Send("requestGamePlayDataInfoFromMasterRPC", RpcTarget::All, Json::array({playerID}));
}
void TableProtocol::sendGamePlayInfoToPlayer(int playerID, const std::string& gameplaydata,
                                             const std::string& bidgameplaydata, float timeInSecs) {
  Send("sendGamePlayInfoToPlayerRPC", RpcTarget::All,
       Json::array({playerID, gameplaydata, bidgameplaydata, timeInSecs}));
}
void TableProtocol::sendActivePlayerCount(int activePlayers) {
  Send("sendActivePlayerCountRPC", RpcTarget::All, Json::array({activePlayers}));
}

// Recovery checks.

bool TableProtocol::needToCallTableSetRPC() {
  // Returning true also uses the tally up, so asking again gives false until new acknowledgements
  // arrive. The shuffle tally is cleared with it, as the handler does when the table is set.
  if (!Reached(mTableSet, true)) return false;
  mShuffled = mTableSet = 0;
  return true;
}
bool TableProtocol::needToCallacknowledgeShuffleRPC() {
  if (!Reached(mShuffled, true)) return false;
  mShuffled = 0;
  return true;
}
bool TableProtocol::needToCallBidAmountReceived() {
  if (!Reached(mBidAmtAck, true)) return false;
  mBidAmtAck = 0;
  return true;
}
// The counter tested is the one setTurnRPC and a completed trick put back to zero, so it speaks
// only for the card now on the table.
bool TableProtocol::needToCallDiscardCardRPCForRoundCompletion() {
  if (!Reached(mDiscarded, true)) return false;
  mDiscarded = 0;
  return true;
}
bool TableProtocol::needToCallAckRoundWinnerRPC() {
  if (!Reached(mRoundWinnerAnimAck, true)) return false;
  mRoundWinnerAnimAck = 0;
  return true;
}
bool TableProtocol::needToCallAckResultDisplayedRPC() {
  if (!Reached(mResultScreenDisplayedAck, false)) return false;
  mResultScreenDisplayedAck = 0;
  return true;
}
// Here needOne is off: when no acknowledgement is required the answer is true at once, and the end
// of the game does not wait for anyone.
bool TableProtocol::needToCallAckScoreDisplayedRPC() {
  if (!Reached(mFinalScoreScreenDisplayedAck, false)) return false;
  mFinalScoreScreenDisplayedAck = 0;
  return true;
}
// Leaves the tally as it is, so repeated calls give the same answer until the counter or the
// number required changes.
bool TableProtocol::needToCallAckReadyForNextRoundRPC() const {
  return Reached(mReadyforNextRoundAck, false);
}
// Reads the counter that late acknowledgements still raise after the event has gone out, and does
// not clear it.
bool TableProtocol::needToCallDiscardNestCardIndoReceivedRPC() const {
  return Reached(mTrumpNestCardAck, false);
}

}  // namespace varnel
