// The online table's set-up: the master seats the room's players and fills the empty places
// with computer seats, every device binds the seats to its screen places from its own seat on,
// the master makes the teams and shuffles, and every device deals from the master's order.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/player_profile.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

namespace {

template <class... Args, class Fn>
void Listen(std::vector<std::function<void()>>& unsubscribe, engine::Event<Args...>& event, Fn fn) {
  const auto token = event.Subscribe(std::move(fn));
  unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
}

SeatIdentity IdentityOf(const VarnelPlayer& p) {
  return {p.mPlayerSeatID, p.mPlayerID, p.mIsAIPlayer, p.mName,
          p.guestAvatarIndex, p.mPlayFabID, p.mBetAmount};
}

// How many pictures the seats of an online table are shown from.
int OnlinePictureCount() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? static_cast<int>(skins->currentGameData().onlineFakePlayerAvatars().size()) : 0;
}

platform::RoomClient* RoomClientOrNull() {
  PhotonManager* layer = PhotonManager::instance.get();
  return layer ? layer->client() : nullptr;
}

int LocalActor() {
  PhotonManager* layer = PhotonManager::instance.get();
  return layer ? layer->localPlayerID() : -1;
}

std::vector<platform::RoomPlayer> RoomPlayers() {
  PhotonManager* layer = PhotonManager::instance.get();
  return layer ? layer->players() : std::vector<platform::RoomPlayer>{};
}

void TraceSeats(const std::vector<SeatIdentity>& seats, int localSeat) {
  if (!engine::Trace::Enabled()) return;
  std::string line = std::to_string(localSeat);
  for (const SeatIdentity& seat : seats)
    line += " " + std::to_string(seat.playerId) + (seat.isComputer ? "c" : "h");
  engine::Trace::Emit("seats", line);
}

}  // namespace

void GamePlayScript::SubscribeOnlineEvents() {
  TableEvents& e = PhotonManager::events;
  auto& u = onlineUnsubscribe_;
  Listen(u, e.onPlayersJoined,
         [this](const std::vector<platform::RoomPlayer>& players) { OnPlayersJoined(players); });
  Listen(u, e.onMakeTeams, [this] { makeTeams(); });
  Listen(u, e.onTimeToShuffle, [this] { onTimeToShuffle(); });
  Listen(u, e.onPlayersInfoReceived,
         [this](const std::vector<std::string>& names, const std::vector<int>& avatars,
                const std::optional<std::vector<int>>& actors) {
           onPlayersInfoReceived(names, avatars, actors);
         });
  Listen(u, e.onTeamInfo, [this](int team, const std::vector<int>& ids, int mode, bool rematch) {
    onTeamInfoReceived(team, ids, mode, rematch);
  });
  Listen(u, e.onUpdateCardIndices,
         [this](const std::vector<int>& cards) { updateCardIndices(cards); });
  Listen(u, e.onDealCards, [this] { dealCards(); });
  Listen(u, e.onSetPlayerBiddingTurn, [this](int seat) { onSetPlayerBiddingTurn(seat); });
  Listen(u, e.onSetPlayerBiddingAmountRecieved,
         [this](int seat, int amount) { onBiddingAmountReceived(seat, amount); });
  Listen(u, e.onAllPlayersBidAmountReceived, [this] { onAllPlayersBidAmountRecieved(); });
  Listen(u, e.onBidWinnerInfoReceived, [this](int seat, const std::vector<std::string>& nest) {
    onFinalBidWinnerInfoReceived(seat, nest);
  });
  Listen(u, e.onTrumpDecided, [this](int trump, int seat) { onTrumpDecided(trump, seat); });
  Listen(u, e.onDiscardedNestCardDecided, [this](const std::vector<std::string>& nest, int seat) {
    onDiscardedNestCardDecided(nest, seat);
  });
  Listen(u, e.onAllPlayersDiscardedNestCardInfoRecieved,
         [this] { onAllPlayersDiscardedNestCardInfoReceived(); });
  Listen(u, e.onSetPlayerTurn, [this](int seat) { onSetPlayerTurn(seat); });
  Listen(u, e.onPlayerDiscardCard,
         [this](int seat, const std::string& card) { onPlayerDiscardCard(seat, card); });
  Listen(u, e.onSetTrickRoundCompleted, [this](int seat) { onSetTrickRoundCompleted(seat); });
  Listen(u, e.onAllPlayersAckRreadyforNextRound, [this] { onAllPlayersAckRreadyforNextRound(); });
  Listen(u, e.onAllPlayersAckFinalScoreScreenDisplayed,
         [this] { onAllPlayersAckFinalScoreScreenDisplayed(); });
}

