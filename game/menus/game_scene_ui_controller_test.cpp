// The game scene's HUD beside an offline table, on the virtual clock: the two countdowns with
// their texts and timing, pause and the back key, the quit flow from each screen, the notice
// banner's queue, the preset chat and the labels.
#include "game/menus/game_scene_ui_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/render_backend.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/menus/game_scene_hud.h"
#include "game/menus/ui_chat_panel.h"
#include "game/ui/chat_emoji.h"
#include "game/menus/ui_game_notification.h"
#include "game/menus/ui_game_over_panel.h"
#include "game/services/player_profile.h"
#include "game/table/game_play_script.h"
#include "game/table/table_test_launch.h"
#include "game/table/table_widgets.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/flash_clip_player.h"
#include "platform/localization_table.h"

namespace varnel {
namespace {

using engine::GameObject;
using engine::HeadlessHost;

// Each test begins with reset game state, preferences held in memory and English texts. The test
// calls Open itself, so it can set coins, game mode or time scale before the table and the HUD are
// built.
class GameSceneHud : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    PlayerProfile::ResetForTests();
    auto device = std::make_unique<engine::NullAudioDevice>();
    // The raw pointer is taken before the move, because Audio owns the device from the next line
    // on. Tests read the played clips through it.
    audio_ = device.get();
    engine::Audio::SetDevice(std::move(device));
    // A fatal failure in SetUp keeps the test body from running, which is wanted here since the
    // expected texts are looked up in this table.
    ASSERT_TRUE(platform::LocalizationTable::Shared().LoadFromFile(
        engine::Paths::AssetsDir() / platform::LocalizationTable::kDefaultFile));
    platform::LocalizationTable::Shared().SetLanguage("en");
    GameSkinData::Reset();
    ASSERT_EQ(GameSkinData::Init(std::nullopt), "");
    engine::SceneManager::Register(Game::GAMESCENEHUDNAME, BuildGameSceneHud);
    // The menu scene only counts its loads and notes the time of the latest, so a test can tell
    // both whether and when the return happened.
    engine::SceneManager::Register(Game::INTROSCENENAME, [this] {
      ++menuLoads_;
      menuLoadedAt_ = engine::Time::time();
      GameObject::Create("Menu");
    });
  }
  void TearDown() override {
    // Autopilot and time scale are static, so a test that changed them would otherwise pass them
    // on to the next one.
    GamePlayScript::mAutopilot = false;
    engine::Time::SetTimeScale(1);
    engine::Audio::SetDevice(nullptr);
    GameSkinData::Reset();
    PlayerProfile::ResetForTests();
    Game::ResetForTests();
  }

  // The table and the HUD beside it, as the menu opens them; the table's auction has begun.
  void Open(bool waitForAuction = true, bool autopilot = false) {
    table_ = testing::BootTable(host_, {.seed = 11, .autopilot = autopilot, .withHud = true});
    // The link is known only by its base type; the cast gets the full controller back, and null
    // means that no such HUD is installed.
    hud_ = dynamic_cast<GameSceneUIController*>(GameSceneHudLink::Get());
    ASSERT_NE(table_, nullptr);
    ASSERT_NE(hud_, nullptr);
    if (waitForAuction) {
      // A failed ASSERT leaves only Open, which is why the tests wrap the call in
      // ASSERT_NO_FATAL_FAILURE to stop as well.
      ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
    }
  }
  std::string ResultText() const { return TextOf(table_->widgets().resultCountdownText.get()); }
  std::string ScoreText() const { return TextOf(table_->widgets().scoreCountdownText.get()); }
  static std::string Loc(LKeys key) { return Game::GetLocTxt(key); }
  static std::string Hud(const std::string& path) { return "HUD/" + path; }
  // Until a tap's delayed click and the screen and window animations have run: the lock is
  // free for a frame between a close and the show that follows, so it must stay free a while.
  bool Settle() {
    host_.RunFor(0.25);
    int freeFrames = 0;
    const bool settled = host_.RunUntil(
        [&] {
          // One locked frame puts the count back to 0: free, free, locked gives 1, 2, 0. Only six
          // free frames in a row count as settled, and after 3 s without them the result is false.
          freeFrames = Game::tweeningUI ? 0 : freeFrames + 1;
          return freeFrames >= 6;
        },
        3);
    return settled;
  }
  void Confirm() {
    ASSERT_TRUE(host_.RunUntil([&] { return DialogBox::showingDialog(); }, 2));
    ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
    // Returns only once the dialog has closed, so the caller can look at what the answer set off.
    ASSERT_TRUE(host_.RunUntil([&] { return !DialogBox::showingDialog(); }, 2));
  }

