#pragma once
// GamePlayScript: the controller of the game scene's card table. It owns the four seats, the
// deck, the round state and the table's widgets, and drives a game of Varnel from the deal to
// the final score. Local tables (OFFLINE, FAKE_MULTIPLAYER) move on by themselves, on timed
// waits and on the ends of card moves; the online branches call the room layer.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/core/enums.h"
#include "game/core/table_launch_settings.h"
#include "game/table/bid_rules.h"
#include "game/table/card_name.h"
#include "game/table/constants.h"
#include "game/table/stake_rules.h"
#include "game/table/table_seating.h"
#include "game/table/table_shell.h"
#include "game/table/table_snapshot.h"
#include "game/table/trick_rules.h"
#include "game/table/varnel_player.h"

namespace varnel {

class Deck;
class Timer;

// Progress of the computer's nest-and-trump process.
enum mGameAICardDiscardStateType : int {
  eGameAIStateNone = 0,
  eGameAIWontheBidState = 1,
  eGameAINestCardClaimState = 2,
  eGameAIDiscardFiveCardState = 3,
  eGameChooseTrumpState = 4,
  eGameAnimateTrumpButtonState = 5,
  eGameTimeOutChooseTrumpState = 6,
  eGameTimeOutAnimateTrumpButtonState = 7,
  eGameTimeOutDisplayNestCardPlaceholderState = 8,
  eGameTimeOutOverDiscardNestState = 9,
  eGameTimeOutStartGamePlayState = 10,
  eGameAIStartGamePlayState = 11,
};

enum mDialogStateType : int {
  eGameDialogStateNone = 0,
  eGamePrivateModeShareDialog = 1,
  eGamePrivateModePlayerWaitingDialog = 2,
  eGamePrivateModeYesorNoDialog = 3,
  eGamePrivateModeJoinYesNoDialog = 4,
  eGameMultiplayerLoadingScene = 5,
  eGameMultiplayerLoadingYesNoDialog = 6,
  eGameDisconnectedState = 7,
};

// The member name of a round state ("eGameBiddingState"), for traces and test messages.
const char* GameStateName(int state);

// The table's widgets, made by the game scene's builder and wired in before Start.
struct TableWidgets {
  struct Place {
    engine::Ref<engine::GameObject> profilePic, turnIndicator, picImage, nameText, scoreText,
        bidBubble, bidText, trickSlot, betText, cardCountText;
    // The seat's turn timer with its fill around the avatar.
    engine::Ref<Timer> turnTimer;
  };
  engine::Ref<engine::GameObject> root, bg, deckParent, title, startButton, continueButton;
  std::array<Place, TOTAL_PLAYERS> places;  // bottom, left, top, right
  // Hand rows by slot count: 14, 13, 12, 11, 10, 9 and the discard's second 9-slot row.
  std::map<int, std::vector<engine::Ref<engine::GameObject>>> handRows;
  std::vector<engine::Ref<engine::GameObject>> handRowNine2;
  // Local bid controls.
  engine::Ref<engine::GameObject> bidButton, passButton, bidDisplayButton, plusButton, minusButton;
  // Trump, discard and score panels.
  engine::Ref<engine::GameObject> chooseTrumpScene, chooseTrumpDoneButton, changeTrumpButton;
  std::array<engine::Ref<engine::GameObject>, 4> trumpButtons;
  engine::Ref<engine::GameObject> discardPanel, nestChooseDoneButton;
  std::array<engine::Ref<engine::GameObject>, TOTAL_NEST_CARDS> discardSlots;
  engine::Ref<engine::GameObject> scoreBgRight, scoreBgRightParent, trumpSwatch, trumpNameText,
      bidWinnerText, bidAmountText;
  // Where the trump panel waits in the middle between rounds: in the score panels' place in
  // the drawing order, below the panels that slide in over the table.
  engine::Ref<engine::GameObject> scoreBgRightHome;
  engine::Ref<engine::GameObject> scoreBgLeft, leftUsText, leftThemText;
  engine::Ref<engine::GameObject> nestDisplay, nestCardText;
  std::array<engine::Ref<engine::GameObject>, TOTAL_NEST_CARDS> nestDisplaySlots;
  // Round result panel.
  engine::Ref<engine::GameObject> resultPanel, resultUsScore, resultThemScore, resultUsBid,
      resultThemBid, resultUsBadge, resultThemBadge, resultUsTotal, resultThemTotal,
      resultNextButton, resultNextText, resultCountdownText, resultUsNoCards, resultThemNoCards,
      resultQuitButton;
  std::array<std::string, 4> resultNames;
  engine::Ref<engine::GameObject> resultUsCards, resultThemCards;
  std::array<engine::Ref<engine::GameObject>, 4> resultNameTexts, resultPicImages;
  // Final score panel.
  engine::Ref<engine::GameObject> scorePanel, scoreHeader, scoreUsRows, scoreThemRows, scoreUsTotal,
      scoreThemTotal, scorePlayButton, scorePlayText, scoreMenuButton, scoreWonAnim, scoreLostAnim,
      scoreCountdownText;
  std::array<engine::Ref<engine::GameObject>, 4> scoreNameTexts, scorePicImages;
  // Stake panel with its three stakes, the dark overlay and the payout label; dialogs, toasts
  // and the loading screen are the dialog layer's.
  engine::Ref<engine::GameObject> betObject, overlay, payoutText;
  std::array<engine::Ref<engine::GameObject>, 3> betButtons;
  // Chat bubbles, add-friend buttons, microphone icons and the room-code screen.
  TableShellWidgets shell;
};

class AndroidPermissionsUsageExample;

class GamePlayScript : public engine::Component {
 public:
  // The launch settings, read from the hub's one copy.
  static inline int& mTableType = TableLaunchSettings::mTableType;
  static inline int& mBetAmount = TableLaunchSettings::mBetAmount;
  static inline bool& isSavedGameExists = TableLaunchSettings::isSavedGameExists;
  static inline std::string& mJoinRoomCode = TableLaunchSettings::mJoinRoomCode;
  static inline bool& mIsInvitedToGame = TableLaunchSettings::mIsInvitedToGame;
  static inline int& mGameMode = TableLaunchSettings::mGameMode;
  static inline std::vector<int>& mBets = TableLaunchSettings::mBets;
  static inline bool& mQuitting = TableLaunchSettings::mQuitting;
  static inline bool& mDeliberateQuit = TableLaunchSettings::mDeliberateQuit;
  // The autopilot plays the local seat (tests, --autopilot).
  static bool mAutopilot;

