// The table's shell as a player meets it: the back key while an online table forms, the quit
// questions and their re-shows, the waiting screen's code, chat bubbles, a failed add-friend and
// the microphone permission refused for good.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/table/android_permissions_usage_example.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/table/table_widgets.h"
#include "game/ui/chat_emoji.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/text_case.h"
#include "platform/microphone_permission.h"

namespace varnel {
namespace {

using engine::GameObject;

class TableShell : public ::testing::Test {
 protected:
  // Opens the table of `tableType`; an online one waits on its loading screen, as it would
  // before the room layer finds players (there is none here).
  void Open(int tableType, const std::string& joinCode = {}) {
    engine::Random::SeedAll(5);
    AppPreferences::UseMemoryStore();
    GamePlayScript::mTableType = tableType;
    GamePlayScript::mBetAmount = 500;
    GamePlayScript::isSavedGameExists = false;
    GamePlayScript::mJoinRoomCode = joinCode;
    GamePlayScript::mIsInvitedToGame = false;
    RegisterTableScenes();
    engine::SceneManager::Register(Game::INTROSCENENAME, [] { GameObject::Create("Menu"); });
    host_.Boot("GameScene");
    table_ = engine::HeadlessHost::Find("Table")->GetComponent<GamePlayScript>();
    host_.RunFor(0.7);  // the new game's first wait
  }
  void TearDown() override {
    platform::MicrophonePermission::Set(nullptr);
    GamePlayScript::mTableType = Constants::OFFLINE;
    GamePlayScript::mJoinRoomCode.clear();
  }
  bool MenuLoaded() {
    return engine::SceneManager::GetSceneByName(Game::INTROSCENENAME) != nullptr;
  }
  // What the modal layer showed since the last call: a question's title or a loading text.
  std::optional<DialogRecord> NextShown() {
    if (probe_.shown().empty()) return std::nullopt;
    DialogRecord last = probe_.shown().back();
    probe_.Clear();
    return last;
  }

  engine::HeadlessHost host_;
  DialogProbe probe_;
  GamePlayScript* table_ = nullptr;
};

// Before the auction the back key moves the dialog state on and shows what the state stands
// for, at once or half a second later.
TEST_F(TableShell, BackKeyBeforeTheAuctionFollowsTheDialogStates) {
  struct Case {
    int state;
    int next;
    std::optional<DialogKind> shows;  // none: nothing is shown
    std::string text;                 // the question's title or the loading text
    double delay;
  };
  const std::string quit = Game::GetLocTxt(LKeys::QUIT);
  const std::string wait = Game::GetLocTxt(LKeys::PLEASEWAIT);
  const std::string waiting = Game::GetLocTxt(LKeys::WAITINGFOROTHERS) + " \n" +
                              Game::GetLocTxt(LKeys::STR_ROOM_CODE) + " 4821";
  const Case cases[] = {
      {eGameMultiplayerLoadingScene, eGameMultiplayerLoadingYesNoDialog, DialogKind::Question, quit,
       0},
      {eGameMultiplayerLoadingYesNoDialog, eGameMultiplayerLoadingScene, DialogKind::Loading, wait,
       0.5},
      {eGamePrivateModePlayerWaitingDialog, eGamePrivateModeYesorNoDialog, DialogKind::Question,
       quit, 0.5},
      {eGamePrivateModeYesorNoDialog, eGamePrivateModePlayerWaitingDialog, DialogKind::Loading,
       waiting, 0.5},
      {eGamePrivateModeShareDialog, eGamePrivateModeShareDialog, DialogKind::Question, quit, 0},
      {eGameDialogStateNone, eGameDialogStateNone, std::nullopt, "", 0},
      {eGameDisconnectedState, eGameDisconnectedState, std::nullopt, "", 0},
  };
  ASSERT_NO_FATAL_FAILURE(Open(Constants::MULTIPLAYER, "4821"));
  ASSERT_EQ(table_->mGameState, eGameStateNone);
  for (const Case& c : cases) {
    SCOPED_TRACE("dialog state " + std::to_string(c.state));
    DialogBox::ForceCloseDialogWithCancelCallback();
    DialogBox::HideLoadingScreen();
    host_.RunFor(0.6);
    probe_.Clear();
    table_->mDialogState = c.state;
    table_->HandleDeviceBack();
    EXPECT_EQ(table_->mDialogState, c.next);
    if (c.delay > 0) {
      host_.RunFor(c.delay - 0.1);
      EXPECT_FALSE(NextShown().has_value()) << "shown before its delay";
    }
    host_.RunFor(0.2);
    auto shown = NextShown();
    ASSERT_EQ(shown.has_value(), c.shows.has_value());
    if (!shown) continue;
    EXPECT_EQ(shown->kind, *c.shows);
    EXPECT_EQ(shown->title, c.shows == DialogKind::Question ? ToUpperText(c.text) : c.text);
  }
  EXPECT_FALSE(MenuLoaded());
}

// The random table's loading screen: the question at once, CANCEL back to the loading screen,
// then a press only re-shows the loading screen after 0.5 s, and the next one asks again.
TEST_F(TableShell, CancelledQuitQuestionThenBackOnlyReShowsTheLoadingScreen) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::MULTIPLAYER));
  ASSERT_EQ(table_->mDialogState, eGameMultiplayerLoadingScene);
  table_->HandleDeviceBack();
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 0.1));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Other));  // CANCEL
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  EXPECT_EQ(table_->mDialogState, eGameMultiplayerLoadingYesNoDialog);
  probe_.Clear();
  table_->HandleDeviceBack();
  EXPECT_EQ(table_->mDialogState, eGameMultiplayerLoadingScene);
  host_.RunFor(0.6);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(probe_.shown(DialogKind::Question).empty());
  table_->HandleDeviceBack();
  EXPECT_TRUE(DialogBox::showingDialog());
  // QUIT leaves the room and, a second later, the table.
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.Answer(DialogProbe::Reply::Confirm); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return MenuLoaded(); }, 3));
}