  // Declared first and so destroyed last, after the probe and the Ref below.
  HeadlessHost host_;
  DialogProbe probe_;
  engine::NullAudioDevice* audio_ = nullptr;
  GamePlayScript* table_ = nullptr;
  // A Ref rather than a plain pointer like table_, so a test can ask whether the HUD is gone once
  // the menu has loaded.
  engine::Ref<GameSceneUIController> hud_;
  int menuLoads_ = 0;
  // Stays at -1 until the menu loads for the first time.
  double menuLoadedAt_ = -1;
};

// Samples a text every frame and keeps each change with its time.
std::vector<std::pair<double, std::string>> Changes(HeadlessHost& host, double seconds,
                                                    const std::function<std::string()>& text) {
  std::vector<std::pair<double, std::string>> seen;
  const double end = engine::Time::time() + seconds;
  while (engine::Time::time() < end) {
    const std::string now = text();
    // The first sample is kept whatever it is, so index 0 holds the text at the start. Two changes
    // within one frame would show only as the later one.
    if (seen.empty() || seen.back().second != now) seen.emplace_back(engine::Time::time(), now);
    host.Step();
  }
  return seen;
}

TEST_F(GameSceneHud, TheResultCountdownTicksEachSecondAndPressesThePlayButtonAtTenSeconds) {
  ASSERT_NO_FATAL_FAILURE(Open());
  table_->ShowResultScreenDialog(true, false, 10, false);
  ASSERT_TRUE(host_.RunUntil([&] { return hud_->mIsResultSceneCountDownTicking; }, 2));
  // The panel starts the countdown some time after the call, so the times are measured from the
  // first frame that sees it ticking.
  const double start = engine::Time::time();
  EXPECT_EQ(ResultText(), Loc(LKeys::STR_RESULT_NXT_ROUND_TXT) + "10 " + Loc(LKeys::SECONDS));
  // Half a second more than the ten steps need, so the final text is sampled too.
  auto seen = Changes(host_, 10.5, [&] { return ResultText(); });
  std::vector<std::string> expected;
  // Eleven texts in all: nine from 10 down to 2 with the plural, one for 1 with the singular, and
  // the start text.
  for (int n = 10; n >= 2; --n)
    expected.push_back(Loc(LKeys::STR_RESULT_NXT_ROUND_TXT) + std::to_string(n) + " " +
                       Loc(LKeys::SECONDS));
  expected.push_back(Loc(LKeys::STR_RESULT_NXT_ROUND_TXT) + "1 " + Loc(LKeys::SECOND));
  expected.push_back(Loc(LKeys::STR_RESULT_NXT_ROUND_STARTS));
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].second, expected[i]);
    // Index and time run together: index 3 is the text for 7 and is due 3 s after the start, to
    // within 1/64 s.
    EXPECT_NEAR(seen[i].first - start, static_cast<double>(i), 1.0 / 64 + 1e-9) << seen[i].second;
  }
  // The play action ran with the last step, exactly ten seconds in: the panel is on its way out.
  EXPECT_NEAR(seen.back().first - start, 10.0, 1.0 / 64 + 1e-9);
  EXPECT_FALSE(hud_->mIsResultSceneCountDownTicking);
  EXPECT_FALSE(IsInteractable(table_->widgets().resultNextButton.get()));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
}