  static engine::Ref<GamePlayScript> mObjInstance;

  // Raised after every change of mGameState, with the new state; setting the state it already
  // has raises nothing and traces nothing.
  engine::Event<int> onGameStateChanged;

  explicit GamePlayScript(TableWidgets widgets);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Awake() override { WireTableShell(); }

  // Seats and turns.
  VarnelPlayer* GetPlayerObject(int playerIndex);
  const VarnelPlayer* GetPlayerObject(int playerIndex) const;
  VarnelPlayer* GetPlayerObjectBasedonPlayerID(int playerID);
  VarnelPlayer* GetRealPlayerObject();
  int GetCurrentPlayerIndex() const;
  VarnelPlayer* GetCurrentPlayerObject();
  int SetAndGetNextPlayerTurn();
  VarnelPlayer* GetNextPlayerObject();
  void AddClockWisePlayerOrder();
  void AddClockwisePlayerOrderIfDoesnotExist();

  // Round start and deal.
  engine::Routine launchNewGame();
  void OnStartGameButtonClick();
  void StartVarnelGame();
  void dealCards();
  void ShuffleCardDeckIndices();
  void ReleaseAndResetAllMembers();
  void ResetAllPlayers();
  void SortPlayingCardsToAllPlayers();
  void DisableInteractionToCardsToAllPlayers();
  void ShowProfileUIControls(bool isShow);
  void ShowAllGamePlayersCardsintheUI(int playerIndex, bool isShow);
  engine::Routine DealCardstoPlayersOnebyOneAndStartBidProcess();

