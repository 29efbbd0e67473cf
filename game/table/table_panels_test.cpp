// The table's panels and bubbles as a player meets them: the score panel's way back to the menu
// through the scene's dialog layer, the other ways its panels close, and the auction's bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/core/game.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/table/varnel_player.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/text_case.h"

namespace varnel {
namespace {

using engine::GameObject;

class TablePanels : public ::testing::Test {
 protected:
  void Open(std::uint64_t seed, bool autopilot) {
    // The menu, as far as these tests need it.
    engine::SceneManager::Register(Game::INTROSCENENAME, [] { GameObject::Create("Menu"); });
    table_ = testing::BootTable(host_, {.seed = seed, .autopilot = autopilot});
    ASSERT_NE(table_, nullptr);
    ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
  }
  void TearDown() override {
    GamePlayScript::mAutopilot = false;
    engine::Time::SetTimeScale(1);
  }
  void ShowScorePanel() {
    table_->ShowScoreScreenDialog(true, false, 10);
    ASSERT_TRUE(
        host_.RunUntil([&] { return IsInteractable(table_->widgets().scoreMenuButton.get()); }, 2));
    host_.RunFor(0.6);  // slid in
  }
  bool MenuLoaded() {
    return engine::SceneManager::GetSceneByName(Game::INTROSCENENAME) != nullptr;
  }

  engine::HeadlessHost host_;
  DialogProbe probe_;
  GamePlayScript* table_ = nullptr;
};

TEST_F(TablePanels, TheScorePanelsMenuButtonAsksToQuitThroughTheScenesDialogLayer) {
  ASSERT_NO_FATAL_FAILURE(Open(11, false));
  ASSERT_TRUE(DialogBox::mInst);
  ASSERT_NO_FATAL_FAILURE(ShowScorePanel());
  const std::string menu = table_->widgets().scoreMenuButton->Path();
  ASSERT_TRUE(host_.Tap(menu));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 2));
  EXPECT_EQ(probe_.lastDialog()->kind, DialogKind::Question);
  // Titles show in capitals, whatever the language's text.
  EXPECT_EQ(probe_.lastDialog()->title, ToUpperText(Game::GetLocTxt(LKeys::QUIT)));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::QUITCONFIRMATION));
  EXPECT_EQ(probe_.lastDialog()->otherLabel, Game::GetLocTxt(LKeys::CANCEL));
  // Cancel keeps the panel; confirming leaves for the menu.
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Other));
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingDialog(); }, 2));
  host_.RunFor(1);
  EXPECT_TRUE(table_->mIsShowingScoreScene);
  EXPECT_FALSE(MenuLoaded());
  ASSERT_TRUE(host_.Tap(menu));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 2));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([&] { return MenuLoaded(); }, 3));
}

TEST_F(TablePanels, EachAuctionOpensWithNoBubbleForASeatThatHasNotSpoken) {
  engine::Time::SetTimeScale(8);
  std::vector<std::vector<bool>> shownAtStart;
  ASSERT_NO_FATAL_FAILURE(Open(11, true));
  table_->onGameStateChanged.Subscribe([&](int state) {
    if (state != eGameBiddingState) return;
    std::vector<bool> shown;
    for (std::size_t p = 1; p < 4; ++p)
      shown.push_back(table_->widgets().places[p].bidBubble->activeSelf());
    shownAtStart.push_back(shown);
  });
  ASSERT_TRUE(host_.RunUntil([&] { return shownAtStart.size() >= 2; }, 400));
  for (const auto& shown : shownAtStart) EXPECT_EQ(shown, (std::vector<bool>{false, false, false}));
  // A seat that has spoken shows what it said.
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        for (std::size_t p = 1; p < 4; ++p)
          if (table_->widgets().places[p].bidBubble->activeSelf()) return true;
        return false;
      },
      30));
  for (std::size_t p = 1; p < 4; ++p) {
    GameObject* bubble = table_->widgets().places[p].bidBubble.get();
    if (bubble->activeSelf()) {
      EXPECT_FALSE(TextOf(table_->widgets().places[p].bidText.get()).empty());
    }
  }
}

