#pragma once
// The conversation of the devices at one online table: the calls each device sends, the checks
// and handling of every call received, the acknowledgement counters with their completion
// rule, and the recovery checks a new master runs. One per device; it sends through the room
// client it is given and drives the card table through its TableEvents.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/multiplayer/player_presence.h"
#include "game/multiplayer/table_events.h"
#include "game/multiplayer/table_link.h"
#include "platform/rooms/room_client.h"

namespace varnel {

class TableProtocol {
 public:
  static constexpr int kViewId = 1;  // every table call travels on this view
  static constexpr int kMaxPlayers = 4;

  explicit TableProtocol(TableEvents& events) : events_(events) {}

  // Not owned; either may be null (no connection, no table).
  void SetClient(platform::RoomClient* client) { client_ = client; }
  void SetTableLink(TableLink* link) { link_ = link; }
  TableLink* tableLink() const { return link_; }
  // Called when a peer's call ends this device's player search.
  std::function<void()> onStopPlayerSearch;
  // Called when the loading screen should go (a new master's countdown call).
  std::function<void()> onHideLoading;
  // Every table call received on the table's view, before its checks (tests and tools).
  std::function<void(const platform::RoomCall&)> onReceived;
  // The skin's preset chat phrases.
  std::vector<std::string> chatPresets;

  // A call relayed by the room; table calls on other views or of unknown names are dropped.
  void Receive(const platform::RoomCall& call);

  // Every counter, both player sets and the nest latch start over (a new connection).
  void ResetForConnect();
  // The active players become the room's present players (joining, table set, search end).
  void SetActivePlayersFromRoom();
  // Players the room shows in the background count as paused, as their pause messages made
  // them on the other devices (a device back from a lost connection missed those messages).
  void PausePlayersInTheBackground(const std::vector<int>& actors);
  // Presence changes the room session reports.
  void PlayerEntered(int actor) { presence_.Enter(actor); }
  void PlayerGone(int actor) { presence_.Remove(actor); }
  const PlayerPresence& presence() const { return presence_; }

  int mNumOfActivePlayers() const { return presence_.activeCount(); }
  int mNumOfPausedPlayers() const { return presence_.pausedCount(); }
  int getAcksRequired() const { return presence_.required(); }
  // Only the local player counts when two or more did (the last human at the table).
  void ResetActivePlayerToOne();

  // Senders.
  void SendChatMessageTextToAll(int photonActorNum, const std::string& chatText);
  void SendFollowMessageToPlayer(int addedSeat, int adderSeat);
  // The computer seats' names and avatars, and the human players' actor numbers in seat order.
  void sendPlayersInfo(const std::vector<std::string>& names, const std::vector<int>& avatars,
                       const std::vector<int>& actorsInSeatOrder);
  void tableSet();
  void setTeamInfo(int teamID, const std::vector<int>& playerIds, int gameMode, bool rematch);
  void ackTeamInfoReceived();
  void updateCardIndices(const std::vector<int>& cardIndices);
  void onCardsUpdated();
  void callAdditionalDealCardRPC();
  void setBidTurn(int seat);
  void ackSetBidTurn(int seat);
  void setBidingAmount(int seat, int bidAmount);
  void ackBidAmountReceieved();
  void sendBidWinnerInfo(int seat, const std::vector<std::string>& nestcards);
  void sendDiscardedNestCardInfo(const std::vector<std::string>& nestcards, int seat);
  void ackDiscardedNestcardInfoRecieved();
  void sendTrumpInfo(int trumpIndex, int seat);
  void ackTrumpInfoRecieved();
  void setTurn(int seat);
  void ackSetTurn();
  void discardCard(int seat, const std::string& cardName);
  void ackPlayerDiscard(int playerID);  // the id is not sent
  void setTrickRoundCompleted(int seat);
  void ackReadyForNextRound();
  void ackFinalScoreScreenDisplayedComplete();
  void doResultSceneCountdownTimerToAll();
  void doScoreSceneCountdownTimerToAll();
  void setPlayerPauseState(int seat, bool isPaused);
  void setPlayerRejoinState(int seat, bool isPaused);
  void setPlayerAsAi(int seat, bool isAI);
  void requestGamePlayDataInfoFromMaster(int playerID);
  void sendGamePlayInfoToPlayer(int playerID, const std::string& gameplaydata,
                                const std::string& bidgameplaydata, float timeInSecs);
  void sendActivePlayerCount(int activePlayers);