  // Auction.
  void StartBiddingProcess();
  engine::Routine onChangeBiddingTurn(bool isPass);
  void ContinueBiddingProcess();
  // A bid (an amount) or a pass of a seat, as the auction takes it; false when it refuses.
  bool ApplyBid(VarnelPlayer& seat, int amount);
  bool CheckforBiddingProcessCompletion() const;
  int GetNumberOfPlayersPassedBid() const;
  int GetPlayerwhoWontheFinalBid() const;
  bool IsOpponentTeamPassedBid(int currentBidPlayer, int nextBidAmount) const;
  void DisableRealPlayerBidButton(bool isDisable);
  void UpdateBiddingUIElements();
  void SetBiddingTextinUI(VarnelPlayer* playerObject, int bidAmount);
  std::string GetBidWinnerProfileName();
  void ShowBiddingUIControls(bool isShow);
  void HideAllBidRelatedUI();
  void onBidButtonClick();
  void onPassButtonClick();
  void OnBidAmountIncreaseButtonClick();
  void OnBidAmountDecreaseButtonClick();

  // Nest, trump and discard.
  void DoNestCardClaimProcess();
  void ShowAllChooseTrumpButtons(bool isShow);
  void OnChooseTrumpCardClick(int trumpIndex);
  void onChooseTrumpDoneButtonClick(bool doNotSendRPC);
  void OnChangeTrumpButtonClick();
  // `glide`: a card the player tapped moves to its new place instead of appearing there.
  void HandleCardDiscardList(engine::GameObject* cardObject, bool glide = false);
  void ReOrderAllCardsintheNestCardUI(bool glide = false);
  void OnNestCardChooseDone();
  void HideAllRealPlayerCards();
  void ShowAllCardPlaceHolderUIElements(bool isShow);
  void UpdateRightScorePanelValues();
  std::string GetTrumpSuitString(int index) const;
  void StartAIProcess();
  engine::Routine OnAIDoingNestAndTrumpCardProcess();
  // The computer bid winner lays its five back and trick play begins.
  void LayComputerNestAndStartTrickPlay(VarnelPlayer& winner);
  void onPlayerTimedOut(int playerId);
  void MasterPlayerTimeOutPlay(int playerId);

  // Trick play.
  void StartGamePlayLoop();
  engine::Routine onChangeTurn(bool isAIPlayer, engine::Ref<engine::GameObject> clickedCardObj,
                               bool skipRandomDelay, bool skipCardAck, VarnelPlayer* playerObj);
  void HandleNewTrickCardPlayState(VarnelPlayer* seat, bool isAIPlayer, engine::GameObject* card);
  void HandleExistingTrickCardPlayState(VarnelPlayer* seat, bool isAIPlayer,
                                        engine::GameObject* card);
  void MoveCardToPlaceHolder(engine::GameObject* cardObject, VarnelPlayer* playerObj,
                             bool skipCardAck);
  int GetTrickRoundWinner() const;
  const TrickTable& CurrentTrickTable() const { return mTrick; }
  // The trump's colour letter, or kNoTrump before it is named.
  char TrumpLetter() const;
  void HandleTrickRoundWinnerGamePlayState(int winnerSeat = kNoSeat);
  void RemoveCardFromPlaceHolder(engine::GameObject* cardObject, VarnelPlayer* winnerPlayer,
                                 bool lastTrick);
  void SetNextGamePlayTurnAndContunieGame(int playerIndextoTurn);
  void HandleGamePlayNestCardClaimState();
  void RemoveNestCardsFromScene();
  void HandleDecideWinningGameState();
  void UpdateScoreValueForPlayerTeam(VarnelPlayer* playerObj, bool resetValues);
  void CalucateFinalRoundScoreForCurrentRound();
  void UpdateTeamRoundScore();
  void UpdateLeftScorePanelValues();
  bool IsGameRoundCompleted() const { return mMatch.IsGameRoundCompleted(); }
  bool IsGameTied() const { return mMatch.IsGameTied(); }
  void ClearTeamScores();
  void onCardClick(engine::GameObject* cardObject);
  void StopAllTurnTimers();
  void onPlayerTimerAtThreeSecs();
  void onPlayerTimerAtOneSec();

