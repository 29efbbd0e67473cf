#pragma once
// The card table's side of the room layer: the launch settings the menu wrote, the round
// state, the seats, and the rules that decide whether a peer's move can be made now.
#include "game/multiplayer/table_link.h"

namespace varnel {

class TableRoomLink : public TableLink {
 public:
  // The process-wide link, installed into the room layer.
  static void Install();

  int tableType() const override;
  std::string joinRoomCode() const override;
  void SetJoinRoomCode(const std::string& code) override;
  bool isInvitedToGame() const override;
  void SetInvitedToGame(bool invited) override;
  bool gameStarted() const override;
  bool decidingTrickWinner() const override;
  int deferredRequestCount() const override;
  bool showingNoCoinsDialog() const override;
  std::optional<SeatFacts> Seat(int seat) const override;
  std::optional<int> SeatOfPlayer(int actor) const override;
  bool IsDeckOrder(const std::vector<int>& order) const override;
  bool IsNest(const std::vector<std::string>& cards) const override;
  bool CanBid(int seat, int amount) const override;
  bool CanNameTrump(int seat, int trumpIndex) const override;
  bool CanLayNest(int seat, const std::vector<std::string>& cards) const override;
  bool CanPlay(int seat, const std::string& cardName) const override;
};

}  // namespace varnel
