#include "game/table/game_play_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/pointer.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/render_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/table/card.h"
#include "game/table/computer_player.h"
#include "game/table/deck.h"
#include "game/table/table_autopilot.h"
#include "game/table/table_recording.h"
#include "game/table/table_scene.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/table/varnel_player_state.h"
#include "platform/localization_table.h"

namespace varnel {
namespace {

using engine::GameObject;
using engine::HeadlessHost;

// Opens an offline table on a fresh headless host with a fixed seed.
class OfflineTable : public ::testing::Test {
 protected:
  void Open(std::uint64_t seed, bool autopilot, int tableType = Constants::OFFLINE) {
    table_ = testing::BootTable(
        host_, {.seed = seed, .tableType = tableType, .autopilot = autopilot});
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    GamePlayScript::mAutopilot = false;
    GamePlayScript::mTableType = Constants::OFFLINE;
    engine::Time::SetTimeScale(1);
  }

  bool RunUntilState(int state, double timeout) {
    return host_.RunUntil([&] { return table_->mGameState == state; }, timeout);
  }
  // Opens seed 11's table and bids at every turn of ours: the computer's ceiling is at most
  // 110, so bidding on to 120 wins the auction.
  void WinAuction() {
    ASSERT_NO_FATAL_FAILURE(Open(11, false));
    ASSERT_TRUE(RunUntilState(eGameBiddingState, 3));
    const TableWidgets& w = table_->widgets();
    ASSERT_TRUE(host_.RunUntil(
        [&] {
          if (Tap(w.bidButton.get())) ++bidsMade_;
          return table_->mGameState != eGameBiddingState;
        },
        120));
  }
  int bidsMade_ = 0;
  VarnelPlayer* Seat(int s) { return table_->GetPlayerObject(s); }
  int HandSize(int s) { return static_cast<int>(Seat(s)->mPlayCards.size()); }
  // A finger on the element where it is drawn, through the hit test.
  bool Tap(GameObject* o) {
    if (!IsInteractable(o)) return false;
    return engine::EventSystem::Tap(o);
  }

  // Every card of the round held exactly once by the four hands and the nest.
  void ExpectWholeDeck() {
    std::set<int> seen;
    int count = 0;
    for (int s = 0; s < 4; ++s) {
      for (CardName c : Seat(s)->mPlayCards) {
        seen.insert(c.Index());
        ++count;
      }
    }
    for (CardName c : table_->mNestCards) {
      ASSERT_NE(table_->mCardsDeck->FindCardObject(c), nullptr);
      seen.insert(c.Index());
      ++count;
    }
    EXPECT_EQ(count, TOTAL_PLAY_CARDS);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(TOTAL_PLAY_CARDS));
  }

