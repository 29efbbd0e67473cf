#pragma once
// A headless menu scene for tests: the shipped skins (either one current), texts and an in-memory
// preference store, with helpers that tap, type and wait the way a player would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/app/headless_host.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/render_backend.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/game_skin_data.h"
#include "game/core/ui_boot_scene.h"
#include "game/menus/intro_scene.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_settings.h"
#include "game/services/cloud_clock_builder.h"
#include "game/services/house_ad_layer.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/text_case.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_window.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"
#include "platform/web_time.h"

namespace varnel::testing {

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    ResetMenuForTests();
    AppPreferences::UseMemoryStore();
    ASSERT_NO_FATAL_FAILURE(UseSkin(0));  // the offline skin unless a test picks the online one
    ASSERT_TRUE(platform::LocalizationTable::Shared().LoadFromFile(
        engine::Paths::AssetsDir() / platform::LocalizationTable::kDefaultFile));
    platform::LocalizationTable::Shared().SetLanguage("en");
    auto bridge = std::make_unique<platform::RecordingNativeBridge>();
    bridge_ = bridge.get();
    platform::NativeBridge::Set(std::move(bridge));
    GamePlayScript::mTableType = Constants::FAKE_MULTIPLAYER;  // the menu must set it
    GamePlayScript::mIsInvitedToGame = false;
    GamePlayScript::mJoinRoomCode.clear();
    PlayerProfile::ResetForTests();
    PlayFabManager::ResetForTests();
    PlayFabManager::deviceUniqueIdentifier = [] { return std::string("menu-test-device"); };
    auto backend = std::make_unique<platform::InProcessBackend>();
    backend_ = backend.get();
    ASSERT_TRUE(backend_->store().PutTitle({"varnel-title", 1000}, {}, {}).ok());
    PlayFabManager::UseClient(std::move(backend));
    // The web time answers only in tests that call UseWebTime, so the daily rewards stay
    // closed elsewhere; the steady clock follows the virtual clock.
    CloudClockBuilder::ResetForTests();
    auto web = std::make_unique<platform::InProcessWebTime>();
    web_ = web.get();
    platform::WebTimeClient::Set(std::move(web));
    platform::SteadyClock::SetSource([] { return engine::Time::unscaledTime(); });
    RegisterScenes();
    RegisterTableScenes();
    RegisterMenuScenes();
  }
  void TearDown() override {
    platform::SteadyClock::SetSource(nullptr);
    platform::WebTimeClient::Reset();
    CloudClockBuilder::ResetForTests();
    platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
    AdsManager::ResetForTests();
    AdsSettings::ResetForTests();
    HouseAdLayer::autopilot = false;
    PlayFabManager::ResetForTests();
    PlayerProfile::ResetForTests();
    UILinks::Reset();
    IntroScreenUIController::IsSavedGameDataProgressExists = [] { return false; };
    platform::LocalizationTable::Shared().SetLanguage("en");
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  void UseSkin(int index) {
    std::string error;
    auto skins = GameSkins::Load(engine::Paths::AssetsDir() / GameSkinData::kSkinsFile, &error);
    ASSERT_TRUE(skins) << error;
    skins->_skinIndex = index;
    GameSkinData::Reset();
    ASSERT_EQ(GameSkinData::Init(*skins), "");
  }

  void Boot() {
    host_.Boot(Game::INTROSCENENAME);
    host_.Step();
  }
  void BootToMainMenu() {
    Boot();
    ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 4));
    Settle();
  }

  // The online skin with a network and a saved guest login: the app logs in behind the splash.
  void BootOnlineWithSavedLogin() {
    UseSkin(1);
    platform::DeviceFacts::SetReachabilityOverride(true);
    PlayerPreference::isLoggedIn(true);
    PlayerPreference::loginType(LoginType::Guest);
    BootToMainMenu();
    ASSERT_TRUE(PlayFabManager::loggedInToCurrentSession());
  }

  // The web time answers from the virtual clock, starting at webStart_.
  void UseWebTime() {
    web_->nowMs = [this] {
      return webStart_ + static_cast<std::int64_t>(engine::Time::unscaledTime() * 1000.0);
    };
  }

  // The daily rewards open after each showing of the main menu of a logged-in run: the
  // player closes them.
  void CloseDailyRewards() {
    ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::DailyRewardsWindow); }, 3));
    Settle();
    ASSERT_TRUE(Tap("Windows/DailyRewardsWindow/Panel/CloseButtonAnchor/CloseButton"));
    ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::DailyRewardsWindow); }, 2));
    Settle();
  }

  IntroScreenUIController* menu() const {
    return GameManager::instance ? GameManager::instance->introScreenUIController.get() : nullptr;
  }
  bool WindowOpen(UIWindows id) const {
    UIWindow* w = menu() ? menu()->GetWindow(id) : nullptr;
    return w && w->IsActive();
  }
  bool IsAnyWindowOpen() const { return menu() && menu()->IsAnyWindowOpen(); }
  // Until no screen or window animation runs, and a few frames more.
  void Settle() {
    host_.RunUntil([] { return !Game::tweeningUI; }, 3);
    host_.RunFor(0.3);
  }
  static std::string Path(const std::string& path) { return "MenuCanvas/" + path; }
  bool Tap(const std::string& path) { return host_.Tap(Path(path)); }
  bool Active(const std::string& path) const {
    engine::GameObject* o = engine::HeadlessHost::Find(Path(path));
    return o && o->activeInHierarchy();
  }
  std::string LabelText(const std::string& path) const {
    engine::GameObject* o = engine::HeadlessHost::Find(Path(path));
    auto* label = o ? o->GetComponentInChildren<engine::Label>(true) : nullptr;
    return label ? label->text() : "<none>";
  }
  // Taps the field (which focuses it) and types, as the keyboard would.
  void TypeInto(const std::string& path, const std::string& text) {
    ASSERT_TRUE(Tap(path));
    host_.Step();
    engine::GameObject* o = engine::HeadlessHost::Find(Path(path));
    ASSERT_TRUE(o);
    auto* field = o->GetComponent<engine::InputField>();
    ASSERT_TRUE(field && field->isFocused());
    field->Type(text);
    host_.Step();
  }
  bool RunUntilDialog(double timeout = 2) {
    const std::size_t before = dialogsSeen_;
    const bool ok = host_.RunUntil(
        [&] {
          return probe_.shown(DialogKind::Message).size() +
                     probe_.shown(DialogKind::Question).size() >
                 before;
        },
        timeout);
    dialogsSeen_ =
        probe_.shown(DialogKind::Message).size() + probe_.shown(DialogKind::Question).size();
    return ok;
  }
  void AnswerAndSettle(DialogProbe::Reply reply) {
    Settle();
    ASSERT_TRUE(probe_.Answer(reply));
    host_.RunUntil([] { return !DialogBox::showingDialog(); }, 2);
    Settle();
  }
  static bool SceneLoaded(const char* name) {
    return engine::SceneManager::GetSceneByName(name) != nullptr;
  }
  static std::string TitleCase(LKeys key) { return ToUpperText(Game::GetLocTxt(key)); }
  // Draws one frame offscreen into the PNG file; the rest of the run draws nothing, which keeps
  // it fast. The picture's width, or 0 when it could not be written.
  int SaveScreen(const std::string& file) {
    auto backend = std::make_unique<engine::OffscreenBackend>();
    engine::OffscreenBackend* offscreen = backend.get();
    engine::UIRenderer::SetBackend(std::move(backend));
    engine::UIRenderer::ForceRedraw();
    host_.Step();
    const int width = offscreen->SavePng(file) ? offscreen->width() : 0;
    engine::UIRenderer::SetBackend(nullptr);
    return width;
  }
  // NAME_1280x720.png and NAME_narrow.png (720x1000) of the frame now; the screen is 1920x1080
  // again afterwards.
  void SaveScreensWideAndNarrow(const std::string& name) {
    for (auto [suffix, w, h] : {std::tuple{"1280x720", 1280, 720}, {"narrow", 720, 1000}}) {
      engine::Screen::SetSize(w, h);
      EXPECT_EQ(SaveScreen(name + "_" + suffix + ".png"), w);
    }
    engine::Screen::SetSize(1920, 1080);
    host_.Step();
  }

  engine::HeadlessHost host_;
  DialogProbe probe_;
  platform::RecordingNativeBridge* bridge_ = nullptr;
  platform::InProcessBackend* backend_ = nullptr;
  platform::InProcessWebTime* web_ = nullptr;
  std::int64_t webStart_ = 1736147289000;  // 2025-01-06T07:08:09Z
  std::size_t dialogsSeen_ = 0;
};

}  // namespace varnel::testing
