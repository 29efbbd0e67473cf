#pragma once
// The events through which the room layer drives the card table and the HUD. The process-wide
// layer raises the one static set (PhotonManager::events); a device made for a test has its
// own, so several devices can share one process.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "platform/rooms/room_client.h"

namespace varnel {

struct TableEvents {
  using Texts = std::vector<std::string>;
  using Ints = std::vector<int>;

  // Matchmaking and presence.
  engine::Event<const std::vector<platform::RoomPlayer>&> onPlayersJoined;
  engine::Event<int> onActivePlayersFound;
  engine::Event<int> onRoomCodeCreated;
  engine::Event<const platform::RoomPlayer&> onOtherPlayerLeftRoom;
  engine::Event<int, bool> onSetRejoinedPlayerStateAsAI;
  engine::Event<int> onMasterClientSwitchedEvent;
  engine::Event<int> onDisconnectedFromPhoton;

  // Table set-up and the deal.
  // The computer seats' names and avatars, and the master's seat order of the human players'
  // actor numbers (none from a peer that does not send it).
  engine::Event<const Texts&, const Ints&, const std::optional<Ints>&> onPlayersInfoReceived;
  engine::Event<> onMakeTeams;
  engine::Event<> onTimeToShuffle;
  engine::Event<int, const Ints&, int, bool> onTeamInfo;
  engine::Event<const Ints&> onUpdateCardIndices;
  engine::Event<> onDealCards;

  // Auction, nest and trump.
  engine::Event<int> onSetPlayerBiddingTurn;
  engine::Event<int> onAllPlayersSetBiddingTurn;
  engine::Event<int, int> onSetPlayerBiddingAmountRecieved;
  engine::Event<> onAllPlayersBidAmountReceived;
  engine::Event<int, const Texts&> onBidWinnerInfoReceived;
  engine::Event<int, int> onTrumpDecided;
  engine::Event<> onAllPlayersTrumpInfoRecieved;
  engine::Event<const Texts&, int> onDiscardedNestCardDecided;
  engine::Event<> onAllPlayersDiscardedNestCardInfoRecieved;

  // Trick play, round and game end.
  engine::Event<int> onSetPlayerTurn;
  engine::Event<> onAllPlayersSetTurn;
  engine::Event<int, const std::string&> onPlayerDiscardCard;
  engine::Event<int> onSetTrickRoundCompleted;
  engine::Event<> onAllPlayersAckRreadyforNextRound;
  engine::Event<> onAllPlayersAckFinalScoreScreenDisplayed;
  // The HUD's round-result and final-score countdowns of 10 s, started by a new master.
  engine::Event<> onStartResultSceneCountdown;
  engine::Event<> onStartScoreSceneCountdown;

  // Pause, computer take-over, returning players.
  engine::Event<int, bool> onSetPlayerPauseState;
  engine::Event<int, bool> onSetPlayerRejoinState;
  engine::Event<int, bool> onSetPlayerStateAsAI;
  engine::Event<int> onRequestGamePlayDataInfoFromMasterInfo;
  engine::Event<int, const std::string&, const std::string&, float>
      onGamePlayDataInfoFromMasterReceived;

  // The table's social side.
  engine::Event<int, const std::string&> onChatMessageReceived;
  engine::Event<int, int> onPlayerFollowedYou;
};

}  // namespace varnel