  HeadlessHost host_;
  GamePlayScript* table_ = nullptr;
};

TEST_F(OfflineTable, NewGameStartsAfterSixTenthsAndDealsNineEach) {
  ASSERT_NO_FATAL_FAILURE(Open(7, false));
  host_.RunFor(0.55);
  EXPECT_EQ(table_->mGameState, eGameStateNone);
  ASSERT_TRUE(RunUntilState(eGameDealCardsState, 0.2));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(HandSize(s), 9) << "seat " << s;
  EXPECT_EQ(table_->mNestCards.size(), 5u);
  ExpectWholeDeck();
  for (int s = 0; s < 4; ++s) {
    Hand sorted = Seat(s)->mPlayCards;
    SortPlayingCards(sorted);
    EXPECT_EQ(sorted, Seat(s)->mPlayCards);
  }
  // Nine steps of 0.1 s and 0.3 s more, then the auction.
  host_.RunFor(1.0);
  EXPECT_EQ(table_->mGameState, eGameDealCardsState);
  ASSERT_TRUE(RunUntilState(eGameBiddingState, 0.5));
  for (GameObject* card : Seat(0)->PlayCardObjects()) {
    EXPECT_TRUE(card->activeInHierarchy());
    EXPECT_TRUE(card->Find("cardFace")->activeSelf());
  }
  for (int s = 1; s < 4; ++s) {
    for (GameObject* card : Seat(s)->PlayCardObjects()) EXPECT_FALSE(card->activeInHierarchy());
  }
  // The offline opener is one of seats 0 to 2.
  EXPECT_LE(table_->GetCurrentPlayerIndex(), 2);
  // The deck made 41 objects, one per name.
  std::set<std::string> names;
  for (auto& ref : table_->mCardsDeck->mCardObjects) names.insert(ref->name());
  EXPECT_EQ(names.size(), 41u);
  EXPECT_EQ(table_->mCardsDeck->mCardObjects.size(), 41u);
}

TEST_F(OfflineTable, LocalUserWinsTheAuctionNamesTrumpAndLaysTheNestByTaps) {
  ASSERT_NO_FATAL_FAILURE(WinAuction());
  const TableWidgets& w = table_->widgets();
  EXPECT_GT(bidsMade_, 0);
  ASSERT_EQ(table_->mGameState, eGameTrumpChooseState);
  EXPECT_EQ(table_->mGameBidWinner, 0);
  EXPECT_TRUE(table_->mGameBidWonByUs());
  EXPECT_GE(table_->mGameBidAmount, 70);
  EXPECT_EQ(table_->mGameBidAmount % 5, 0);
  EXPECT_EQ(HandSize(0), 14);
  EXPECT_TRUE(w.chooseTrumpScene->activeSelf());
  EXPECT_FALSE(w.chooseTrumpDoneButton->activeSelf());

  // Red, then yellow replaces it; done.
  ASSERT_TRUE(Tap(w.trumpButtons[2].get()));
  host_.Step();
  ASSERT_TRUE(Tap(w.trumpButtons[3].get()));
  host_.Step();
  EXPECT_EQ(table_->mTrumpSuiteString, "y");
  EXPECT_TRUE(w.trumpButtons[3]->Find("selected")->activeSelf());
  EXPECT_FALSE(w.trumpButtons[2]->Find("selected")->activeSelf());
  ASSERT_TRUE(Tap(w.chooseTrumpDoneButton.get()));
  host_.Step();
  ASSERT_EQ(table_->mGameState, eGameCardDiscardState);
  EXPECT_EQ(table_->mTrumpSuiteIndex, 3);
  EXPECT_TRUE(w.changeTrumpButton->activeSelf());

  // Six taps pick five (the sixth is ignored); untapping one hides the done button again.
  std::vector<GameObject*> hand = Seat(0)->PlayCardObjects();
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(Tap(hand[static_cast<std::size_t>(i)]));
    host_.Step();
  }
  EXPECT_EQ(table_->mDiscardCardObjects.size(), 5u);
  EXPECT_TRUE(w.nestChooseDoneButton->activeSelf());
  ASSERT_TRUE(Tap(hand[0]));
  host_.Step();
  EXPECT_EQ(table_->mDiscardCardObjects.size(), 4u);
  EXPECT_FALSE(w.nestChooseDoneButton->activeSelf());
  ASSERT_TRUE(Tap(hand[0]));
  host_.Step();
  ASSERT_TRUE(Tap(w.nestChooseDoneButton.get()));
  host_.Step();
  EXPECT_EQ(HandSize(0), 9);
  ASSERT_EQ(table_->mNestCards.size(), 5u);
  std::set<GameObject*> nest;
  for (GameObject* card : table_->NestCardObjects()) nest.insert(card);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(nest.count(hand[static_cast<std::size_t>(i)]));
  ExpectWholeDeck();
  // Trick play starts with the seat after the bid winner.
  EXPECT_EQ(table_->mGameState, eGamePlayNewTrickCardPlayState);
  EXPECT_EQ(table_->GetCurrentPlayerIndex(), 1);
}

TEST_F(OfflineTable, ComputerWinnerTakesTheNestNamesTrumpAndDiscardsByItself) {
  ASSERT_NO_FATAL_FAILURE(Open(5, false));
  ASSERT_TRUE(RunUntilState(eGameBiddingState, 3));
  const TableWidgets& w = table_->widgets();
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        Tap(w.passButton.get());
        return table_->mGameAICardDiscardState != eGameAIStateNone;
      },
      60));
  const int winner = table_->mGameBidWinner;
  EXPECT_NE(winner, 0);
  EXPECT_TRUE(Seat(0)->IsBidPassed());
  EXPECT_EQ(HandSize(winner), 14);
  // The process announces the bid, the nest, the trump and the discard, 3 s apart.
  std::vector<std::string> toasts;
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        std::string t = table_->CurrentToast();
        if (!t.empty() && (toasts.empty() || toasts.back() != t)) toasts.push_back(t);
        return table_->mGameState == eGamePlayNewTrickCardPlayState;
      },
      15));
  EXPECT_EQ(toasts.size(), 4u);
  EXPECT_NE(table_->mTrumpSuiteString, "NA");
  EXPECT_EQ(HandSize(winner), 9);
  EXPECT_EQ(table_->mNestCards.size(), 5u);
  ExpectWholeDeck();
  EXPECT_EQ(table_->GetCurrentPlayerIndex(), (winner + 1) % 4);
  EXPECT_TRUE(w.scoreBgRight->activeSelf());
  EXPECT_EQ(w.scoreBgRight->parent(), w.scoreBgRightParent.get());
}

