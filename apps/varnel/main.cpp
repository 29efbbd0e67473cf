// The Varnel game client.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app_options.h"
#include "engine/app/headless_host.h"
#include "engine/app/window_host.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/frame.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/core/app_preferences.h"
#include "game/core/ui_boot_scene.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = engine::AppOptions::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "varnel: %s\n%s", error.c_str(), engine::AppOptions::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", engine::AppOptions::Usage().c_str());
    return 0;
  }

  const std::uint64_t seed = options->seed.value_or(static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::SeedAll(seed);
  engine::Trace::SetEnabled(options->trace);
  engine::RealtimePacing::SetTimeScale(options->timeScale);
  if (!options->dataDir.empty()) engine::Paths::SetDataDir(options->dataDir);
  varnel::AppPreferences::Open(engine::Paths::DataDir());
  platform::LocalizationTable::Shared().Initialise(engine::Paths::AssetsDir());
  varnel::RegisterScenes();

  int status = 0;
  if (options->headless) {
    engine::HeadlessHost host;
    host.Boot(varnel::UIBootScene::kSceneName);
    host.RunUntilQuit(options->seconds.value_or(0));
    engine::Application::Quit();
  } else {
    platform::NativeBridge::Set(std::make_unique<platform::DesktopNativeBridge>());
    engine::WindowHost::Settings settings;
    settings.width = options->width;
    settings.height = options->height;
    settings.timeScale = options->timeScale;
    engine::WindowHost host(settings);
    if (!host.ok()) {
      std::fprintf(stderr, "varnel: %s\n", host.error().c_str());
      return 1;
    }
    // Without a sound device the game plays on, silent.
    if (auto audio = engine::SdlAudioDevice::Open()) engine::Audio::SetDevice(std::move(audio));
    host.Boot(varnel::UIBootScene::kSceneName);
    host.Run(options->seconds);
    engine::Application::Quit();
    engine::Audio::SetDevice(nullptr);  // closes the mixer before the window host shuts SDL down
  }
  if (!varnel::UIBootScene::bootError.empty()) status = 1;
  varnel::AppPreferences::Store().Save();
  return status;
}