TEST_F(TableShell, BackKeyFromTheAuctionOnReturnsToTheMenuOnlyAfterALostConnection) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::OFFLINE));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
  table_->mDialogState = eGameMultiplayerLoadingScene;
  table_->HandleDeviceBack();
  EXPECT_EQ(table_->mDialogState, eGameDialogStateNone);
  host_.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(MenuLoaded());
  table_->mDialogState = eGameDisconnectedState;
  table_->HandleDeviceBack();
  EXPECT_EQ(table_->mDialogState, eGameDialogStateNone);
  ASSERT_TRUE(host_.RunUntil([&] { return MenuLoaded(); }, 1));
}

TEST_F(TableShell, ThePrivateWaitingScreenShowsTheCodeWithoutTheRoomPrefix) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::PRIVATE_TABLE, "DunloRoom_4821"));
  EXPECT_EQ(table_->mDialogState, eGamePrivateModePlayerWaitingDialog);
  ASSERT_FALSE(probe_.shown(DialogKind::Loading).empty());
  EXPECT_EQ(probe_.shown(DialogKind::Loading).back().title,
            Game::GetLocTxt(LKeys::WAITINGFOROTHERS) + " \n" +
                Game::GetLocTxt(LKeys::STR_ROOM_CODE) + " 4821");
}

TEST_F(TableShell, ANewPrivateTableShowsItsFourDigitsAndItsCloseButtonAsksToQuit) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::PRIVATE_TABLE));
  std::string shared;
  GamePlayScript::shareRoomCodeLink = [&](const std::string& code) { shared = code; };
  table_->onPrivateRoomCreated(4821);
  const TableShellWidgets& shell = table_->widgets().shell;
  EXPECT_EQ(table_->mDialogState, eGamePrivateModeShareDialog);
  EXPECT_EQ(GamePlayScript::mJoinRoomCode, "4821");
  EXPECT_TRUE(shell.roomCodeScene->activeInHierarchy());
  EXPECT_EQ(TextOf(shell.roomCodeText.get()), "4821");
  host_.RunFor(0.6);  // the creation's loading screen fades out
  ASSERT_TRUE(host_.Tap(shell.roomCodeShareButton->Path()));
  host_.RunFor(0.1);
  EXPECT_EQ(shared, "4821");
  GamePlayScript::shareRoomCodeLink = nullptr;
  // The close button asks first; CANCEL keeps the screen.
  ASSERT_TRUE(host_.Tap(shell.roomCodeCloseButton->Path()));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.Answer(DialogProbe::Reply::Other); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return !probe_.answers().empty(); }, 2));
  host_.RunFor(0.6);
  EXPECT_TRUE(shell.roomCodeScene->activeInHierarchy());
  // The back key asks too, and QUIT leaves for the menu.
  ASSERT_EQ(table_->mDialogState, eGamePrivateModeShareDialog);
  ASSERT_FALSE(DialogBox::showingDialog());
  table_->HandleDeviceBack();
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.Answer(DialogProbe::Reply::Confirm); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return !shell.roomCodeScene->activeInHierarchy(); }, 2));
  ASSERT_TRUE(host_.RunUntil([&] { return MenuLoaded(); }, 3));
}