// Time-outs of the local user's trump and discard: the computer finishes the step, keeping
// what the user had chosen.
class TimedOutTurn : public OfflineTable {
 protected:
  // Taps a colour and the done button, as a person names the trump.
  void NameTrump(int colour) {
    const TableWidgets& w = table_->widgets();
    ASSERT_TRUE(TapAndStep(w.trumpButtons[static_cast<std::size_t>(colour)].get()));
    ASSERT_TRUE(TapAndStep(w.chooseTrumpDoneButton.get()));
  }
  bool TapAndStep(GameObject* o) {
    if (!Tap(o)) return false;
    host_.Step();
    return true;
  }
  std::set<GameObject*> Nest() {
    std::set<GameObject*> nest;
    for (GameObject* card : table_->NestCardObjects()) nest.insert(card);
    return nest;
  }
};

TEST_F(TimedOutTurn, ATappedColourSurvivesATrumpTimeOut) {
  ASSERT_NO_FATAL_FAILURE(WinAuction());
  ASSERT_TRUE(Tap(table_->widgets().trumpButtons[2].get()));
  host_.Step();
  std::vector<int> states;
  table_->onGameStateChanged.Subscribe([&states](int state) { states.push_back(state); });
  table_->onPlayerTimedOut(0);
  EXPECT_EQ(table_->mGameAICardDiscardState, eGameTimeOutChooseTrumpState);
  EXPECT_FALSE(table_->widgets().chooseTrumpScene->activeSelf());
  // Five steps of 3 s and the score panel's slide.
  ASSERT_TRUE(RunUntilState(eGamePlayNewTrickCardPlayState, 20));
  EXPECT_EQ(table_->mTrumpSuiteString, "r");
  EXPECT_EQ(states, (std::vector<int>{eGameCardDiscardState, eGamePlayState,
                                      eGamePlayNewTrickCardPlayState}));
  EXPECT_EQ(HandSize(0), 9);
  EXPECT_EQ(table_->mNestCards.size(), 5u);
  EXPECT_EQ(table_->mGameAICardDiscardState, eGameAIStateNone);
  ExpectWholeDeck();
}

TEST_F(TimedOutTurn, ThreePicksSurviveADiscardTimeOutAndTheComputerAddsTwo) {
  ASSERT_NO_FATAL_FAILURE(WinAuction());
  ASSERT_NO_FATAL_FAILURE(NameTrump(0));
  std::vector<GameObject*> hand = Seat(0)->PlayCardObjects();
  for (int i : {13, 12, 11}) ASSERT_TRUE(TapAndStep(hand[static_cast<std::size_t>(i)]));
  table_->onPlayerTimedOut(0);
  ASSERT_TRUE(RunUntilState(eGamePlayNewTrickCardPlayState, 15));
  std::set<GameObject*> nest = Nest();
  EXPECT_EQ(nest.size(), 5u);
  for (int i : {13, 12, 11}) EXPECT_TRUE(nest.count(hand[static_cast<std::size_t>(i)]));
  EXPECT_EQ(HandSize(0), 9);
  EXPECT_EQ(table_->mTrumpSuiteString, "b");
  ExpectWholeDeck();
}

