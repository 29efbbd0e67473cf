#pragma once
// What the room layer's handling of lost connections and of the background needs of the card
// table: its round state and waiting flags, and the few operations it calls on it. The table
// installs one at boot (PhotonManager::tablePresence); with none there is no table, and the
// layer reads state 0 and calls nothing.
#include <optional>

namespace varnel {

struct LocalSeatFacts {
  int seatId = -1;
  bool paused = false;
};

class TablePresence {
 public:
  virtual ~TablePresence() = default;

  // A table controller is in the scene.
  virtual bool exists() const = 0;
  virtual int gameState() const = 0;
  virtual bool autoMoveToMainMenu() const = 0;
  virtual bool requesting() const = 0;
  virtual bool alreadyReceivedMasterData() const = 0;
  virtual void SetAlreadyReceivedMasterData(bool received) = 0;
  virtual void SetReconnectedToGame(bool reconnected) = 0;
  // The local player's seat, once the table is seated.
  virtual std::optional<LocalSeatFacts> localSeat() const = 0;

  virtual void ShowOverlayBg(bool show) = 0;
  virtual void HideWinLostAnimations() = 0;
  virtual void StopAllTimers() = 0;
  virtual void handlePause(bool pause, bool shouldMute, bool isRejoining) = 0;
  virtual void SetRequestingFlag() = 0;
  virtual void FindAndMakeRealPlayerAsMasterClient() = 0;
};

}  // namespace varnel