  // Companion operations.
  void makeTeams();
  void resetReadyForNextRoundFlag() { mReadyforNextRoundAck = 0; }
  void ResetRoundVariables() { mDiscardInfoCalled = false; }

  // Recovery checks, against the requirement at the time of the call.
  bool needToCallTableSetRPC();
  bool needToCallacknowledgeShuffleRPC();
  bool needToCallBidAmountReceived();
  bool needToCallDiscardCardRPC() const { return false; }
  bool needToCallDiscardCardRPCForRoundCompletion();
  bool needToCallAckRoundWinnerRPC();
  bool needToCallAckResultDisplayedRPC();
  bool needToCallAckScoreDisplayedRPC();
  bool needToCallAckReadyForNextRoundRPC() const;
  bool needToCallDiscardNestCardIndoReceivedRPC() const;
  bool needToCallMissingDiscardNestCardIndoReceivedRPC() const { return mTrumpNestCardAck > 0; }

  // Acknowledgement counters.
  int mTableSet = 0;
  int mTeamInfoReceived = 0;
  int mShuffled = 0;
  int mSetBidTurn = 0;
  int mBidAmtAck = 0;
  int mTrumpAck = 0;
  int mTrumpNestCardAck = 0;
  int mSetTurn = 0;
  int mDiscarded = 0;
  int mReadyforNextRoundAck = 0;
  int mFinalScoreScreenDisplayedAck = 0;
  int mRoundWinnerAnimAck = 0;        // advanced by no call; read by the recovery
  int mResultScreenDisplayedAck = 0;  // advanced by no call; read by the recovery
  // The nest step has completed in this round.
  bool mDiscardInfoCalled = false;

  // This device's return (the end of its pause) is on its way through the room: the master's
  // moves for its seat that the room put before it are still to come and are taken, and its own
  // player's moves wait, so that every device takes the same of the two.
  bool ownReturnInFlight() const { return returnsInFlight_ > 0; }

 private:
  struct Handler;
  static const Handler* FindHandler(const std::string& method);

  bool IsMaster() const;
  // A call this device sent to all: its move was made here before it went out, so the rules
  // that a peer's move is checked against no longer hold for it (the card has left the hand).
  bool FromSelf(const platform::RoomCall& call) const;
  void Send(const char* method, platform::RpcTarget target, platform::RoomValue args);
  // One acknowledgement: true when it completes the step (the counter is then 0 again).
  bool Count(int& counter, bool masterOnly);
  // Recovery test: the counter has reached the requirement (at least one when `needOne`).
  bool Reached(int counter, bool needOne) const;

  // Checks of who may send what.
  std::optional<SeatFacts> SeatOf(int seat) const;
  bool OwnsSeat(const platform::RoomCall& call, int seat) const;
  bool OwnsOrMastersSeat(const platform::RoomCall& call, int seat) const;
  bool IsChatText(const std::string& text) const;

  // The calls this device sent to all and has not had back yet, with the real time each went,
  // for the "relay" trace (what the room's relay costs as a device sees it).
  std::deque<std::pair<std::string, std::chrono::steady_clock::time_point>> inFlight_;
  void TraceRelay(const platform::RoomCall& call);

  // This device's ends of pauses sent and not had back yet.
  int returnsInFlight_ = 0;

  TableEvents& events_;
  platform::RoomClient* client_ = nullptr;
  TableLink* link_ = nullptr;
  PlayerPresence presence_;
};

}  // namespace varnel