TEST_F(TimedOutTurn, ChangingTheTrumpKeepsThePicksAndResendsNothing) {
  ASSERT_NO_FATAL_FAILURE(WinAuction());
  const TableWidgets& w = table_->widgets();
  ASSERT_NO_FATAL_FAILURE(NameTrump(1));
  std::vector<GameObject*> hand = Seat(0)->PlayCardObjects();
  ASSERT_TRUE(TapAndStep(hand[0]));
  ASSERT_TRUE(TapAndStep(hand[1]));
  ASSERT_TRUE(TapAndStep(w.changeTrumpButton.get()));
  EXPECT_TRUE(w.chooseTrumpScene->activeSelf());
  EXPECT_FALSE(w.discardPanel->activeSelf());
  EXPECT_FALSE(IsInteractable(hand[5]));
  ASSERT_NO_FATAL_FAILURE(NameTrump(2));
  EXPECT_EQ(table_->mTrumpSuiteString, "r");
  EXPECT_EQ(table_->mGameState, eGameCardDiscardState);
  ASSERT_EQ(table_->mDiscardCardObjects.size(), 2u);
  EXPECT_EQ(table_->mDiscardCardObjects[0].discardCardObject.get(), hand[0]);
  EXPECT_TRUE(w.discardPanel->activeSelf());
  // What the player sees: both picks in their slots, and a tap takes one back.
  EXPECT_TRUE(hand[0]->activeInHierarchy());
  EXPECT_TRUE(hand[1]->activeInHierarchy());
  EXPECT_EQ(hand[0]->parent(), w.discardSlots[0].get());
  ASSERT_TRUE(TapAndStep(hand[0]));
  ASSERT_EQ(table_->mDiscardCardObjects.size(), 1u);
  EXPECT_EQ(table_->mDiscardCardObjects[0].discardCardObject.get(), hand[1]);
  EXPECT_TRUE(hand[0]->activeInHierarchy());
}

TEST_F(TimedOutTurn, APickGlidesIntoItsSlotAndBackAsTheHandClosesUp) {
  ASSERT_NO_FATAL_FAILURE(WinAuction());
  const TableWidgets& w = table_->widgets();
  ASSERT_NO_FATAL_FAILURE(NameTrump(1));
  std::vector<GameObject*> hand = Seat(0)->PlayCardObjects();
  auto at = [](GameObject* o) { return o->transform()->position(); };
  auto apart = [](engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
  };
  GameObject* picked = hand[13];
  GameObject* neighbour = hand[6];
  const engine::Vector3 pickFrom = at(picked);
  const engine::Vector3 neighbourFrom = at(neighbour);
  ASSERT_TRUE(TapAndStep(picked));
  ASSERT_EQ(picked->parent(), w.discardSlots[0].get());
  const engine::Vector3 slot = w.discardSlots[0]->transform()->position();
  const engine::Vector3 neighbourTo = neighbour->parent()->transform()->position();
  ASSERT_GT(apart(neighbourFrom, neighbourTo), 0.01f) << "the 13-card row is no narrower";
  // A frame later both are on their way: neither where they were nor where they go.
  host_.Step();
  for (auto [card, from, to] :
       {std::tuple{picked, pickFrom, slot}, std::tuple{neighbour, neighbourFrom, neighbourTo}}) {
    SCOPED_TRACE(card->name());
    EXPECT_GT(apart(at(card), from), 0.001f);
    EXPECT_GT(apart(at(card), to), 0.001f);
    EXPECT_LT(apart(at(card), to), apart(from, to));
  }
  host_.RunFor(0.25);
  EXPECT_LT(apart(at(picked), slot), 1e-3f);
  EXPECT_LT(apart(at(neighbour), neighbourTo), 1e-3f);
  EXPECT_NEAR(picked->transform()->localScale().x, 0.8f, 1e-4f);
  // Taken back, it glides into the hand again at full size.
  ASSERT_TRUE(TapAndStep(picked));
  const engine::Vector3 home = picked->parent()->transform()->position();
  host_.Step();
  EXPECT_GT(apart(at(picked), home), 0.001f);
  host_.RunFor(0.25);
  EXPECT_LT(apart(at(picked), home), 1e-3f);
  EXPECT_NEAR(picked->transform()->localScale().x, 1.f, 1e-4f);
  EXPECT_TRUE(IsInteractable(picked));
}