TEST_F(TablePanels, ASeatTakesAProfilesPictureAndNameAndShowsItsMicrophoneState) {
  ASSERT_NO_FATAL_FAILURE(Open(11, false));
  VarnelPlayer* seat = table_->GetPlayerObject(1);
  ASSERT_NE(seat, nullptr);
  seat->ApplyProfileToPlayer(PlayerProfileCC("Zed", "", 2, 0));
  host_.RunFor(0.5);
  EXPECT_EQ(seat->mName, "Zed");
  EXPECT_EQ(TextOf(seat->mProfileNameText.get()), "Zed");
  EXPECT_TRUE(seat->mProfilePicImage->GetComponent<engine::Image>()->sprite());
  seat->SetPlayFabID("ABC123");
  EXPECT_EQ(seat->mPlayFabID, "ABC123");

  GameObject* icons = engine::GameObject::Create("Mic");
  GameObject* on = engine::GameObject::Create("on");
  GameObject* off = engine::GameObject::Create("off");
  GameObject* used = engine::GameObject::Create("used");
  for (GameObject* o : {on, off, used}) o->SetParent(icons);
  seat->AssignMicImageObjects(on, off, used, icons);
  seat->LoadMicProperties();
  EXPECT_TRUE(icons->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_FALSE(used->activeSelf());
  seat->OnMicUsed(true);
  EXPECT_TRUE(used->activeSelf());
  seat->Muted = true;
  seat->LoadMicProperties();
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(used->activeSelf());
  seat->HideAllMicIcons();
  EXPECT_FALSE(icons->activeSelf());
}

// The round's result panel as its players read it: the bid on the bidders' side, the badge on
// the side the round went to, and the point cards each side took, seven to a row.
TEST_F(TablePanels, TheResultPanelShowsTheBidTheRoundsWinnerAndThePointCardsInRows) {
  struct Case {
    const char* what;
    std::vector<std::string> ours;  // point cards our side took; theirs are the rest
    bool badgeOurs;
  };
  const std::vector<std::string> pointCards = {"z20", "b14", "g14", "r14", "y14", "b10", "g10",
                                               "r10", "y10", "b5",  "g5",  "r5",  "y5"};
  const Case cases[] = {
      // 20 + 40 + 20 + 5 = 85 of our bid of 90: the round goes to them; eight cards, two rows.
      {"85 of 90", {"z20", "b14", "g14", "r14", "y14", "b10", "g10", "b5"}, false},
      // Every point card: the bid is made and they show their text for no cards.
      {"all", pointCards, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Open(11, false));
    const TableWidgets& w = table_->widgets();
    table_->mGameBidWinner = 0;
    table_->mGameBidAmount = 90;
    std::vector<GameObject*> ours, theirs;
    for (const std::string& name : pointCards) {
      GameObject* card = table_->mCardsDeck->FindCardObject(*CardName::Parse(name));
      ASSERT_NE(card, nullptr) << name;
      const bool isOurs = std::find(c.ours.begin(), c.ours.end(), name) != c.ours.end();
      (isOurs ? ours : theirs).push_back(card);
    }
    table_->GetPlayerObject(0)->AppendClaimedCardList(ours);
    table_->GetPlayerObject(1)->AppendClaimedCardList(theirs);
    table_->UpdateTeamRoundScore();
    table_->ShowResultScreenDialog(true, false, 10, false);
    ASSERT_TRUE(host_.RunUntil([&] { return table_->mResultPanelReady; }, 2));

    EXPECT_TRUE(w.resultUsBid->activeSelf());
    EXPECT_FALSE(w.resultThemBid->activeSelf());
    EXPECT_EQ(TextOf(w.resultUsBid.get()), Game::GetLocTxt(LKeys::STR_BID) + ": 90");
    EXPECT_EQ(w.resultUsBadge->activeSelf(), c.badgeOurs);
    EXPECT_EQ(w.resultThemBadge->activeSelf(), !c.badgeOurs);
    EXPECT_EQ(w.resultUsCards->children().size(), ours.size());
    EXPECT_EQ(w.resultThemCards->children().size(), theirs.size());
    EXPECT_EQ(w.resultThemNoCards->activeSelf(), theirs.empty());
    EXPECT_FALSE(w.resultUsNoCards->activeSelf());
    // The eighth card opens a second row under the first card; the rows stay apart.
    if (ours.size() > 7) {
      const auto row = w.resultUsCards->children();
      const engine::Vector3 first = row[0]->transform()->localPosition();
      const engine::Vector3 eighth = row[7]->transform()->localPosition();
      EXPECT_FLOAT_EQ(eighth.x, first.x);
      EXPECT_LT(eighth.y, first.y - Card::kHeight * 0.42f * kPixelsPerUnit);
    }
    engine::Frame::Reset();
  }
}

}  // namespace
}  // namespace varnel