TEST_F(TableShell, AChatBubbleStaysUntilTwoSecondsAfterItsLatestText) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::OFFLINE));
  VarnelPlayer* top = table_->GetPlayerObject(2);
  ASSERT_NE(top, nullptr);
  top->mIsAIPlayer = false;  // a person sits there; computer seats never chat
  const TableShellWidgets::Place& place = table_->widgets().shell.places[2];
  table_->onChatMessageReceived(top->mPlayerID, "Good luck!");
  EXPECT_TRUE(place.chatBubble->activeSelf());
  host_.RunFor(1.0);
  table_->onChatMessageReceived(top->mPlayerID, ChatEmojiText(3));
  auto* label = place.chatText->GetComponent<engine::Label>();
  EXPECT_TRUE(label->richText());
  EXPECT_EQ(label->text(), "<sprite=3>");
  host_.RunFor(1.9);
  EXPECT_TRUE(place.chatBubble->activeSelf()) << "hidden 2 s after the first text";
  host_.RunFor(0.2);
  EXPECT_FALSE(place.chatBubble->activeSelf());
  // A phrase is drawn as plain text; a sender with no seat shows nothing.
  table_->onChatMessageReceived(top->mPlayerID, "Nice play!");
  EXPECT_FALSE(label->richText());
  EXPECT_EQ(label->text(), "Nice play!");
  table_->onChatMessageReceived(77, "Good luck!");
  for (std::size_t p : {0u, 1u, 3u})
    EXPECT_FALSE(table_->widgets().shell.places[p].chatBubble->activeSelf());
}

TEST_F(TableShell, AddingAPlayerWithoutABackendIdFailsAtOnceAndTheButtonComesBack) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::OFFLINE));
  VarnelPlayer* right = table_->GetPlayerObject(table_->SeatAtPlace(3));
  ASSERT_NE(right, nullptr);
  right->SetPlayFabID("no_id");
  GameObject* button = table_->widgets().shell.places[3].addFriendButton.get();
  button->SetActive(true);
  table_->AddPlayerAsFriend(3);
  host_.RunFor(0.1);
  EXPECT_EQ(table_->CurrentToast(), Game::GetLocTxt(LKeys::STR_ADD_FRIEND_FAILED));
  EXPECT_TRUE(button->activeSelf());
  // At a local table there are no add-friend buttons to show.
  table_->EnableAddFriendButtonToAllProfiles(true);
  EXPECT_TRUE(button->activeSelf());
  table_->AddPlayerAsFriend(0);  // the own place has no button
  table_->AddPlayerAsFriend(4);
}