  // Result and score screens.
  void ShowResultScreenDialog(bool isShow, bool forceStartTimer, int forceTimerVal, bool skipTimer);
  void ShowScoreScreenDialog(bool isShow, bool forceStartTimer, int forceTimerVal);
  void OnResultDialogPlayButtonClick(bool minDelay);
  void OnScoreDialogPlayButtonClick();
  void OnScoreDialogMenuButtonClick();
  void OnResultDialogQuitButtonClick();
  void OnResultDialogTieGameButtonClick();
  void MoveAllCardsToOutofScreen();
  void ShowAllProfileandBidUIControls(bool isShow);
  // The score panel's menu button: asks to quit first.
  void OnScoreDialogHomeButtonClickConfirmation();
  void OnScoreDialogRoundCompleteAndMenuButtonClick();
  // Closes whichever panel is up as its button would (the return from the background); a
  // countdown with 3 s or more left keeps its panel unless ignoreTime.
  void HideAllResultDisplayScenes(bool ignoreTime);
  void StopAllTimers();
  void StopResultOrScoreSceneTimers();
  void HideNestCardDispalyScene();
  // Stake and interstitial steps of the flows (the stake check passes). Between rounds and
  // before the score screen of an offline table, and on the way to the menu, an interstitial
  // is shown when one is due; the table goes on when it closes.
  void WatchAdsandStartNewRound();
  void WatchAdsandShowScoreScreen();
  void OnInterstitiaAdClosed();
  void fireStartVarnelGame();
  void fireShowScoreScreenDialog();
  void fireGoToMainMenu();

  // The online table: seating, teams and the shared deal, driven by the room layer's events.
  void OnPlayersJoined(const std::vector<platform::RoomPlayer>& players);
  void AllotPlayerSeats(const std::vector<platform::RoomPlayer>& players);
  // `shownPictures`: the pictures the human seats show, which no computer seat takes too.
  std::vector<ComputerProfile> GetRandomAIPlayers(int reqCount,
                                                  const std::vector<int>& shownPictures);
  void SendAiPlayersInfo(const std::vector<std::string>& names, const std::vector<int>& avatars);
  void onPlayersInfoReceived(const std::vector<std::string>& names, const std::vector<int>& avatars,
                             const std::optional<std::vector<int>>& actorsInSeatOrder);
  void AllotPositionalSeats();
  void makeTeams();
  void onTeamInfoReceived(int teamID, const std::vector<int>& playerIds, int gameMode,
                          bool rematch);
  void setGameMode(int gameMode) { mGameMode = gameMode; }
  void onTimeToShuffle();
  void updateCardIndices(const std::vector<int>& cards);
  engine::Routine updateCardsRoutine(std::vector<int> cards);
  // The seat list as it stands now: a seat taken over since the set-up is a computer seat.
  std::vector<SeatIdentity> SeatIdentities() const;
  // The seat list as the set-up made it, the same on every device whenever a player went.
  const std::vector<SeatIdentity>& Seating() const { return seating_; }
  // The local seat's screen place scheme: a seat's place, and the seat at a place.
  int LocalSeatId() const;
  int PlaceOfSeat(int seat) const { return ScreenPlaceOfSeat(seat, LocalSeatId()); }
  // The online steps of the auction, the nest, trick play and the round's end.
  void onSetPlayerBiddingTurn(int playerIndex);
  void onBiddingAmountReceived(int playerId, int bidAmount);
  void onAllPlayersBidAmountRecieved();
  void onFinalBidWinnerInfoReceived(int playerIndex, const std::vector<std::string>& nestcards);
  void onTrumpDecided(int trumpIndex, int playerId);
  void onDiscardedNestCardDecided(const std::vector<std::string>& discarded_nestcards,
                                  int bidWinnerIndex);
  void onSetPlayerTurn(int playerindex);
  void onPlayerDiscardCard(int playerIndex, const std::string& cardName);
  void onAllPlayersAckDiscardCard();
  void onSetTrickRoundCompleted(int playerindex);
  void onAllPlayersAckRreadyforNextRound();
  void onAllPlayersAckFinalScoreScreenDisplayed();
  // The master plays a computer seat's card: sent with its acknowledgement.
  void SendDiscardCardAndAckFromMaster(VarnelPlayer* playerObj, engine::GameObject* cardObject);
  // The seat may play the card on this table now: its turn in the trick and a legal card.
  bool CanPlayNow(int seat, const std::string& cardName) const;
  // A turn the master plays for a seat (a computer's, or a player's who is away), as it stood
  // when the master began to think; after the think the master plays only if it still stands.
  struct MastersTurn {
    int seat = kNoSeat;
    int state = 0;
    int trick = 0;
    std::size_t cardsOnTable = 0;
    AuctionState auction;
  };
  MastersTurn MarkMastersTurn(const VarnelPlayer& seat) const;
  // False, with a trace line, once the seat's player is back, the turn was played or has moved
  // on, or this device is no longer the master.
  bool MasterStillPlays(const MastersTurn& turn) const;
  // Online, the master's card for a player's seat while the player is away is sent alone; it
  // joins the trick when the room relays it (onPlayerDiscardCard). False for any other seat,
  // whose card the caller plays at once.
  bool SendAbsentPlayersCard(VarnelPlayer& seat, engine::GameObject& card);
  // True while this online table waits for the master's snapshot (showing the wait) and, after
  // it, until this device's return is back through the room: a move made before could be taken
  // by some devices and refused by others.
  bool OwnMoveRefused();
  // The turn's time of this device's player ran out while its return is still on its way
  // through the room: the time-out is played once it is back. False when nothing is held.
  bool HoldTimeOutUntilBack(int seat);
  engine::Routine PlayTimeOutOnceBack(int seat);
  bool mShuffledCardsReceived = false;
  bool mSetNextBiddingTurnPending = false;
  bool mStartBiddingTurnPending = false;
  bool mSetNextTurnNotYetCalled = false;
  bool mSetNextRoundTurnNotYetCalled = false;
  bool mDidAckBidAmountReceived = true;
  bool mDidAckDiscardcard = true;
  // The stake: the check before a new game, the stake panel, the deduction at the first deal,
  // the pot, the payout of a won game, and the counters, experience and achievements of each
  // round and game.
  void HandleBetAndStartNewGame(int betAmountTobeDedeucted, bool autostartNewGame);
  void OnBetAmountOption1Clicked();
  void OnBetAmountOption2Clicked();
  void OnBetAmountOption3Clicked();
  void ShowChooseBetElements(bool isShow, bool gotoMenu);
  // The stake of this game: the local seat's, which the launch, the resume and the stake check
  // set (the table stake until a seat exists).
  int CurrentStake();
  void deductCoins();
  // The four seats' stakes by seat id.
  std::array<int, TOTAL_PLAYERS> SeatStakes() const;
  int GetTotalBetAmountForGame() const;
  int GetWinningBetAmount();
  int GetBidWinningAmountForOnline();
  static void AddWinningBetAmountToProfile(int amount);
  void UpdateGameRoundsPlayedAchievement();
  void UpdateGameRoundWinsPlayedAchievement();
  void UpdateGamesPlayedAchievement();
  void UpdateGameWinsPlayedAchievement();
  // The score panel has arrived: a won game is paid, and the pot counts back to 0.
  void PayOutGame();