TEST_F(GameSceneHud, ADoubleStartAStopAndARestartRunOneChainAtOneStepASecond) {
  ASSERT_NO_FATAL_FAILURE(Open());
  hud_->StartResultSceneCountDownTimer(10);
  hud_->StartResultSceneCountDownTimer(10);  // ignored while it ticks
  // Just past the third step, so 10 - 3 = 7. Two chains running side by side would have taken off
  // six and left 4.
  host_.RunFor(3.01);
  EXPECT_EQ(hud_->mResultSceneCountDown, 7);
  hud_->StopResultSceneCountDownTimer();
  hud_->StartResultSceneCountDownTimer(10);  // within the same second
  // Two steps leave 8. The first chain's next step was due 0.99 s after the restart, so had it
  // lived on, the count would now be 6.
  host_.RunFor(2.01);
  EXPECT_EQ(hud_->mResultSceneCountDown, 8);
  hud_->StopResultSceneCountDownTimer();
  host_.RunFor(3);
  EXPECT_EQ(hud_->mResultSceneCountDown, 8);
  // The next-match countdown has no ticking flag: a start restarts it from the new value.
  hud_->StartFinalScoreSceneCountDownTimer(10);
  host_.RunFor(2.01);
  hud_->StartFinalScoreSceneCountDownTimer(5);
  // One step takes 5 to 4. The first start's step, due 0.99 s after the restart, would have made
  // it 3 had it not been replaced.
  host_.RunFor(1.01);
  EXPECT_EQ(hud_->mFinalScoreSceneCountDown, 4);
  hud_->StopAllCountdownTimers();
  host_.RunFor(2);
  EXPECT_EQ(hud_->mFinalScoreSceneCountDown, 4);
  // Resuming sets the count and starts nothing.
  hud_->ResumeResultSceneCountDownTimer(-3);
  EXPECT_EQ(hud_->mResultSceneCountDown, 0);
  // Long enough for one step, which would have turned the 0 into -1.
  host_.RunFor(1.5);
  EXPECT_EQ(hud_->mResultSceneCountDown, 0);
}

TEST_F(GameSceneHud, TheNextMatchCountdownFromOneStartsTheNewGameOneSecondLater) {
  ASSERT_NO_FATAL_FAILURE(Open());
  table_->mOurTeamScore = {310};
  table_->mAITeamScore = {120};
  table_->ShowScoreScreenDialog(true, false, 10);
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mScorePanelReady; }, 2));
  // Replaces whatever count the panel shows. From 1 the very first step reaches 0, which is the
  // shortest countdown that still starts a game.
  hud_->StartFinalScoreSceneCountDownTimer(1);
  EXPECT_EQ(ScoreText(), Loc(LKeys::STR_FINALSCORE_NXT_MATCH) + "1 " + Loc(LKeys::SECONDS));
  // 0.98 s is just short of the step and 0.98 + 0.04 = 1.02 s just past it, so the change is
  // pinned to the one-second mark.
  host_.RunFor(0.98);
  EXPECT_TRUE(table_->mIsShowingScoreScene);
  host_.RunFor(0.04);
  EXPECT_EQ(ScoreText(), Loc(LKeys::STR_FINALSCORE_NXT_MATCH_START));
  EXPECT_FALSE(IsInteractable(table_->widgets().scorePlayButton.get()));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
}

TEST_F(GameSceneHud, ANewGameFromTheCountdownClosesTheOpenQuestionAsCancelled) {
  ASSERT_NO_FATAL_FAILURE(Open());
  table_->mOurTeamScore = {310};
  table_->mAITeamScore = {120};
  table_->ShowScoreScreenDialog(true, false, 10);
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mScorePanelReady; }, 2));
  // Opens the question about going home and leaves it unanswered while the countdown runs on.
  table_->OnScoreDialogHomeButtonClickConfirmation();
  // Twelve seconds cover the whole ten-second countdown with some room.
  ASSERT_TRUE(host_.RunUntil([&] { return !table_->mIsShowingScoreScene; }, 12));
  ASSERT_FALSE(probe_.answers().empty());
  // The pair reads as not confirmed and cancelled. The menu count below shows that the forced
  // close was not taken for a yes.
  EXPECT_EQ(probe_.answers().back(), std::make_pair(false, true));
  EXPECT_EQ(menuLoads_, 0);
}

TEST_F(GameSceneHud, BackFromTheBackgroundTheResultPanelClosesOnlyWhenTimeIsIgnoredOrNearlyUp) {
  ASSERT_NO_FATAL_FAILURE(Open());
  table_->ShowResultScreenDialog(true, false, 10, false);
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mResultPanelReady; }, 2));
  host_.RunFor(1.1);  // the countdown is running, far from its end
  // With false the time left decides, and there is plenty, so the panel stays. The later call with
  // true closes it whatever the count.
  table_->HideAllResultDisplayScenes(false);
  EXPECT_TRUE(table_->mIsShowingResultScene);
  table_->StopAllTimers();
  // The table's StopAllTimers has to reach the HUD's countdown as well: left running, it would
  // lose at least two in the 2.1 s that follow.
  const int left = hud_->mResultSceneCountDown;
  host_.RunFor(2.1);
  EXPECT_EQ(hud_->mResultSceneCountDown, left);  // stopped
  table_->HideAllResultDisplayScenes(true);
  EXPECT_FALSE(table_->mIsShowingResultScene);
  // The flag falls at once, while the panel object may stay active a little longer until it has
  // moved out.
  ASSERT_TRUE(host_.RunUntil([&] { return !table_->widgets().resultPanel->activeSelf(); }, 2));
}