TEST_F(OfflineTable, AtTheLoneDeviceTableTheTurnTimerPassesAndPlaysForTheLocalSeat) {
  // The lone-device table runs turn timers; nobody touches the local seat, so its timer's own
  // events act for it: the time-out passes at its bid turn, the 3-s warning takes its cards
  // out of reach, and the time-out plays the card the computer would.
  ASSERT_NO_FATAL_FAILURE(Open(11, false, Constants::FAKE_MULTIPLAYER));
  const TableWidgets& w = table_->widgets();
  ASSERT_TRUE(host_.RunUntil([&] { return IsInteractable(w.bidButton.get()); }, 60));
  ASSERT_EQ(table_->GetCurrentPlayerIndex(), 0);
  ASSERT_TRUE(Seat(0)->IsTurnTimerRunning());
  host_.RunFor(19.5);
  EXPECT_FALSE(table_->mAuction.mBidPassed[0]);
  EXPECT_TRUE(IsInteractable(w.passButton.get()));
  host_.RunFor(1.0);
  EXPECT_TRUE(table_->mAuction.mBidPassed[0]) << "20 s passed without a pass";
  EXPECT_FALSE(Seat(0)->IsTurnTimerRunning());

  // The computer seats finish the auction and the nest; then the local seat's first card.
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        return (table_->mGameState == eGamePlayNewTrickCardPlayState ||
                table_->mGameState == eGamePlayExistingTrickCardPlayState) &&
               table_->GetCurrentPlayerIndex() == 0 && Seat(0)->IsTurnTimerRunning();
      },
      600));
  const Hand before = Seat(0)->mPlayCards;
  host_.RunFor(16.5);
  ASSERT_EQ(Seat(0)->mPlayCards, before);
  EXPECT_TRUE(std::any_of(before.begin(), before.end(),
                          [&](CardName c) { return IsInteractable(Seat(0)->CardObjectOf(c)); }));
  host_.RunFor(1.0);
  for (CardName c : before) EXPECT_FALSE(IsInteractable(Seat(0)->CardObjectOf(c))) << c;
  const std::optional<CardName> expected =
      ChooseComputerCard(before, 0, table_->CurrentTrickTable(), table_->TrumpLetter());
  ASSERT_TRUE(expected);
  host_.RunFor(3.0);
  EXPECT_EQ(Seat(0)->mPlayCards.size(), before.size() - 1);
  EXPECT_FALSE(Seat(0)->HasPlayingCard(*expected));
}

TEST_F(OfflineTable, AForcedTieGivesATieBreakerRound) {
  engine::Time::SetTimeScale(8);
  ASSERT_NO_FATAL_FAILURE(Open(3, true));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mResultPanelReady; }, 600));
  engine::Destroy(table_->gameObject()->GetComponent<TableAutopilot>());
  table_->OnResultDialogTieGameButtonClick();
  EXPECT_TRUE(table_->mbForceTieGame);
  // Without the HUD beside it no countdown runs: the table waits for the button.
  engine::Time::SetTimeScale(1);
  host_.RunFor(12);
  EXPECT_EQ(table_->mGameState, eGameShowResultScreen);
  ASSERT_TRUE(Tap(table_->widgets().resultNextButton.get()));
  ASSERT_TRUE(RunUntilState(eGameDealCardsState, 2));
  EXPECT_EQ(table_->mGameRound, 1);
  engine::Time::SetTimeScale(8);
  table_->gameObject()->AddComponent<TableAutopilot>();
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mResultPanelReady; }, 600));
  // The forced round tops both totals up to 300: a tie, and the match plays on.
  EXPECT_EQ(table_->mMatch.OurTotal(), 300);
  EXPECT_EQ(table_->mMatch.TheirTotal(), 300);
  EXPECT_EQ(TextOf(table_->widgets().resultNextText.get()),
            Game::GetLocTxt(LKeys::STR_TIE_BREAKER));
  ASSERT_TRUE(RunUntilState(eGameDealCardsState, 30));
  EXPECT_EQ(table_->mGameRound, 2);
}

