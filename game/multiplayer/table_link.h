#pragma once
// What the room layer needs to know of the card table above it: the launch settings of the
// table being opened, its round state, and the facts and rules that decide whether a call from
// a peer makes sense. The table installs one at boot; with none installed there is no table:
// nothing is launched, and calls that name a seat or a card are dropped.
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// The table type values as the room service's "GameMode" property carries them.
inline constexpr int kRandomTableType = 1;
inline constexpr int kPrivateTableType = 3;

struct SeatFacts {
  int playerId = -1;  // the actor number of a human seat, the given id of a computer seat
  bool isComputer = false;
  bool isPaused = false;  // a paused human whose moves the master makes
};

class TableLink {
 public:
  virtual ~TableLink() = default;

  // Launch settings.
  virtual int tableType() const = 0;
  virtual std::string joinRoomCode() const = 0;
  virtual void SetJoinRoomCode(const std::string& code) = 0;
  virtual bool isInvitedToGame() const = 0;
  virtual void SetInvitedToGame(bool invited) = 0;

  // Round state: a game has started (the table has left its first state), and the master is
  // deciding a trick's winner.
  virtual bool gameStarted() const = 0;
  virtual bool decidingTrickWinner() const = 0;
  // Snapshot requests the master holds back until the trick is decided.
  virtual int deferredRequestCount() const = 0;
  // The table shows its not-enough-coins dialog.
  virtual bool showingNoCoinsDialog() const = 0;

  // Seats, by seat id; none while the table is not seated.
  virtual std::optional<SeatFacts> Seat(int seat) const = 0;
  // The seat of a human player, by actor number.
  virtual std::optional<int> SeatOfPlayer(int actor) const = 0;

  // Whether a peer's move is one the rules allow now.
  virtual bool IsDeckOrder(const std::vector<int>& order) const = 0;
  virtual bool IsNest(const std::vector<std::string>& cards) const = 0;  // the bid winner's nest
  virtual bool CanBid(int seat, int amount) const = 0;                   // amount -1 is a pass
  virtual bool CanNameTrump(int seat, int trumpIndex) const = 0;
  virtual bool CanLayNest(int seat, const std::vector<std::string>& cards) const = 0;
  virtual bool CanPlay(int seat, const std::string& cardName) const = 0;
};

}  // namespace varnel