TEST_F(GameSceneHud, TheBackKeyPausesAndResumesAndWithADialogUpOnlyClosesIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Settle());
  host_.PressBack();
  // Each press waits for the animations of the last one, because TogglePauseScreen does not flip
  // the flag while a screen is moving.
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(hud_->gamePaused());
  EXPECT_EQ(Game::uiScreen(), UIScreens::PauseScreen);
  host_.PressBack();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(hud_->gamePaused());
  EXPECT_EQ(Game::uiScreen(), UIScreens::GameplayScreen);
  // The pause button and the resume button, tapped as a player would.
  ASSERT_TRUE(host_.Tap(Hud("GameplayScreen/PauseButton")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Game::uiScreen(), UIScreens::PauseScreen);
  ASSERT_TRUE(host_.Tap(Hud("PauseScreen/Panel/RulesButton")));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(hud_->IsAnyWindowOpen());
  host_.PressBack();  // a window open: it closes, the game stays paused
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(hud_->IsAnyWindowOpen());
  EXPECT_TRUE(hud_->gamePaused());
  ASSERT_TRUE(host_.Tap(Hud("PauseScreen/Panel/ResumeButton")));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(hud_->gamePaused());
  // The question is opened from the unpaused game, so a back key that also reached the pause
  // toggle would show up as gamePaused.
  hud_->QuitGame();
  ASSERT_TRUE(host_.RunUntil([&] { return DialogBox::showingDialog(); }, 2));
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !DialogBox::showingDialog(); }, 2));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(hud_->gamePaused());  // the back key only closed the question
  EXPECT_FALSE(hud_->mQuitPressed);
  // Longer than the 2 s a confirmed quit from this screen takes, so a quit begun by mistake would
  // have loaded the menu by now.
  host_.RunFor(3);
  EXPECT_EQ(menuLoads_, 0);
}

TEST_F(GameSceneHud, TheMusicAndEffectsRowsOfThePauseScreenSwitchAndShowTheirMarks) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Settle());
  hud_->TogglePauseScreen();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(hud_->_toggleMusicTickMark->activeSelf());
  ASSERT_TRUE(host_.Tap(Hud("PauseScreen/Panel/MusicButton")));
  ASSERT_TRUE(Settle());
  // Preference and mark are checked apart: the first shows that the switch took effect, the second
  // that UpdateTickMarks ran after it.
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
  EXPECT_FALSE(hud_->_toggleMusicTickMark->activeSelf());
  ASSERT_TRUE(host_.Tap(Hud("PauseScreen/Panel/SFXButton")));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(PlayerPreference::isSFXEnabled());
  EXPECT_FALSE(hud_->_toggleSFXTickMark->activeSelf());
}

struct QuitCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  UIScreens screen;
  double menuAfter;  // seconds from the confirmation to the menu's load
};

class GameSceneHudQuit : public GameSceneHud, public ::testing::WithParamInterface<QuitCase> {};

// Runs the whole path from the question to the menu for each starting screen, and checks that the
// HUD is gone with its scene.
TEST_P(GameSceneHudQuit, AConfirmedQuitLoadsTheMenuOnceAtItsTime) {
  const QuitCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Settle());
  if (c.screen == UIScreens::PauseScreen) hud_->TogglePauseScreen();
  // Shown directly, without a final score under it. gameOverOverScore_ therefore stays false and
  // Update does not close the screen again.
  if (c.screen == UIScreens::GameOverScreen) hud_->ShowScreen(UIScreens::GameOverScreen);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Game::uiScreen(), c.screen);
  hud_->QuitGame();
  ASSERT_NO_FATAL_FAILURE(Confirm());
  // From the game-over screen mQuitPressed is already cleared again when this looks, so the
  // loading screen counts as a sign too.
  ASSERT_TRUE(
      host_.RunUntil([&] { return hud_->mQuitPressed || DialogBox::showingLoadingScreen(); }, 2));
  const double confirmed = engine::Time::time();
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  // Stopping the countdowns does not stop the return.
  hud_->StopAllCountdownTimers();
  ASSERT_TRUE(host_.RunUntil([&] { return menuLoads_ > 0; }, 5));
  EXPECT_NEAR(menuLoadedAt_ - confirmed, c.menuAfter, 2.0 / 64 + 1e-9);
  // Two more seconds would bring out a second load scheduled along the way.
  host_.RunFor(2);
  EXPECT_EQ(menuLoads_, 1);
  EXPECT_FALSE(hud_);  // the HUD went with the game scene
  EXPECT_EQ(GameSceneHudLink::Get(), nullptr);
}