  // The table shown again as it now stands, after a snapshot was applied or when a device alone
  // again resumes from its own state. prevGameState is the state before the snapshot; timeInSecs
  // the acting seat's elapsed turn seconds, or the whole seconds left on the result and score
  // countdowns.
  void HandleGameUISetupToPlayer(int prevGameState, float timeInSecs);
  void SetupGamePlayUIChangesBasedonCurrentGameState(int prevGameState, float timeInSecs);
  void MakeUIChangesForBidScreen(int prevGameState, float timeInSecs);
  void SetBidChatTextBasedOnData();
  // The acting seat's turn ring, with its timer at the given elapsed seconds.
  void UpdateTurnTimerSeconds(float timeInSecs);
  void MakeUIChangesForChooseTrumpScene(int prevGameState, float timeInSecs);
  void MakeUIChangesForNestCardDiscardScene(int prevGameState, float timeInSecs);
  // The picks made so far shown in the discard slots, the rest of the hand on its row.
  void HandleDiscardUIElements();
  // Finishes a running trump-and-discard take-over at once (the local player leaves or pauses).
  void InstantCompleteAITakeOverTrumpAndDiscardNestProcess();
  // Every device has the new nest: trick play starts here, on each device by itself.
  void onAllPlayersDiscardedNestCardInfoReceived();
  // The widget part of a round reset: panels hidden, labels back to their first values.
  void ResetAllUIElements();
  // Raised at the end of every rebuild, with the state shown.
  engine::Event<int> onTableRebuilt;
  // The seats' extras beside the cards (chat button, add-friend buttons) shown or hidden.
  engine::Event<bool> onSeatExtrasShown;