void GamePlayScript::UnsubscribeOnlineEvents() {
  for (auto& undo : onlineUnsubscribe_) undo();
  onlineUnsubscribe_.clear();
}

std::vector<PlayerProfileCC> GamePlayScript::ComputerProfilePool() {
  std::vector<PlayerProfileCC> pool;
  if (const GameSkins* skins = GameSkinData::gameSkin()) {
    for (const AIPlayerProfile& p : skins->currentGameData().aiPlayerProfiles()) {
      if (!p.playerName().empty()) pool.emplace_back(p.playerName(), "", p.avatarID(), 0);
    }
  }
  return pool;
}

void GamePlayScript::BindSeatToPlace(VarnelPlayer& player, int place) {
  const TableWidgets::Place& widgets = w_.places[static_cast<std::size_t>(place)];
  player.mProfilePicObject = widgets.profilePic;
  player.mProfilePicTurnIndicator = widgets.turnIndicator;
  player.mProfilePicImage = widgets.picImage;
  player.mProfileNameText = widgets.nameText;
  player.mProfileScoreText = widgets.scoreText;
  player.mChatDisplyText = widgets.bidText;
  player.mBetAmountText = widgets.betText;
  player.SetCardPlaceholderTransform(widgets.trickSlot.get());
  player.mTurnTimer = widgets.turnTimer;
  if (player.mTurnTimer) player.mTurnTimer->mId = player.mPlayerSeatID;
}

VarnelPlayer* GamePlayScript::AddSeat(const SeatIdentity& identity) {
  auto player = std::make_unique<VarnelPlayer>();
  player->mCardsDeck = mCardsDeck;
  player->mPlayerSeatID = identity.seatId;
  player->mPlayerID = identity.playerId;
  player->mIsAIPlayer = identity.isComputer;
  player->mName = identity.name;
  player->guestAvatarIndex = identity.avatarIndex;
  player->mPlayFabID = identity.playFabId;
  player->mBetAmount = identity.bet;
  player->mTeamId = TeamIdOfSeat(identity.seatId);
  player->mTeammatePlayerID = PartnerSeat(identity.seatId);
  player->mPlayerProfile =
      PlayerProfileCC(identity.name, identity.playFabId, identity.avatarIndex, 0);
  mAllPlayerList.push_back(std::move(player));
  return mAllPlayerList.back().get();
}

std::vector<SeatIdentity> GamePlayScript::SeatIdentities() const {
  std::vector<SeatIdentity> seats;
  for (const auto& p : mAllPlayerList) seats.push_back(IdentityOf(*p));
  return seats;
}

int GamePlayScript::LocalSeatId() const {
  for (const auto& p : mAllPlayerList)
    if (p->mIsPlayerYOU) return p->mPlayerSeatID;
  return 0;
}

void GamePlayScript::OnPlayersJoined(const std::vector<platform::RoomPlayer>& players) {
  if (!IsOnlineTable(mTableType)) return;
  SetGameState(eGameDealCardsState);
  if (PhotonManager* layer = PhotonManager::instance.get()) {
    // The search is over: a later master must not start it again.
    layer->didCallOnPlayersFound = true;
    layer->mIsTimedOut = true;
    layer->mTimer = 0;
  }
  if (platform::RoomClient* client = RoomClientOrNull()) {
    client->SetKeepAliveInBackground(20);
    client->SetRoomOpen(false);
    client->SetRoomVisible(false);
  }
  if (players.size() < 2) {
    // Nobody came: the lone device plays three computer seats by itself, still in the room.
    mTableType = Constants::FAKE_MULTIPLAYER;
    SetGameState(eGameDealCardsState);
    mRequesting = false;
    AllotPlayerSeats(players);
    AllotPositionalSeats();
    onTimeToShuffle();
    makeTeams();
    dealCards();
    return;
  }
  AllotPlayerSeats(players);
  AllotPositionalSeats();
  makeTeams();
}