// The 2 s are one second in DoQuit and one in ContinueToMainMenu. The game-over screen goes
// straight to the latter, hence 1 s.
INSTANTIATE_TEST_SUITE_P(FromEachScreen, GameSceneHudQuit,
                         ::testing::Values(QuitCase{"Gameplay", UIScreens::GameplayScreen, 2.0},
                                           QuitCase{"Pause", UIScreens::PauseScreen, 2.0},
                                           QuitCase{"GameOver", UIScreens::GameOverScreen, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSceneHud, TheReturnToTheMenuRunsOncePerHud) {
  ASSERT_NO_FATAL_FAILURE(Open());
  hud_->ContinueToMainMenu();
  // Meets the flag set by the first call and returns before it can schedule another load.
  hud_->ContinueToMainMenu();
  EXPECT_TRUE(hud_->didGoBackToMainMenu());
  ASSERT_TRUE(host_.RunUntil([&] { return menuLoads_ > 0; }, 3));
  host_.RunFor(2);
  EXPECT_EQ(menuLoads_, 1);
}

TEST_F(GameSceneHud, ThreeQuickNoticesShowOneAfterTheOtherWithASoundEach) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  GameObject* banner = HeadlessHost::Find(Hud("Notice/Banner"));
  ASSERT_NE(banner, nullptr);
  auto* status = HeadlessHost::Find(Hud("Notice/Banner/Status"))->GetComponent<engine::Label>();
  // The banner waits out of sight at y 200 and is fully down at 0, the value the loop below looks
  // for.
  const float hidden = engine::RectOf(banner)->anchoredPosition().y;
  EXPECT_FLOAT_EQ(hidden, 200);
  const std::size_t soundsBefore = audio_->records().size();
  const double start = engine::Time::time();
  // Two notices arrive in the same frame and a third one frame later, so the queue has to hold
  // both those raised together and one that comes while another is under way.
  Game::onGameNotificationEvent.Raise("one");
  Game::onGameNotificationEvent.Raise("two");
  host_.Step();
  Game::onGameNotificationEvent.Raise("three");
  // Each notice: 0.2 s, a 0.5-s slide in, 3 s shown, 0.2 s, a 0.5-s slide out, 1 s to the next.
  const double each = 0.2 + 0.5 + 3.0 + 0.2 + 0.5 + 1.0;
  std::vector<std::pair<double, std::string>> seen;
  bool downOnce = false;
  // Three notices take 3 * 5.4 = 16.2 s. The extra half second lets the test see the banner back
  // at its hidden place.
  while (engine::Time::time() < start + 3 * each + 0.5) {
    const std::string text = status->text();
    if (seen.empty() || seen.back().second != text) seen.emplace_back(engine::Time::time(), text);
    // The banner is fully down from 0.7 s to 3.7 s, so this window keeps 0.1 s clear of the slides
    // at both ends.
    if (engine::Time::time() > start + 0.8 && engine::Time::time() < start + 3.6)
      downOnce = downOnce || engine::RectOf(banner)->anchoredPosition().y == 0;
    host_.Step();
  }
  EXPECT_TRUE(downOnce);
  std::vector<std::string> texts;
  for (auto& [at, text] : seen)
    if (!text.empty()) texts.push_back(text);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
  // Empty texts are recorded in seen as well, so exactly three entries mean that the label was not
  // blanked between notices.
  ASSERT_EQ(seen.size(), 3u);
  // One notice takes 5.4 s from start to start, so the second text is due at 5.4 s and the third
  // at 10.8 s.
  EXPECT_NEAR(seen[1].first - start, each, 2.0 / 64);
  EXPECT_NEAR(seen[2].first - start, 2 * each, 2.0 / 64);
  EXPECT_FLOAT_EQ(engine::RectOf(banner)->anchoredPosition().y, hidden);
  std::size_t taps = 0;
  // Only clips played since the notices began are looked at, and only those named ButtonTap, so
  // the table's other sounds do not upset the count.
  for (std::size_t i = soundsBefore; i < audio_->records().size(); ++i)
    if (audio_->records()[i].clip.find("ButtonTap") != std::string::npos) ++taps;
  EXPECT_EQ(taps, 3u);
}

TEST_F(GameSceneHud, ChatSendsExactlyAPresetPhraseOrTheEmojiTagAndSaysSo) {
  // Set before the button is asked for, since ShowChatButton keeps it hidden at an offline table.
  Game::SetGameMode(PlayModes::OnlineRandom);
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<std::string> sent;
  UIChatPreset::onButtonClick.Subscribe([&](const std::string& text) { sent.push_back(text); });
  hud_->ShowChatButton(true);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(host_.Tap(Hud("GameplayScreen/ChatButton")));
  ASSERT_TRUE(Settle());
  GameObject* phrases = HeadlessHost::Find(Hud("ChatWindow/Panel/Body/Phrases"));
  ASSERT_NE(phrases, nullptr);
  const auto& presets = GameSkinData::gameSkin()->currentGameData().chatPresets();
  // One child for each preset and in the same order, so the phrase at index 2 can be compared with
  // presets[2] and then tapped.
  ASSERT_EQ(phrases->childCount(), presets.size());
  EXPECT_EQ(phrases->GetChild(2)->GetComponent<UIChatPreset>()->chatPreset, presets[2]);
  ASSERT_TRUE(engine::EventSystem::Tap(phrases->GetChild(2)));
  ASSERT_TRUE(Settle());
  // The single tap has to do three things: send the phrase, close the window and show the toast.
  EXPECT_FALSE(hud_->IsAnyWindowOpen());
  EXPECT_EQ(DialogBox::currentToast(), Loc(LKeys::MSGSNT));
  hud_->ShowChatWindow();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(host_.Tap(Hud("ChatWindow/Panel/Body/Emoji/Emoji5")));
  ASSERT_TRUE(Settle());
  // The emoji goes out as a tag and not as a picture. The next line checks that ChatEmojiText
  // builds the very same text for number 5.
  EXPECT_EQ(sent, (std::vector<std::string>{presets[2], "<size=100><sprite=5>"}));
  EXPECT_EQ(ChatEmojiText(5), sent.back());
  // The event is static and the handler refers to the local vector, so the subscription must not
  // outlast this test.
  UIChatPreset::onButtonClick.Clear();
}

TEST_F(GameSceneHud, TheChatButtonStaysHiddenAtAnOfflineTable) {
  Game::SetGameMode(PlayModes::Offline);
  ASSERT_NO_FATAL_FAILURE(Open());
  hud_->ShowChatButton(true);
  EXPECT_FALSE(hud_->_chatButton->activeSelf());
  Game::SetGameMode(PlayModes::OnlinePrivate);
  // The change of mode alone does not touch the button; the call has to be repeated for the new
  // mode to count.
  hud_->ShowChatButton(true);
  EXPECT_TRUE(hud_->_chatButton->activeSelf());
  hud_->ShowChatButton(false);
  EXPECT_FALSE(hud_->_chatButton->activeSelf());
}

TEST_F(GameSceneHud, ThePotReadsZeroAtANewGameAndCountsUpToTheStakesAtTheFirstDeal) {
  // Has to come before Open, because InitApp writes the starting balance to the label.
  PlayerPreference::coins(5000);
  // Does not wait for the auction, so the labels can be read before the stakes are taken.
  ASSERT_NO_FATAL_FAILURE(Open(false));
  EXPECT_EQ(hud_->_gamePlayBetCoinsLabel->text(), "0");
  EXPECT_EQ(hud_->_gamePlayScreenCoinsLabel->text(), "5,000");
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 5));
  // The count begins 0.1 s late and runs for 1 s, so it is over after 1.1 s. Four stakes of 500
  // make the pot of 2,000, and 5,000 - 500 leaves 4,500.
  host_.RunFor(1.2);
  // Our 500 and the computer seats' 500 each; the coins count down by our stake.
  EXPECT_EQ(hud_->_gamePlayBetCoinsLabel->text(), "2,000");
  EXPECT_EQ(hud_->_gamePlayScreenCoinsLabel->text(), "4,500");
}