  // Snapshots and the offline saved game. The keys are the device preferences the saved game
  // owns; the game record in progress is kept beside it, written in the same save.
  static constexpr const char* kSavedGameKey = "gamedata";
  static constexpr const char* kSavedGameStateKey = "gamestate";
  static constexpr const char* kBetStatusKey = "betstatus";
  static constexpr const char* kBetStatusOnlineKey = "betstatus_online";
  static constexpr const char* kBetAmountKey = "betamount";
  static constexpr const char* kBetAmountOnlineKey = "betamount_online";
  static constexpr const char* kSavedGameRecordKey = "gamerecord";
  VarnelData mVarnelData;
  GameBidStageData mDunlo_BidData;
  void CopyGameDatatoDataSerializableClass();
  void CopyBidGameDataToDataSerializableClass();
  void CopyGameDataFromDataSerializableClass();
  void CopyBidGameDataFromDataSerializableClass();
  // Saves the record as last filled, when the table is offline and in a state it saves in.
  void WriteGameDataToPreferences();
  void WriteGameStateToPreferences();
  // Reads, checks and applies the saved game; false (nothing applied) when there is none or it
  // cannot be resumed.
  bool ReadGameDataFromPreferences();
  static bool IsGameDataPreferenceExists();
  static bool IsSavedGameDataProgressExists();
  static void DeleteGameDataSaveGame();
  // The saved game's deletion at a new game and at the final score: offline tables only.
  void DeleteSavedGame();
  static void WriteBetStatusToPreferences(int betAmount);
  static int GetSavedBetAmount();
  engine::Routine loadSavedGame();
  void OnContinueGameButtonClick();
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // The shell around the game (game_play_shell.cpp): leaving a forming online table, the back
  // key, the room code of a new private table, chat bubbles, friends and the microphone.
  void HandleDeviceBack();
  void ShowMultiplayerLoadingQuitDialog();
  void ShowPrivateModePlayerWaitingScreen();
  void DisconnectPhotonAndQuitToMainMenu();
  void onPrivateRoomCreated(int roomCode);
  void ShowShareRoomCodeScene();
  void HideShareRoomCodeScene();
  void CloseShareRoomCodeScene();
  void ShareRoomCode();
  // The menu's room-code sharing, installed with the menu's scenes.
  static std::function<void(const std::string& roomCode)> shareRoomCodeLink;
  void onChatMessageReceived(int photonActorNum, const std::string& chatMessage);
  void EnableAddFriendButtonToAllProfiles(bool isShow);
  // The add-friend button of a place: 1 left, 2 top, 3 right.
  void AddPlayerAsFriend(int seatid);
  void onPlayerFollowedYou(int playerID_addedFriend, int playerID_whoAdded);
  void ShowMicIconsToAllProfiles(bool show);
  void OnShowVoiceChatPermissionDialog();
  void OnUserDeniedPermission();
  void OnUserDeniedPermissionAndDontAskAgain();
  void OnGrantedPermission() {}
  void onBottomProfileMicButtonClicked() {}
  void onLeftProfileMicButtonClicked() {}
  void onTopProfileMicButtonClicked() {}
  void onRightProfileMicButtonClicked() {}
  void ShowOverlayBg(bool show);
  void HideWinLostAnimations();
  void UpdateScoreAndTurnIndicatorToAllPlayers();
  void SetSefProfilePic();
  // The seat shown at a place (0 bottom, 1 left, 2 top, 3 right).
  int SeatAtPlace(int place) const;
  // The room-code screen, read by the HUD's back key and pause.
  engine::GameObject* mShareRoomCodeSceneObj() const { return w_.shell.roomCodeScene.get(); }
  bool mIsShowingVoicePermDialog = false;
  // Voice chat is available at this table: no voice service runs in this app, so the scene
  // leaves it false and the microphone icons and the voice question never show.
  bool VoiceChatWasSetup = false;
  engine::Ref<AndroidPermissionsUsageExample> VoicePermission;

  // State.
  void SetGameState(int state);
  int mGameState = eGameStateNone;
  const TableWidgets& widgets() const { return w_; }
  // The last toast shown, for as long as it shows.
  std::string CurrentToast() const;

  Deck* mCardsDeck = nullptr;
  std::vector<std::unique_ptr<VarnelPlayer>> mAllPlayerList;
  std::vector<int> mPlayerTurnOrderList;
  int mPlayerTurnOrder = 0;