void GamePlayScript::AllotPlayerSeats(const std::vector<platform::RoomPlayer>& players) {
  mAllPlayerList.clear();
  std::vector<ComputerProfile> computers;
  if (players.size() < static_cast<std::size_t>(TOTAL_PLAYERS)) {
    std::vector<int> shown;
    for (const SeatIdentity& human : BuildSeatList(players, {}))
      shown.push_back(SeatAvatarIndex(human, OnlinePictureCount()));
    computers = GetRandomAIPlayers(TOTAL_PLAYERS - static_cast<int>(players.size()), shown);
  }
  std::vector<std::string> names;
  std::vector<int> avatars;
  for (const SeatIdentity& seat : BuildSeatList(players, computers)) {
    AddSeat(seat);
    if (seat.isComputer) {
      names.push_back(seat.name);
      avatars.push_back(seat.avatarIndex);
    }
  }
  if (IsOnlineTable(mTableType)) SendAiPlayersInfo(names, avatars);
}

std::vector<ComputerProfile> GamePlayScript::GetRandomAIPlayers(
    int reqCount, const std::vector<int>& shownPictures) {
  mProfileAvatarIDs.clear();
  std::vector<PlayerProfileCC> pool = ComputerProfilePool();
  std::vector<ComputerProfile> profiles;
  for (int i = 0; i < reqCount; ++i) {
    // A scratch seat draws the profile as a computer seat's own would.
    VarnelPlayer draw;
    std::vector<int> taken = shownPictures;
    taken.insert(taken.end(), mProfileAvatarIDs.begin(), mProfileAvatarIDs.end());
    mProfileAvatarIDs.push_back(draw.FetchAndSetRandomAvatarToProfile(pool, taken, mTableType));
    profiles.push_back({draw.mName, draw.guestAvatarIndex});
  }
  return profiles;
}

void GamePlayScript::SendAiPlayersInfo(const std::vector<std::string>& names,
                                       const std::vector<int>& avatars) {
  std::vector<int> actors;
  for (const auto& p : mAllPlayerList)
    if (!p->mIsAIPlayer) actors.push_back(p->mPlayerID);
  TableProtocol& protocol = PhotonManager::Protocol();
  protocol.sendPlayersInfo(names, avatars, actors);
  protocol.tableSet();
}

void GamePlayScript::onPlayersInfoReceived(const std::vector<std::string>& names,
                                           const std::vector<int>& avatars,
                                           const std::optional<std::vector<int>>& actors) {
  // A second message of the same set-up changes nothing.
  if (mGameState != eGameStateNone) return;
  const std::vector<platform::RoomPlayer> humans = HumansInSeatOrder(RoomPlayers(), actors);
  std::vector<int> actorNumbers;
  for (const auto& h : humans) actorNumbers.push_back(h.actorNumber);
  if (auto why = CheckPlayersInfo(humans.size(), actorNumbers, names.size(), avatars.size())) {
    VLOG_WARN("GamePlayScript: players info dropped: " << *why);
    return;
  }
  SetGameState(eGameDealCardsState);
  // Seated, the search is over here too: should this device become master before the deck
  // order comes, it must not seat the table again from the room's players of now.
  if (PhotonManager* layer = PhotonManager::instance.get()) layer->didCallOnPlayersFound = true;
  std::vector<ComputerProfile> computers;
  for (std::size_t i = 0; i < names.size(); ++i) computers.push_back({names[i], avatars[i]});
  mAllPlayerList.clear();
  for (const SeatIdentity& seat : BuildSeatList(humans, computers)) AddSeat(seat);
  for (auto& p : mAllPlayerList) p->mTeammatePlayerID = PartnerSeat(p->mPlayerSeatID);
  AllotPositionalSeats();
  PhotonManager::Protocol().tableSet();
}

void GamePlayScript::AllotPositionalSeats() {
  int localSeat = 0;
  if (IsOnlineTable(mTableType)) {
    const int actor = LocalActor();
    for (const auto& p : mAllPlayerList)
      if (!p->mIsAIPlayer && p->mPlayerID == actor) localSeat = p->mPlayerSeatID;
  }
  for (auto& p : mAllPlayerList) p->mIsPlayerYOU = false;
  const int pictures = OnlinePictureCount();
  for (int place = 0; place < TOTAL_PLAYERS; ++place) {
    VarnelPlayer* seat = GetPlayerObject(SeatAtScreenPlace(place, localSeat));
    if (!seat) continue;
    BindSeatToPlace(*seat, place);
    seat->SetPlayerScoreText("0");
    seat->SetAvatarAndNameToProfile();
    // A guest who chose no picture shows the stand-in every device picks for him.
    seat->ShowProfilePicture(
        PlayerProfile::GetProfileSprite(SeatAvatarIndex(IdentityOf(*seat), pictures), true));
  }
  if (VarnelPlayer* self = GetPlayerObject(localSeat)) {
    self->mIsPlayerYOU = true;
    if (PhotonManager* layer = PhotonManager::instance.get(); layer && layer->inRoom())
      layer->UpdateCustomProperties(PhotonManager::PLAYERWENTTOBG, false);
    self->SetPlayFabID(PlayerProfile::playFabID());
  }
  seating_ = SeatIdentities();
  TraceSeats(seating_, localSeat);
}