TEST_F(GameSceneHud, TheGameOverPanelPlaysItsClipOnceThenLoopsAndCountsNothing) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  GameObject* panel = HeadlessHost::Find(Hud("GameOverScreen/Panel"));
  ASSERT_NE(panel, nullptr);
  auto* over = panel->GetComponent<UIGameOverPanel>();
  ASSERT_NE(over, nullptr);
  EXPECT_FALSE(over->winAnimationScreen->activeSelf());
  EXPECT_FALSE(over->looseAnimationScreen->activeSelf());
  // Noted so the end of the test can show that Init, called for a win and for a loss, changes only
  // what is displayed.
  const int won = PlayerProfile::gamesWon();
  ASSERT_TRUE(Settle());
  hud_->ShowScreen(UIScreens::GameOverScreen);
  ASSERT_TRUE(Settle());
  over->Init(true);
  EXPECT_TRUE(over->winAnimationScreen->activeSelf());
  EXPECT_FALSE(over->looseAnimationScreen->activeSelf());
  EXPECT_EQ(over->winAnimation->sequence(), "win_once");
  // Outlasts the clip that plays once, so the looping sequence must have taken over.
  host_.RunFor(1.5);
  EXPECT_EQ(over->winAnimation->sequence(), "win_after_once_loop");
  EXPECT_TRUE(over->winAnimation->isPlaying());
  // The same panel is used again for the other outcome, so Init has to work on a panel that is
  // already playing.
  over->Init(false);
  EXPECT_TRUE(over->looseAnimationScreen->activeSelf());
  EXPECT_EQ(over->loseAnimation->sequence(), "lost_once");
  host_.RunFor(1.5);
  EXPECT_EQ(over->loseAnimation->sequence(), "lost_loop");
  EXPECT_EQ(PlayerProfile::gamesWon(), won);
}