// The table drawn offscreen at the moments a person sees most: mid-deal, the auction, the trump
// panel, a trick, the round result and the final score. The pictures are for looking at; the
// probes check the felt and a card face are where the layout puts them.
class RenderedTable : public OfflineTable {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1280, 720);
    platform::LocalizationTable::Shared().Initialise(std::filesystem::path(VARNEL_SOURCE_DIR) /
                                                     "assets");
    // The shipped skin gives the computer seats their names and avatars.
    GameSkinData::Reset();
    EXPECT_EQ(GameSkinData::Init(std::nullopt), "");
  }
  void TearDown() override {
    GameSkinData::Reset();
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    OfflineTable::TearDown();
  }
  // Draws one frame offscreen and probes it: the felt in the corner, a picture that is not one
  // flat colour, and at each element named the pixels at its centre, taken while the frame is
  // at hand. The rest of the run draws nothing, which keeps it fast.
  void Save(const std::string& name, const std::vector<GameObject*>& probes = {}) {
    auto backend = std::make_unique<engine::OffscreenBackend>();
    offscreen_ = backend.get();
    engine::UIRenderer::SetBackend(std::move(backend));
    engine::UIRenderer::ForceRedraw();
    host_.Step();
    EXPECT_TRUE(offscreen_->SavePng(name));
    width_ = offscreen_->width();
    corner_ = offscreen_->PixelAt(5, 5);
    EXPECT_TRUE(IsFelt(corner_)) << name << ": no felt in the corner";
    std::set<std::uint32_t> colours;
    for (int y = 0; y < offscreen_->height(); y += 40) {
      for (int x = 0; x < offscreen_->width(); x += 40) colours.insert(offscreen_->PixelAt(x, y));
    }
    EXPECT_GE(colours.size(), 6u) << name << ": a nearly flat picture";
    probed_.clear();
    for (GameObject* o : probes) {
      ASSERT_NE(o, nullptr);
      const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(o));
      probed_.push_back(offscreen_->PixelAt(r.x + r.width / 2, r.y + r.height / 2));
    }
    engine::UIRenderer::SetBackend(nullptr);
    offscreen_ = nullptr;
  }
  // The table's felt, outer or inner, or an empty slot's faint wash over it.
  static bool IsFelt(std::uint32_t px) {
    const int r = (px >> 24) & 0xFF, g = (px >> 16) & 0xFF, b = (px >> 8) & 0xFF;
    auto near = [&](int fr, int fg, int fb) {
      return std::abs(r - fr) <= 24 && std::abs(g - fg) <= 24 && std::abs(b - fb) <= 24;
    };
    return near(23, 99, 56) || near(31, 117, 69);
  }
  int width_ = 0;
  std::uint32_t corner_ = 0;
  std::vector<std::uint32_t> probed_;
  engine::OffscreenBackend* offscreen_ = nullptr;
};

TEST_F(RenderedTable, PicturesOfARoundFromTheDealToTheFinalScore) {
  ASSERT_NO_FATAL_FAILURE(Open(7, true));
  ASSERT_TRUE(RunUntilState(eGameDealCardsState, 1));
  host_.RunFor(0.9);
  Save("table_deal.png");
  ASSERT_TRUE(RunUntilState(eGameBiddingState, 2));
  host_.RunFor(1.2);
  // The local hand lies face up where the layout put it, and the Bid button is drawn.
  Save("table_auction.png", {Seat(0)->PlayCardObjects()[4], table_->widgets().bidButton.get()});
  EXPECT_FALSE(IsFelt(probed_[0])) << std::hex << probed_[0];
  EXPECT_FALSE(IsFelt(probed_[1])) << std::hex << probed_[1];
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        return table_->mGameState == eGamePlayExistingTrickCardPlayState &&
               table_->CurrentTrickTable().size() == 3;
      },
      120));
  host_.RunFor(0.3);
  // The three cards on the table show in their places' slots.
  std::vector<GameObject*> slots;
  for (const PlayedCard& played : table_->CurrentTrickTable()) {
    slots.push_back(
        table_->widgets().places[static_cast<std::size_t>(played.seat)].trickSlot.get());
  }
  Save("table_trick.png", slots);
  for (std::uint32_t px : probed_) EXPECT_FALSE(IsFelt(px)) << std::hex << px;
  ASSERT_TRUE(host_.RunUntil([&] { return table_->widgets().nestDisplay->activeSelf(); }, 240));
  host_.RunFor(0.5);
  Save("table_nest.png");
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mResultPanelReady; }, 240));
  Save("table_result.png", {table_->widgets().resultPanel.get()});
  EXPECT_FALSE(IsFelt(probed_[0])) << "no result panel over the felt";
  engine::Time::SetTimeScale(8);
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mScorePanelReady; }, 3600));
  engine::Time::SetTimeScale(1);
  Save("table_score.png", {table_->widgets().scorePanel.get()});
  EXPECT_FALSE(IsFelt(probed_[0])) << "no score panel over the felt";
}

TEST_F(RenderedTable, TrumpPanelAtFullSize) {
  engine::Screen::SetSize(1920, 1080);
  ASSERT_NO_FATAL_FAILURE(WinAuction());
  const TableWidgets& w = table_->widgets();
  host_.RunFor(0.6);
  ASSERT_TRUE(Tap(w.trumpButtons[1].get()));
  Save("table_trump.png");
  EXPECT_EQ(width_, 1920);
  ASSERT_TRUE(Tap(w.chooseTrumpDoneButton.get()));
  host_.Step();
  std::vector<GameObject*> hand = Seat(0)->PlayCardObjects();
  ASSERT_TRUE(Tap(hand[2]));
  host_.Step();
  ASSERT_TRUE(Tap(hand[9]));
  host_.RunFor(0.6);
  Save("table_discard.png");
}

}  // namespace
}  // namespace varnel
