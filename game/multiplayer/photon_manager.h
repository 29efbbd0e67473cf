#pragma once
// The table's view of the room layer. Until the multiplayer layer is built this device is never
// the master of a room, never connected, and every send does nothing, so the online branches of
// the table are in place and inert.
#include <string>
#include <vector>

namespace varnel {

class PhotonManager {
 public:
  static bool IsMasterClient() { return false; }
  static bool IsConnected() { return false; }

  static int mBetAmount;

  static void InitPhoton() {}
  static void ResetRoundVariables() {}
  static void LeaveRoomAndDisconnectFromPhoton() {}

  // Table protocol sends.
  static void setBidTurn(int /*seat*/) {}
  static void setBidingAmount(int /*seat*/, int /*bid*/) {}
  static void ackSetBidTurn(int /*seat*/) {}
  static void ackBidAmountReceieved() {}
  static void sendBidWinnerInfo(int /*seat*/, const std::vector<std::string>& /*nest*/) {}
  static void sendTrumpInfo(int /*trumpIndex*/, int /*seat*/) {}
  static void sendDiscardedNestCardInfo(const std::vector<std::string>& /*nest*/, int /*seat*/) {}
  static void ackTrumpInfoRecieved() {}
  static void ackDiscardedNestcardInfoRecieved() {}
  static void discardCard(int /*seat*/, const std::string& /*cardName*/) {}
  static void ackPlayerDiscard(int /*seat*/) {}
  static void setTurn(int /*seat*/) {}
  static void ackSetTurn() {}
  static void setTrickRoundCompleted(int /*seat*/) {}
  static void ackReadyForNextRound() {}
  static void ackFinalScoreScreenDisplayedComplete() {}
};

}  // namespace varnel