TEST_F(GameSceneHud, AWholeAutopilotGameEndsOnTheGameOverScreenWithItsWordsAndGoesOnPastIt) {
  // Coins enough for the next game's stake, whatever the first one cost.
  PlayerPreference::coins(10000);
  // Speeds up a whole game; TearDown sets the scale back to 1.
  engine::Time::SetTimeScale(8);
  ASSERT_NO_FATAL_FAILURE(Open(false, true));
  GameObject* panel = HeadlessHost::Find(Hud("GameOverScreen/Panel"));
  ASSERT_NE(panel, nullptr);
  auto* over = panel->GetComponent<UIGameOverPanel>();
  // Not before the final score's panel has come and paid the game.
  bool shownEarly = false;
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        const bool up = Game::uiScreen() == UIScreens::GameOverScreen;
        // Looked at in each polled frame, so a screen that came before the score panel was ready
        // is caught even if the panel became ready later.
        if (up && !table_->mScorePanelReady) shownEarly = true;
        return up;
      },
      3600));
  EXPECT_FALSE(shownEarly);
  EXPECT_TRUE(table_->mIsShowingScoreScene);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), 1);
  // The test does not fix who wins. It reads the result from the profile and lets the texts and
  // clips below follow it: a loss expects an empty coins text.
  const bool won = PlayerProfile::gamesWon() == 1;
  EXPECT_EQ(TextOf(panel->Find("Outcome")),
            platform::LocalizationTable::Shared().Lookup(won ? "GAMEOVER_WON" : "GAMEOVER_LOST"));
  EXPECT_EQ(TextOf(panel->Find("Coins")),
            won ? Loc(LKeys::YOUGOT) + " 1,000 " + Loc(LKeys::COINS) : std::string());
  EXPECT_EQ(over->winAnimationScreen->activeSelf(), won);
  EXPECT_EQ(over->looseAnimationScreen->activeSelf(), !won);
  // The screen tells the wait for the next game as the panel under it does.
  EXPECT_EQ(TextOf(panel->Find("Countdown")), ScoreText());
  EXPECT_NE(ScoreText().find(Loc(LKeys::STR_FINALSCORE_NXT_MATCH)), std::string::npos);
  // The autopilot goes on past it as a player would, and the next game is dealt.
  ASSERT_TRUE(host_.RunUntil([&] { return Game::uiScreen() == UIScreens::GameplayScreen; }, 5));
  ASSERT_TRUE(host_.RunUntil([&] { return table_->mGameState == eGameBiddingState; }, 30));
  // The second game counts as played within 5 s of its auction, without being played to its end.
  EXPECT_TRUE(host_.RunUntil([&] { return PlayerProfile::gamesPlayed() == 2; }, 5));
  EXPECT_EQ(Game::uiScreen(), UIScreens::GameplayScreen);
}