  // The rules state of the round and the match. The rule functions decide from it; the design's
  // fields below are reads of it, never second copies.
  AuctionState mAuction;
  DeckOrder mCurrentCardDeckIndices;
  // The nest: the five cards as dealt, then the five the bid winner laid back.
  Hand mNestCards;
  // The trick in play, in play order.
  TrickTable mTrick;
  MatchScore mMatch;
  TeamRoundScore mRoundPoints;

  int& mGameBidAmount = mAuction.mGameBidAmount;
  bool& mFirstBidAttempt = mAuction.mFirstBidAttempt;
  int& mGameBidWinner = mAuction.mGameBidWinner;
  std::vector<int>& mOurTeamScore = mMatch.mOurTeamScore;
  std::vector<int>& mAITeamScore = mMatch.mAITeamScore;
  int& mGameRound = mMatch.mGameRound;
  bool& mbForceTieGame = mMatch.mbForceTieGame;
  int& mFinalRoundScoreUs = mRoundPoints.us;
  int& mFinalRoundScoreThem = mRoundPoints.them;
  // The trick's names and seats in play order, and its led card.
  Hand mTrickRoundCards() const;
  std::vector<int> mTrickRoundPlayerIndexes() const;
  std::optional<CardName> mFirstTrickRoundCard() const;
  // The card objects of the nest, found through the deck.
  std::vector<engine::GameObject*> NestCardObjects() const;
  // The bid winner is the local seat or its partner.
  bool mGameBidWonByUs() const;
  // The names the local user has put aside for the nest so far, in pick order.
  Hand DiscardPicks() const;

  struct DiscardCardInfo {
    engine::Ref<engine::GameObject> discardCardObject;
    engine::Vector3 discardCardPosition;
    int SiblingIndex = 0;
    int cardIndex = 0;
  };
  std::vector<DiscardCardInfo> mDiscardCardObjects;
  int mStagedBidAmount = STARTING_BID_AMOUNT;
  bool mIsBidPassButtonClicked = false;
  int mTrumpSuiteIndex = 0;
  std::string mTrumpSuiteString = "NA";
  int mPlayerIndexToPlayCard = 0;
  int mTrickRoundCount = 0;
  bool mIsVarnelGameRoundInProgress = false;
  int mGameAICardDiscardState = eGameAIStateNone;
  int mDialogState = eGameDialogStateNone;
  bool mRequesting = false;
  bool mUserTappedTrumpColor = false;
  bool mPlayerTimedOutForTrump = false;
  bool mPlayerTimedOutForDiscardNest = false;
  bool mIsTimedOutMethodPlayed = false;
  bool mIsFirstTrickCardTobePlayed = false;
  bool mDiscardedCardbySelf = false;
  bool mIsCardClicked = false;
  bool mIsMoveCardAnimationCompleted = true;
  bool mIsShowingResultScene = false;
  bool mIsShowingScoreScene = false;
  bool mWeWontheBet = false;
  // What the game just decided pays, worked out once when it is decided and paid when the
  // score panel has arrived.
  int mPendingPayout = 0;
  bool mAutoMoveToMainMenu = true;
  bool mIsShowingNocoinsDialog = false;
  // What follows the interstitial being shown; at most one is acted on.
  bool mbStartNewGame = false;
  bool mbShowScoreScreen = false;
  bool mbGotoMainMenu = false;
  // The result panel has arrived and its countdown runs; the score panel likewise.
  bool mResultPanelReady = false;
  bool mScorePanelReady = false;

