// The Varnel game client.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/varnel/host_commands.h"
#include "apps/varnel/online_launch.h"
#include "apps/varnel/record_file.h"
#include "apps/varnel/server_setup.h"
#include "engine/app/app_options.h"
#include "engine/app/headless_control.h"
#include "engine/app/headless_host.h"
#include "engine/app/window_host.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/frame.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/render_backend.h"
#include "engine/ui/screenshot.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/player_preference.h"
#include "game/core/game_skin_data.h"
#include "game/core/table_launch_settings.h"
#include "game/core/ui_boot_scene.h"
#include "game/menus/dialog_preview_scene.h"
#include "game/menus/intro_scene.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/push_invite_links.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_settings.h"
#include "game/services/house_ad_layer.h"
#include "game/services/playfab_manager.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_control.h"
#include "game/table/table_launch.h"
#include "game/table/table_room_link.h"
#include "game/table/table_scene.h"
#include "game/table/table_shell_commands.h"
#include "game/ui/adaptive_performance_controller.h"
#include "game/ui/share_window.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"
#include "platform/web_time.h"

namespace {

// The table's own options: `--table offline|random|private` opens the card table directly, as
// the menu will (an online one after the guest login; `--code NNNN` joins a private table by
// its code, and `--stake N` plays it for one of the stakes the menu offers); `--autopilot` lets
// the computer player play the local seat; `--scene NAME` opens a review scene (DialogPreview)
// instead of the boot. They are taken out of args.
bool TakeTableOptions(std::vector<std::string>& args, std::string& table, std::string& code,
                      int& stake, bool& autopilot, std::string& scene, std::string& error) {
  // Arguments not recognised here collect in rest, for the option parsers that run later. args is
  // replaced only at the very end, so an error return leaves it as it came.
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--player-search") {
      // A missing value becomes an empty string, which turns into 0 below and gets the same
      // message as a bad number.
      const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
      // Anything but one to four digits counts as 0, which the range check then refuses: "15"
      // gives 15, while "-5", "1e3" and "99999" all give 0. The length limit also keeps atoi from
      // overflowing.
      const int seconds = value.empty() || value.size() > 4 ||
                                  value.find_first_not_of("0123456789") != std::string::npos
                              ? 0
                              : std::atoi(value.c_str());
      if (seconds < 2 || seconds > 3600) {
        error = "--player-search takes the seconds a random table waits for players (2 to 3600)";
        return false;
      }
      varnel::PhotonManager::randomTableSearchSeconds = seconds;
      // Steps over the value; the loop's own increment then moves on to the next option. The
      // branches that read args[++i] do both in one go.
      ++i;
    } else if (args[i] == "--autopilot") {
      autopilot = true;
    } else if (args[i] == "--scene") {
      if (i + 1 >= args.size()) {
        error = "--scene takes the name of a scene";
        return false;
      }
      scene = args[++i];
    } else if (args[i] == "--table") {
      if (i + 1 >= args.size() ||
          (args[i + 1] != "offline" && args[i + 1] != "random" && args[i + 1] != "private")) {
        error = "--table takes the table type 'offline', 'random' or 'private'";
        return false;
      }
      table = args[++i];
    } else if (args[i] == "--code") {
      // The code stays a string, so leading zeros survive: "0042" is accepted and kept whole,
      // while "42" fails on its length.
      const bool fourDigits = i + 1 < args.size() && args[i + 1].size() == 4 &&
                              args[i + 1].find_first_not_of("0123456789") == std::string::npos;
      if (!fourDigits) {
        error = "--code takes the four digits of a private table";
        return false;
      }
      code = args[++i];
    } else if (args[i] == "--stake") {
      const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
      // The value is compared as text with each stake in mBets, so "0500" or "500x" matches
      // nothing, although atoi would read 500 from both. After a match the atoi below cannot fail.
      const auto& bets = varnel::TableLaunchSettings::mBets;
      const bool offered = std::find_if(bets.begin(), bets.end(), [&value](int bet) {
                             return std::to_string(bet) == value;
                           }) != bets.end();
      if (!offered) {
        error = "--stake takes one of the stakes on offer: 500, 1000 or 2000";
        return false;
      }
      stake = std::atoi(value.c_str());
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  // The checks between options wait until the loop is done, so order does not matter: "--code 1234
  // --table private" works as well as the reverse. When an option is repeated, the last value
  // counts.
  if (!code.empty() && table != "private") {
    error = "--code goes with --table private";
    return false;
  }
  // A stake of 0 means that --stake was not given.
  if (stake != 0 && table != "random" && table != "private") {
    error = "--stake goes with --table random or --table private";
    return false;
  }
  args = std::move(rest);
  return true;
}

// The engine's options and the game's own, printed for --help and after a bad option.
std::string Usage() {
  // The stakes are spelled out here and in the --stake error message, while the check itself reads
  // mBets. A change to that list has to be carried into both texts.
  return engine::AppOptions::Usage() +
         "  --table offline     open the card table against three computer seats\n"
         "  --table random      log in as a guest, then sit at a random online table\n"
         "  --table private     log in as a guest, then create a private table\n"
         "  --code NNNN         with --table private: join the private table of that code\n"
         "  --stake N           with --table random|private: play for 500, 1000 or 2000 coins "
         "(500)\n"
         "  --player-search S   a random table waits S seconds of game time for players (15)\n"
         "  --autopilot         the computer player plays the local seat\n"
         "  --scene NAME        open a review scene instead of the boot (DialogPreview, "
         "FortuneWheelPreview, GuestWindowPreview, ProfilePreview, UpdateProfilePreview)\n"
         "  --accept-invites    accept every private-table invitation (headless control)\n"
         "  --ads off|sim       no advertising, or the simulated ad networks (default: title "
         "data)\n"
         "  --resume            with --table offline: resume the saved game, as the menu's Resume\n"
         "  --record FILE       append a record of every game played to its end to FILE\n";
}

}  // namespace