TEST_F(GameSceneHud, TheGameOverScreenGoesWhenTheNextGameStartsUnderIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Settle());
  // The rounds add up to 150 + 170 = 320 against 120 + 60 = 180, so the words must be those of a
  // win.
  table_->mOurTeamScore = {150, 170};
  table_->mAITeamScore = {120, 60};
  table_->ShowScoreScreenDialog(true, false, 10);
  ASSERT_TRUE(host_.RunUntil([&] { return Game::uiScreen() == UIScreens::GameOverScreen; }, 4));
  GameObject* panel = HeadlessHost::Find(Hud("GameOverScreen/Panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(TextOf(panel->Find("Outcome")),
            platform::LocalizationTable::Shared().Lookup("GAMEOVER_WON"));
  // Nobody taps: the countdown runs out, the new game starts and the screen gives way to it.
  ASSERT_TRUE(host_.RunUntil([&] { return !table_->mIsShowingScoreScene; }, 12));
  ASSERT_TRUE(host_.RunUntil([&] { return Game::uiScreen() == UIScreens::GameplayScreen; }, 2));
  // Null means that the screen is down and that no show is still pending, since either would make
  // the button available.
  EXPECT_EQ(hud_->GameOverContinueButton(), nullptr);
  // A tied final score decides nothing and shows no game-over screen.
  table_->mOurTeamScore = {150, 160};
  table_->mAITeamScore = {200, 110};
  table_->ShowScoreScreenDialog(true, false, 10);
  // Leaves time for the 1.25 s delay to run out, so a screen that had been scheduled would show.
  host_.RunFor(3);
  EXPECT_EQ(Game::uiScreen(), UIScreens::GameplayScreen);
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

// The HUD drawn offscreen over a dealt table, in a wide and a narrow window: the gameplay
// labels, the pause screen, the chat window and a notice (hud_<width>_<step>.png in the test's
// working folder, for looking at).
class GameSceneHudPictures : public GameSceneHud,
                             public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // The backend and the window size are static, so they are put back before the next test, ahead
  // of the base fixture's own cleanup.
  void TearDown() override {
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    GameSceneHud::TearDown();
  }
  void Save(const std::string& step) {
    auto backend = std::make_unique<engine::OffscreenBackend>();
    // The renderer owns the backend after the move, so this pointer may be used only until
    // SetBackend(nullptr) below.
    engine::OffscreenBackend* offscreen = backend.get();
    engine::UIRenderer::SetBackend(std::move(backend));
    // Asks for a full redraw before the frame is stepped, so the picture also holds parts that
    // have not changed lately.
    engine::UIRenderer::ForceRedraw();
    host_.Step();
    // The width keeps the two window sizes apart, as in hud_1280_2_pause.png and
    // hud_720_2_pause.png.
    const std::string name = "hud_" + std::to_string(GetParam().first) + "_" + step + ".png";
    EXPECT_TRUE(offscreen->SavePng(name)) << name;
    engine::UIRenderer::SetBackend(nullptr);
  }
};

TEST_P(GameSceneHudPictures, GameplayPauseChatAndNotice) {
  // Set before the table and the HUD are built, so both are laid out for this window from the
  // start.
  engine::Screen::SetSize(GetParam().first, GetParam().second);
  Game::SetGameMode(PlayModes::OnlineRandom);
  ASSERT_NO_FATAL_FAILURE(Open());
  hud_->ShowChatButton(true);
  hud_->OnPhotonPingBroadcast(48);
  ASSERT_TRUE(Settle());
  // The coins and pot counts take 1.1 s, so the picture shows their final numbers.
  host_.RunFor(1.5);
  Save("1_gameplay");
  hud_->TogglePauseScreen();
  ASSERT_TRUE(Settle());
  Save("2_pause");
  hud_->TogglePauseScreen();
  ASSERT_TRUE(Settle());
  hud_->ShowChatWindow();
  ASSERT_TRUE(Settle());
  Save("3_chat");
  hud_->CloseChatWindow();
  ASSERT_TRUE(Settle());
  Game::onGameNotificationEvent.Raise("Greta has left the table");
  // The notice is fully down from 0.7 s to 3.7 s after it is raised, so one second in it is caught
  // at rest.
  host_.RunFor(1.0);
  Save("4_notice");
}

// Only the width names the case, so each size added here needs a width of its own.
INSTANTIATE_TEST_SUITE_P(Sizes, GameSceneHudPictures,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(720, 1280)),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
}  // namespace varnel