 private:
  void CreateAllMembers();
  void DealCardsToAllPlayers();
  // The deal's one body for every table type: seats reset, the hands and the nest from
  // mCurrentCardDeckIndices, and the deal animation that ends in the auction.
  void DealFromCurrentOrder();
  void PlaceCardOnSlot(engine::GameObject* card, engine::GameObject* slot, int siblingIndex);
  // A save point of an offline game: the record filled from the table, then saved.
  void SaveOfflineGame();
  // The trick's cards laid at their players' places, face up, with no turn following.
  void PlaceTrickCardsOnTable();
  void ShowCardCount(VarnelPlayer* seat);
  void ShowToast(const std::string& text);
  void ShowLoading(const std::string& text);
  void HideLoading();
  // True when an interstitial may be shown now (a good time has come and one is ready).
  static bool InterstitialDue();
  // The advert step: the wait overlay, and 1 s later the interstitial with `next` set.
  void ShowInterstitialThen(bool GamePlayScript::*next);
  engine::Event<>::Subscription interstitialClosed_;
  void PlayOneShot(AudioClips clip);
  void SetupResultScreenData();
  void ClearResultScreenData();
  void SetupScoreSceneData();
  void DestroyScoreRows();
  // The stake labels of the seats fly to the HUD's pot, which counts up to the pot.
  void FlyStakesToPot();
  void ShowNoCoinsDialog(int bet, bool autostart, StakeCheck check);
  void SlidePanel(engine::GameObject* panel, bool in, double seconds, std::function<void()> done);
  void PutUnderBackground(engine::GameObject* object);
  // Puts a card of the discard in `slot` at `scale`, gliding there from where it is shown when
  // `glide` is set.
  void PutCardInSlot(engine::GameObject* card, engine::GameObject* slot, float scale, bool glide);
  void ApplyTrump(int trumpIndex);
  bool TrumpChoiceOpen() const;
  void SendTrumpIfNeeded();
  engine::Vector3 PanelHome() const;

  // The rebuild's steps.
  int ActingSeatForRebuild() const;
  bool LocalDiscardOpen();
  void ShowSeatExtras(bool isShow);
  void PlaceRightScorePanel(double seconds);
  void RebuildRoundEnd();
  void RebuildResultScreens(int prevGameState, float timeInSecs);
  void RebuildTrickPlay(float timeInSecs);
  void MakeRebuiltHandPlayable(VarnelPlayer& self);
  // Online: the room layer's events this table listens to, and their undoing.
  void SubscribeOnlineEvents();
  void UnsubscribeOnlineEvents();
  std::vector<std::function<void()>> onlineUnsubscribe_;
  // A seat made for this table and bound to the widgets of a screen place.
  VarnelPlayer* AddSeat(const SeatIdentity& identity);
  void BindSeatToPlace(VarnelPlayer& seat, int place);
  // The skin's computer identities, drawn without repeats at this table.
  static std::vector<PlayerProfileCC> ComputerProfilePool();
  std::vector<SeatIdentity> seating_;
  // The auction's first turn of the round has been recorded.
  bool openerRecorded_ = false;
  // The master's deck order as received, until it is laid (half a second later, or by a deal
  // that comes first).
  std::optional<DeckOrder> orderToLay_;
  void LayReceivedOrder();
  // The master has named the winner of the trick on the table.
  bool trickWinnerReceived_ = false;
  // The trick (by the round and its count in it) whose end this device has announced as the
  // master.
  int trickEndSentFor_ = -1;
  // A call of the next trick that comes while this device still shows the last one (its
  // second's pause before collecting it) ends that trick at once, so the calls apply in order.
  void EndTrickIfDecided();
  // The turn of a trick's lead, given locally at the end of the trick before it.
  void GiveTrickTurn(int seat, bool acknowledge);

  // The shell's buttons and room-layer events.
  void WireTableShell();
  void SubscribeShellEvents();
  void UnsubscribeShellEvents();
  // The seat's chat bubble, button and icons from its place, once it sits there.
  void AttachShellWidgets(VarnelPlayer& seat);
  void ReturnToMenuAfter(double seconds);
  std::uint64_t roomCodeToken_ = 0, chatToken_ = 0, followedToken_ = 0, dealToken_ = 0;
  // The frame in which the private table's quit question was closed without an answer.
  std::int64_t privateQuitCancelledFrame_ = -1;

  TableWidgets w_;
  // The game record in progress as it stood at the last save point.
  std::string mSavedGameRecordText;
  std::vector<int> mProfileAvatarIDs;
  std::vector<engine::Ref<engine::GameObject>> mScoreScrollContentUs, mScoreScrollContentThem;
  // The nest claim and the round's end run once per round, however many turn changes reach them.
  bool nestClaimedThisRound_ = false;
  bool roundEndHandledThisRound_ = false;
  bool resultClosing_ = false;
  bool scoreClosing_ = false;
  std::uint64_t timeOutToken_ = 0, threeSecondsToken_ = 0, oneSecondToken_ = 0;
};

}  // namespace varnel