void GamePlayScript::makeTeams() {
  for (auto& p : mAllPlayerList) {
    p->mTeamId = TeamIdOfSeat(p->mPlayerSeatID);
    p->mTeammatePlayerID = PartnerSeat(p->mPlayerSeatID);
  }
  if (!IsOnlineTable(mTableType)) return;
  // The room's "reason" marker lives in the players' published properties, which this table
  // keeps no copy of; there is nothing to clear here.
  PhotonManager::Protocol().setTeamInfo(1, TeamOnePlayerIds(SeatIdentities()), mGameMode, false);
}

void GamePlayScript::onTeamInfoReceived(int teamID, const std::vector<int>& playerIds, int gameMode,
                                        bool /*rematch*/) {
  for (auto& p : mAllPlayerList) p->mTeamId = TeamIdFromTeamInfo(p->mPlayerID, teamID, playerIds);
  setGameMode(gameMode);
  PhotonManager::Protocol().ackTeamInfoReceived();
}

void GamePlayScript::onTimeToShuffle() {
  if (!mCardsDeck) return;
  mCardsDeck->createVarnelCardDeck();
  ShuffleCardDeckIndices();
  if (IsOnlineTable(mTableType)) {
    PhotonManager::Protocol().updateCardIndices(mCurrentCardDeckIndices);
    return;
  }
  mCardsDeck->UpdateDeck(mCurrentCardDeckIndices);
}

void GamePlayScript::updateCardIndices(const std::vector<int>& cards) {
  if (PhotonManager* layer = PhotonManager::instance.get()) layer->didCallOnPlayersFound = true;
  if (IsOnlineTable(mTableType) && !PhotonManager::IsMasterClient() &&
      (mGameState == eGameDecideWinningTeamState || mGameState == eGameShowResultScreen)) {
    // The master has started the next round while this device was still at the last one's
    // result (it came back there from the background and was shown the master's result screen
    // just before the others moved on). It leaves the result and follows now, or the master
    // would wait for its acknowledgement of the order for ever.
    VLOG("GamePlayScript: the next round's order at the round's result; following the master");
    if (GameSceneHudLink* hud = GameSceneHudLink::Get()) hud->StopResultSceneCountDownTimer();
    if (mIsShowingResultScene) ShowResultScreenDialog(false, false, 10, false);
    PhotonManager::Protocol().resetReadyForNextRoundFlag();
    onAllPlayersAckRreadyforNextRound();
  }
  if (mGameState == eGameShowScoreScreen && IsOnlineTable(mTableType) && mIsShowingScoreScene) {
    // The master has started the next match from its score screen: this device follows it
    // there now, or it would miss the order and the table would wait for it for ever.
    OnScoreDialogPlayButtonClick();
    StartCoroutine(updateCardsRoutine(cards), "updateCardsRoutine");
    return;
  }
  if (mGameState != eGameDealCardsState) {
    VLOG("GamePlayScript: a deck order outside the deal is ignored");
    return;
  }
  mShuffledCardsReceived = true;
  StartCoroutine(updateCardsRoutine(cards), "updateCardsRoutine");
}

engine::Routine GamePlayScript::updateCardsRoutine(std::vector<int> cards) {
  orderToLay_ = std::move(cards);
  if (mGameState != eGameDealCardsState) {
    co_await engine::Until([this] { return mGameState == eGameDealCardsState; });
    mShuffledCardsReceived = true;
  }
  co_await engine::Seconds(0.5);
  // Laid already by the deal: the count of acknowledgements was complete without this one.
  if (!orderToLay_ || !mCardsDeck) co_return;
  LayReceivedOrder();
  if (IsOnlineTable(mTableType)) PhotonManager::Protocol().onCardsUpdated();
}

void GamePlayScript::LayReceivedOrder() {
  if (!orderToLay_ || !mCardsDeck) return;
  mCardsDeck->createVarnelCardDeck();
  mCardsDeck->UpdateDeck(*orderToLay_);
  mCurrentCardDeckIndices = std::move(*orderToLay_);
  orderToLay_.reset();
}

}  // namespace varnel