TEST_F(TableShell, MicrophoneRefusedForGoodIsRememberedAndHidesTheIcons) {
  auto bridge = std::make_unique<platform::ScriptedMicrophonePermission>(
      platform::MicrophonePermission::Answer::DeniedForGood);
  auto* scripted = bridge.get();
  platform::MicrophonePermission::Set(std::move(bridge));
  ASSERT_NO_FATAL_FAILURE(Open(Constants::OFFLINE));
  // The microphone icons show only at a private table that has voice chat.
  table_->ShowMicIconsToAllProfiles(true);
  EXPECT_FALSE(table_->widgets().shell.places[1].micHolder->activeSelf());
  GamePlayScript::mTableType = Constants::PRIVATE_TABLE;
  table_->VoiceChatWasSetup = true;
  table_->ShowMicIconsToAllProfiles(true);
  EXPECT_TRUE(table_->widgets().shell.places[1].micHolder->activeSelf());

  ASSERT_TRUE(table_->VoicePermission);
  probe_.Clear();
  table_->VoicePermission->OnRecordAudioButtonPress();
  EXPECT_TRUE(table_->mIsShowingVoicePermDialog);
  // Alone at the table, the question waits a second.
  host_.RunFor(0.9);
  EXPECT_FALSE(DialogBox::showingDialog());
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 0.3));
  EXPECT_EQ(probe_.lastDialog()->title, ToUpperText(Game::GetLocTxt(LKeys::STR_VOICE_CHAT_HEADER)));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.Answer(DialogProbe::Reply::Confirm); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return !table_->VoiceChatWasSetup; }, 2));
  EXPECT_FALSE(table_->mIsShowingVoicePermDialog);
  EXPECT_EQ(scripted->requests(), 1);
  EXPECT_EQ(AppPreferences::Store().GetString("MicPermissionDenied"), "True");
  EXPECT_FALSE(table_->widgets().shell.places[1].micHolder->activeSelf());

  // The next check goes straight to the refusal: no question.
  probe_.Clear();
  table_->VoiceChatWasSetup = true;
  table_->VoicePermission->OnRecordAudioButtonPress();
  host_.RunFor(1.5);
  EXPECT_FALSE(probe_.lastDialog().has_value());
  EXPECT_FALSE(table_->VoiceChatWasSetup);

  // A desktop counts as granted: the check deletes the refusal and asks nothing.
  platform::MicrophonePermission::Set(nullptr);
  table_->VoicePermission->OnRecordAudioButtonPress();
  EXPECT_FALSE(AppPreferences::Store().HasKey("MicPermissionDenied"));
  host_.RunFor(1.5);
  EXPECT_FALSE(probe_.lastDialog().has_value());
}

// The bubbles and the add-friend buttons as drawn, in a wide and in a narrow window: each shows
// on the screen, over the felt, and the pictures are kept for review.
TEST_F(TableShell, BubblesAndAddFriendButtonsAreDrawnInWideAndNarrowWindows) {
  ASSERT_NO_FATAL_FAILURE(Open(Constants::OFFLINE));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
  for (int seat = 1; seat < TOTAL_PLAYERS; ++seat) {
    VarnelPlayer* player = table_->GetPlayerObject(seat);
    player->mIsAIPlayer = false;
    player->SetPlayFabID("ID" + std::to_string(seat));
  }
  GamePlayScript::mTableType = Constants::PRIVATE_TABLE;
  table_->EnableAddFriendButtonToAllProfiles(true);
  table_->onChatMessageReceived(table_->GetPlayerObject(1)->mPlayerID, "Well bid!");
  table_->onChatMessageReceived(table_->GetPlayerObject(2)->mPlayerID, ChatEmojiText(1));
  table_->onChatMessageReceived(table_->GetPlayerObject(0)->mPlayerID, "Thanks, partner!");
  table_->onChatMessageReceived(table_->GetPlayerObject(3)->mPlayerID, "Good luck!");
  const TableShellWidgets& shell = table_->widgets().shell;
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{800, 900}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    engine::Screen::SetSize(width, height);
    host_.RunFor(0.3);
    auto backend = std::make_unique<engine::OffscreenBackend>();
    engine::OffscreenBackend* offscreen = backend.get();
    engine::UIRenderer::SetBackend(std::move(backend));
    engine::UIRenderer::ForceRedraw();
    host_.Step();
    EXPECT_TRUE(offscreen->SavePng("table_shell_" + std::to_string(width) + "x" +
                                   std::to_string(height) + ".png"));
    const std::uint32_t felt = offscreen->PixelAt(5, 5);
    for (std::size_t place = 0; place < TOTAL_PLAYERS; ++place) {
      std::vector<GameObject*> parts = {shell.places[place].chatBubble.get()};
      if (place > 0) parts.push_back(shell.places[place].addFriendButton.get());
      for (GameObject* part : parts) {
        ASSERT_TRUE(part->activeInHierarchy()) << part->Path();
        const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(part));
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height)
            << part->Path() << " leaves the screen";
        EXPECT_NE(offscreen->PixelAt(r.x + r.width / 2, r.y + r.height / 2), felt) << part->Path();
      }
    }
    engine::UIRenderer::SetBackend(nullptr);
  }
  engine::Screen::SetSize(1920, 1080);
}

}  // namespace
}  // namespace varnel
