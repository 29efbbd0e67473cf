/*
 * Drives the redirect component in a booted headless scene and checks the dialog, the static flag
 * and the links that reach the native bridge. The fixture selects the second of two skins, so a
 * configuration counts only through its second array element. Most cases go through Process, which
 * feeds the JSON and then runs the host so the dialog can settle before the checks. A probe
 * answers the dialog as a player would, and a recording bridge keeps the opened links in place of
 * launching a store.
 */
#include "game/menus/game_redirect_system.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/store_links.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "platform/native_bridge.h"

namespace varnel {
namespace {

using Reply = DialogProbe::Reply;

// Two skins; the device runs the second.
class GameRedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    GameSkins skins;
    skins.skins.push_back({GameData{}});
    skins.skins.push_back({GameData{}});
    skins._skinIndex = 1;
    ASSERT_EQ(GameSkinData::Init(skins), "");
    // The bridge takes ownership below, so the raw pointer in links is valid only until TearDown
    // installs a replacement.
    auto bridge = std::make_unique<platform::RecordingNativeBridge>();
    links = bridge.get();
    platform::NativeBridge::Set(std::move(bridge));
    // The flag is static and outlives the scene, so a value left by one test would leak into the
    // next.
    GameRedirectSystem::showingRedirectDilaog = false;
    engine::Screen::SetSize(1280, 720);
    engine::SceneManager::Register("RedirectScene", [this] {
      engine::Canvas* canvas = engine::CreateCanvas("MenuCanvas");
      redirect = canvas->gameObject()->AddComponent<GameRedirectSystem>();
      CreateDialogBox();
    });
    // Booting runs the registered builder, which sets redirect; the scene must be registered
    // first.
    host.Boot("RedirectScene");
    host.Step();
  }
  void TearDown() override {
    platform::NativeBridge::Set(std::make_unique<platform::RecordingNativeBridge>());
    GameRedirectSystem::showingRedirectDilaog = false;
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  // The configuration with `entry` as the second skin's "android" object.
  void Process(const std::string& entry) {
    // The first element is a decoy: it is suspended and names its own target, so reading index 0
    // instead of 1 would raise a dialog or open the wrong link.
    redirect->ProcessJson(
        R"([{"android":{"suspended":true,"targetapp":"first.skin"}},{"android":)" + entry + "}]");
    host.RunFor(1);
  }
  // Calls accumulate over a whole test, so an expected list also proves that earlier steps opened
  // nothing.
  std::vector<std::string> OpenedLinks() const {
    std::vector<std::string> out;
    for (const auto& call : links->calls())
      if (call.what == "open-url") out.push_back(call.text);
    return out;
  }

  engine::HeadlessHost host;
  DialogProbe probe;
  platform::RecordingNativeBridge* links = nullptr;
  GameRedirectSystem* redirect = nullptr;
};

TEST_F(GameRedirectTest, EntriesThatShowNothing) {
  // In order: suspended without a target, not suspended, false given as text in capitals, and no
  // suspended key at all.
  const char* cases[] = {
      R"({"suspended":true,"targetapp":""})",
      R"({"suspended":false,"targetapp":"next.app"})",
      R"({"suspended":"FALSE","targetapp":"next.app"})",
      R"({"targetapp":"next.app"})",
  };
  for (const char* entry : cases) {
    Process(entry);
    EXPECT_FALSE(DialogBox::showingDialog()) << entry;
    EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog) << entry;
  }
  // Too short for the skin, not an array, or not JSON at all.
  for (const char* config :
       {R"([{"android":{"suspended":true,"targetapp":"x"}}])", R"({"a":1})", "[{"}) {
    redirect->ProcessJson(config);
    host.RunFor(1);
    EXPECT_FALSE(DialogBox::showingDialog()) << config;
  }
  // A failed setup reads nothing.
  PlayFabManager::onPlayfabSetupCompleteEvent.Raise(false);
  host.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
}

TEST_F(GameRedirectTest, ForcedEntryStaysThroughTheBackKeyUntilDownload) {
  // Here suspended arrives as text rather than a boolean, and the space in the target makes the
  // link depend on escaping.
  Process(R"({"suspended":"True","forceupdate":true,"targetapp":"com.example.next game"})");
  ASSERT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(redirect->forceupdate());
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::DOWNLOADMESSAGE));
  host.PressBack();
  host.RunFor(1);
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(GameRedirectSystem::showingRedirectDilaog);
  ASSERT_TRUE(probe.Answer(Reply::Confirm));
  host.RunFor(1);
  EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(OpenedLinks(),
            (std::vector<std::string>{StoreLinks::DetailsPage("com.example.next game")}));
  // Cutting off the length of the page link for an empty id leaves just the escaped id: the space
  // becomes %20 and the ampersand %26.
  EXPECT_EQ(StoreLinks::DetailsPage("a b&c").substr(StoreLinks::DetailsPage("").size()),
            "a%20b%26c");
}

TEST_F(GameRedirectTest, NotForcedEntryLaterDownloadAndBackKey) {
  // Any non-empty text other than "false" counts as true.
  Process(R"({"suspended":false,"forceupdate":"no","targetapp":"next.app"})");
  // The forced flag is taken from the entry even though it isn't suspended and shows no dialog.
  EXPECT_TRUE(redirect->forceupdate());
  EXPECT_FALSE(DialogBox::showingDialog());

  Process(R"({"suspended":true,"forceupdate":false,"targetapp":"next.app"})");
  ASSERT_TRUE(DialogBox::showingDialog());
  ASSERT_TRUE(probe.Answer(Reply::Other));
  host.RunFor(1);
  EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog);
  EXPECT_TRUE(OpenedLinks().empty());

  Process(R"({"suspended":true,"targetapp":"next.app"})");
  ASSERT_TRUE(GameRedirectSystem::showingRedirectDilaog);
  host.PressBack();
  // A tenth of a second is well past kBackKeyDelay, so the flag has had time to clear.
  host.RunFor(0.1);
  EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog);
  // The menu's own back handling closes the dialog; that answer changes nothing more.
  DialogBox::CloseDialogWithCancelCallback();
  host.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_TRUE(OpenedLinks().empty());

  // Neither declining nor the back key blocks a later configuration from offering the dialog
  // again.
  Process(R"({"suspended":true,"targetapp":"next.app"})");
  ASSERT_TRUE(probe.Answer(Reply::Confirm));
  host.RunFor(1);
  EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog);
  EXPECT_EQ(OpenedLinks(), (std::vector<std::string>{StoreLinks::DetailsPage("next.app")}));
}

}  // namespace
}  // namespace varnel
