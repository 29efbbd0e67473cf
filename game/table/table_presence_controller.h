#pragma once
// TablePresenceController: the online table's presence beside GamePlayScript on the table's
// object. It marks seats paused or played by the computer as players go to the background,
// drop out, leave or come back, hands the master role to another human, answers a returning
// player with the table snapshot (at once or at the next safe point), applies a snapshot that
// is addressed to this device, and keeps the background keep-alive and the 60-s limit. It is
// also the room layer's view of the table (TablePresence) while the scene lives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/multiplayer/table_presence.h"
#include "platform/rooms/room_client.h"

namespace varnel {

class GamePlayScript;
class VarnelPlayer;

class TablePresenceController : public engine::Component, public TablePresence {
 public:
  // Seconds in the background after which the returning player is sent back to the menu.
  static constexpr double BG_TIMEOUT = 60;
  static engine::Ref<TablePresenceController> mObjInstance;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  // The room layer's view (TablePresence).
  bool exists() const override { return true; }
  int gameState() const override;
  bool autoMoveToMainMenu() const override;
  bool requesting() const override;
  bool alreadyReceivedMasterData() const override { return alreadyReceivedMasterData_; }
  void SetAlreadyReceivedMasterData(bool received) override {
    alreadyReceivedMasterData_ = received;
  }
  void SetReconnectedToGame(bool reconnected) override { mIsReconnectedToGame = reconnected; }
  std::optional<LocalSeatFacts> localSeat() const override;
  void ShowOverlayBg(bool show) override;
  void HideWinLostAnimations() override;
  void StopAllTimers() override;
  void handlePause(bool pause, bool shouldMute, bool isRejoining) override;
  void SetRequestingFlag() override;
  void FindAndMakeRealPlayerAsMasterClient() override;

  // The table's own moments that concern presence: a safe point, where answers held back go
  // out; the start of a turn change, where the master keeps the room's snapshot current.
  static void AtSafePoint();
  static void AtTurnChange();
  static int DeferredRequestCount();

  // Presence handlers of the room layer's events.
  void onSetPlayerPauseState(int seatId, bool state);
  void onSetPlayerStateAsAI(int seatId, bool state);
  void onSetPlayerRejoinState(int seatId, bool state);
  void onSetRejoinedPlayerStateAsAI(int playerId, bool state);
  void onOtherPlayerLeftRoom(const platform::RoomPlayer& player);
  void handlePlayerLeftInMultiplayer(VarnelPlayer& seat, bool leaverInactive);
  void onActivePlayersFound(int activePlayers);
  void onDisconnectedFromPhoton(int cause);
  // The master's recovery of steps whose missing acknowledgements can no longer come, and
  // what a device does on becoming the master.
  void CheckAndCallMissingAcknowledgeCalls(bool needMCSwitch);
  void CheckForNeedAdditionalCalls(bool isMCSwith);
  void onMCSwitched(int masterClientID);
  // The only human still at the table: every other seat becomes a paused computer seat.
  void ResetActivePlayerToOne();
  // The first seat with a network player who is not the master, not the computer's and not
  // paused; none when there is no such seat.
  VarnelPlayer* HandOverCandidate() const;

  // Returning players and the snapshot.
  void handlePauseOfPlayer(bool isPause, bool shouldMute);
  void HandleLastFewSecondsTimerCoutdown();
  void handleUnpause(bool isPause);
  bool IsFirstRoundofGame() const;
  void onRequestGamePlayDataInfoFromMasterInfo(int playerID);
  void SendDifferedMasterDataToClients();
  void BroadcastMasterDataToAllIfLastActivePlayer();
  void onGamePlayDataInfoFromMasterReceived(int playerID, const std::string& gamePlayData,
                                            const std::string& bidGameplaydata, float timeInSecs);
  void HandleSingleActivePlayerResumeFromPause();
  void WriteCurrentGameDataToRoomProperties();
  // The seconds that travel with a snapshot: the countdown left on the result and score
  // screens, else the acting seat's elapsed turn seconds.
  float GetCurrentTimerInSecsValue() const;
  int GetDifferDataRequestListCount() const { return static_cast<int>(mDifferPlayerIDlist.size()); }

  bool mIsReconnectedToGame = false;
  // When the app last went to the background, on the app's clock (which counts the background).
  double mPauseTime = 0;
  bool mDifferSendingGameDatafromMaster = false;
  std::vector<int> mDifferPlayerIDlist;

 private:
  GamePlayScript* table() const;
  bool onlineTable() const;
  // The master's answer to a snapshot request: deferred (true) or sent.
  bool AnswerOrDefer(int playerID);
  void SendSnapshot(int playerID);
  void ApplySnapshot(const std::string& gamePlayData, const std::string& bidGameplaydata,
                     float timeInSecs);
  bool ShouldDeferSnapshot() const;
  void AskMasterForSnapshot();
  // This device is the master now while it waited for the old master's snapshot: nobody is
  // left to send one, and its own table is the table.
  void StopWaitingForSnapshot();
  void ShowLongPauseDialog();
  void ShowToast(const std::string& text);

  bool alreadyReceivedMasterData_ = false;
  // The master's word on the trick in state 10 ("setTrickRoundCompletedRPC") has come; a new
  // master that finds a full trick without it decides the trick itself.
  bool trickDecisionSeen_ = false;
  // This device has just become the master and takes over what the old one left. A pause
  // message runs the same checks with its own flag, but a master that never changed may
  // already have sent its decision, whose echo is still on its way.
  bool takingOver_ = false;
  // This device has sent its snapshot request and waits for the answer. A master that goes
  // before it answers never will: the request is sent again to the new master, and a device
  // that becomes the master itself stops waiting.
  bool snapshotAsked_ = false;
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace varnel