// Exit codes: 2 for options or a set-up that cannot be used, 1 when the skin, the window, the boot
// or a screenshot fails, 0 otherwise. The steps run in a fixed order: options, process-wide
// settings, server, scene registration, one of the two hosts, then teardown.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::string table;
  std::string code;
  int stake = 0;
  bool autopilot = false;
  std::string scene;
  // Each Take function removes its own options from args and leaves the rest, so all of them must
  // run before AppOptions::Parse, which is given what remains.
  const bool acceptInvites = varnel::TakeAcceptInvitesOption(args);
  bool resume = false;
  std::string recordPath;
  // The chain stops at the first function that fails, so error holds that function's message and
  // no later one overwrites it.
  if (!TakeTableOptions(args, table, code, stake, autopilot, scene, error) ||
      !varnel::TakeSavedGameOptions(args, resume, recordPath, error) ||
      !varnel::AdsSettings::TakeCommandLine(args, error)) {
    std::fprintf(stderr, "varnel: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  auto options = engine::AppOptions::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "varnel: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  // Help is answered before the data directory is set or a file opened. A bad option is reported
  // first, even when --help is also present.
  if (options->help) {
    std::printf("%s", Usage().c_str());
    return 0;
  }

  // Without a given seed the clock's tick count serves, so runs differ. The same value goes to the
  // random streams, the game records and the ads settings, so a run with a fixed seed uses one
  // number throughout.
  const std::uint64_t seed = options->seed.value_or(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::SeedAll(seed);
  engine::Trace::SetEnabled(options->trace);
  engine::RealtimePacing::SetTimeScale(options->timeScale);
  // The directory has to be set before the preferences open, since they are opened in whatever
  // DataDir() returns. The embedded server later puts its own data below the same directory.
  if (!options->dataDir.empty()) engine::Paths::SetDataDir(options->dataDir);
  varnel::AppPreferences::Open(engine::Paths::DataDir());
  varnel::InstallServiceLinks();
  // Declared at main's level so that it outlives both hosts: a game may end at any point in their
  // run, and the sink that writes it points into this object. Opening it now makes an unwritable
  // path stop the program before anything starts.
  std::unique_ptr<varnel::RecordFile> recordFile;
  if (!recordPath.empty()) {
    recordFile = std::make_unique<varnel::RecordFile>(recordPath, seed);
    if (!recordFile->Open(error)) {
      std::fprintf(stderr, "varnel: %s\n", error.c_str());
      return 2;
    }
  }
  const bool onlineTable = table == "random" || table == "private";
  // An offline table opened from the command line plays the offline skin.
  if (table == "offline") varnel::GameSkinData::builtInSkinMode = varnel::GameMode::Offline;
  // This stores the server address that InstallRoomClient reads below, so the two calls cannot
  // change places.
  varnel::ServerSetup serverSetup = varnel::SetUpServer(*options);
  if (!serverSetup.error.empty()) {
    std::fprintf(stderr, "varnel: %s\n", serverSetup.error.c_str());
    return 2;
  }
  // The ads settings are handed the preferences store, which was opened above.
  varnel::AdsSettings::Boot(seed, &varnel::AppPreferences::Store());
  varnel::HouseAdLayer::autopilot = autopilot;
  if (!options->offline) varnel::InstallRoomClient(options->timeScale);
  varnel::TableRoomLink::Install();
  platform::LocalizationTable::Shared().Initialise(engine::Paths::AssetsDir());
  varnel::PlayerPreference::ApplySavedLanguage();
  varnel::RegisterScenes();
  varnel::RegisterTableScenes();
  varnel::RegisterUIPreviewScenes();
  varnel::RegisterMenuScenes();
  varnel::InstallTableShellCommands();
  varnel::ShareWindow::InstallAsShareSheet();
  // The name can be checked only after the Register calls above have filled the scene list. An
  // unknown name ends the run here, before a host is made.
  if (!scene.empty() && !engine::SceneManager::IsRegistered(scene)) {
    std::fprintf(stderr, "varnel: no scene named %s\n", scene.c_str());
    return 2;
  }
  varnel::GamePlayScript::mAutopilot = autopilot;
  varnel::SetAcceptInvites(acceptInvites);
  // An online table opens once the menu's guest login has set the backend up.
  if (onlineTable) {
    if (options->offline) {
      std::fprintf(stderr, "varnel: --table %s needs the server\n", table.c_str());
      return 2;
    }
    // The subscription is made before either host boots, so it is in place when the set-up event
    // comes. "--table private --code 1234 --stake 2000" passes PRIVATE_TABLE, "1234" and 2000; a
    // bare "--table random" passes MULTIPLAYER, an empty code and kOfflineStake.
    varnel::OpenOnlineTableAfterSetUp(
        table == "random" ? varnel::Constants::MULTIPLAYER : varnel::Constants::PRIVATE_TABLE,
        code, stake != 0 ? stake : varnel::kOfflineStake);
  }
  // What the boot and the menu do before the offline table opens: the skin, the launch settings.
  if (table == "offline") {
    // skinInit is a hook that may be unset, in which case the step is skipped. It returns an error
    // text, and an empty one means success.
    if (varnel::UIBootScene::skinInit) {
      const std::string skinError = varnel::UIBootScene::skinInit();
      if (!skinError.empty()) {
        std::fprintf(stderr, "varnel: cannot start: %s\n", skinError.c_str());
        return 1;
      }
    }
    varnel::WriteOfflineLaunchSettings();
    // The flag takes the result of looking for saved progress, not the option itself, so --resume
    // with nothing saved leaves it false.
    if (resume) {
      varnel::GamePlayScript::isSavedGameExists =
          varnel::GamePlayScript::IsSavedGameDataProgressExists();
    }
  }
  // An online table also starts at the boot scene, because its own scenes load only after the
  // login. --scene is applied last and so wins over both.
  std::string firstScene =
      table == "offline" ? "GameScene" : std::string(varnel::UIBootScene::kSceneName);
  if (!scene.empty()) firstScene = scene;
  // Shared by both hosts and called right after Boot, because the HUD is loaded additively on top
  // of the first scene. Without an offline table it does nothing.
  auto openHud = [&table] {
    if (table == "offline") {
      engine::SceneManager::LoadScene("GameSceneHUD", engine::LoadSceneMode::Additive);
      // The ad manager the menu would have made, for the table's interstitials.
      varnel::AdsManager::Create()->StartAdManager();
    }
  };

  // From here on a failed screenshot is noted in status instead of returning, so the shutdown
  // steps still run.
  int status = 0;
  // A headless run has nobody at the menu's first-launch questions: it logs in as a guest.
  if (options->headless) varnel::IntroScreenUIController::guestLoginWithoutQuestions = true;
  if (options->headless) {
    engine::HeadlessHost host;
    // The daily rewards' clock follows game time, which the server's clock also keeps.
    platform::SteadyClock::SetSource([] { return engine::Time::appTime(); });
    // The size is passed on only when it was given; otherwise the screen keeps the size it already
    // has.
    if (options->sizeGiven) engine::Screen::SetSize(options->width, options->height);
    // Nothing is presented headless, so no draw list is built frame by frame (the layouts that
    // taps and reads rely on still run); a screenshot builds its own.
    engine::UIRenderer::SetBackend(nullptr);
    host.Boot(firstScene);
    openHud();
    // InstallRoomClient sets this factory, and it is not called with --offline, so such a run
    // makes no PhotonManager at this point.
    if (varnel::PhotonManager::clientFactory) varnel::PhotonManager::Create();
    // All the commands are registered before standard input is read, so the first line that
    // arrives already finds its handler.
    varnel::RegisterHostCommands(host);
    engine::HeadlessControl::RegisterAppCommands();
    varnel::PhotonManager::RegisterControlCommands();
    varnel::PlayFabManager::RegisterControlCommands();
    varnel::InstallTableControl();
    engine::HeadlessControl::StartReadingStandardInput();
    host.RunUntilQuit(options->seconds.value_or(0));
    // Reading stops while host still exists, because the tap command holds a reference to it.
    engine::HeadlessControl::StopReading();
    // Taken after the run but before Quit, so the picture shows the state in which the run ended.
    if (!options->screenshot.empty() && !engine::WriteScreenshot(options->screenshot)) {
      std::fprintf(stderr, "varnel: cannot write %s\n", options->screenshot.c_str());
      status = 1;
    }
    engine::Application::Quit();
    engine::UIRenderer::SetBackend(nullptr);
  } else {
    platform::NativeBridge::Set(std::make_unique<platform::DesktopNativeBridge>());
    engine::WindowHost::Settings settings;
    settings.width = options->width;
    settings.height = options->height;
    settings.timeScale = options->timeScale;
    settings.title = "Varnel — " + serverSetup.description;
    engine::WindowHost host(settings);
    // The host reports a failed start through ok(), so this must be checked before its renderer is
    // used below. Returning here skips the teardown and the saving of preferences further down.
    if (!host.ok()) {
      std::fprintf(stderr, "varnel: %s\n", host.error().c_str());
      return 1;
    }
    // Without a sound device the game plays on, silent.
    if (auto audio = engine::SdlAudioDevice::Open()) engine::Audio::SetDevice(std::move(audio));
    // The canvases draw into the host's renderer; the host presents only frames that drew.
    auto backend = std::make_unique<engine::WindowBackend>(host.renderer());
    // Ownership moves to UIRenderer on the next line, so a plain pointer is kept for the
    // presenter. It is valid only until the backend is replaced, which happens after Run has
    // returned.
    engine::WindowBackend* window = backend.get();
    engine::UIRenderer::SetBackend(std::move(backend));
    host.SetPresenter([window](SDL_Renderer*) { return window->TakeDrawn(); });
    host.Boot(firstScene);
    openHud();
    if (varnel::PhotonManager::clientFactory) varnel::PhotonManager::Create();
    engine::GameObject::Create("AdaptivePerformance")
        ->AddComponent<varnel::AdaptivePerformanceController>();
    host.Run(options->seconds);
    if (!options->screenshot.empty() && !engine::WriteScreenshot(options->screenshot)) {
      std::fprintf(stderr, "varnel: cannot write %s\n", options->screenshot.c_str());
      status = 1;
    }
    // Order matters from here to the end of the block: the game quits first, then the drawing
    // backend and the audio device go, and the window host is destroyed last, as the block closes.
    engine::Application::Quit();
    engine::UIRenderer::SetBackend(nullptr);  // its textures belong to the host's renderer
    engine::Audio::SetDevice(nullptr);  // closes the mixer before the window host shuts SDL down
  }
  // Both hosts are out of scope by now, so no frame runs any more while the clients and the
  // embedded server are taken down.
  varnel::TearDownServer(serverSetup);
  // A boot error does not end the run by itself; it is picked up here, so a run that otherwise
  // finished well still exits with 1.
  if (!varnel::UIBootScene::bootError.empty()) status = 1;
  // Saving comes last, so it includes whatever the run and the teardown changed in the store.
  varnel::AppPreferences::Store().Save();
  return status;
}
