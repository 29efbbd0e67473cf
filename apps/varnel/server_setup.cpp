#include "apps/varnel/server_setup.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/paths.h"
#include "game/core/game_skin_data.h"
#include "game/services/playfab_manager.h"
#include "game/services/push_notification_manager.h"
#include "platform/backend/http_backend_client.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"
#include "platform/push/relay_push_client.h"
#include "platform/push/socket_push_link.h"
#include "platform/server_address.h"
#include "server/server_app.h"

namespace varnel {

namespace {

std::unique_ptr<server::ServerApp> StartEmbedded(double timeScale, std::uint16_t& port,
                                                 std::string& error) {
  server::ServerOptions options;
  options.address = "127.0.0.1";
  options.dataDir = engine::Paths::DataDir() / "server";
  options.timeScale = timeScale;
  options.threads = 2;
  // The title data the game ships with: the ad settings and the ad networks' knobs.
  options.backend.titleDataFile = engine::Paths::AssetsDir() / "backend/title_data.json";
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    error = "cannot create " + options.dataDir.string() + ": " + ec.message();
    return nullptr;
  }
  // 47800 when free, so other windows on the machine can join; else any free port.
  for (std::uint16_t wanted : {kEmbeddedServerPort, std::uint16_t{0}}) {
    options.port = wanted;
    auto app = std::make_unique<server::ServerApp>(options);
    server::InstallModules(app->services());
    std::string why;
    if (auto bound = app->Start(&why)) {
      port = *bound;
      return app;
    }
    error = why;
  }
  return nullptr;
}

// The backend over HTTP and the push relay over a WebSocket, both at the server's address.
void UseServerClients(const std::string& address) {
  platform::HttpBackendOptions http;
  http.baseUrl = platform::ServerAddress::BaseUrl();
  PlayFabManager::UseClient(std::make_unique<platform::HttpBackendClient>(http));
  if (auto hostPort = platform::ParseHostPort(address))
    PushNotificationManager::UseClient(
        platform::MakeSocketPushClient(hostPort->host, hostPort->port));
}

}  // namespace

ServerSetup SetUpServer(const engine::AppOptions& options) {
  ServerSetup setup;
  if (options.offline) {
    GameSkinData::builtInSkinMode = GameMode::Offline;
    platform::DeviceFacts::SetReachabilityOverride(false);
    setup.description = "offline";
    return setup;
  }
  std::string address = options.server;
  if (address.empty()) {
    if (const char* env = std::getenv("VARNEL_SERVER"); env && *env) address = env;
  }
  if (!address.empty()) {
    if (!platform::ParseHostPort(address)) {
      setup.error = "the server must be given as HOST:PORT, not '" + address + "'";
      return setup;
    }
    platform::ServerAddress::Set(address, false);
    UseServerClients(address);
    setup.description = "server " + address;
    return setup;
  }
  if (options.headless) {
    auto backend = std::make_unique<platform::InProcessBackend>();
    // The relay checks sessions against this backend, which lives until the push client is gone.
    setup.pushRelay =
        std::make_unique<platform::InProcessPushRelay>(platform::SessionsOf(backend->service()));
    PlayFabManager::UseClient(std::move(backend));
    PushNotificationManager::UseClient(
        std::make_unique<platform::RelayPushClient>(setup.pushRelay->NewLink()));
    setup.description = "in-process server";
    return setup;
  }
  std::uint16_t port = 0;
  setup.embedded = StartEmbedded(options.timeScale, port, setup.error);
  if (!setup.embedded) {
    setup.error = "cannot start the game's own server: " + setup.error;
    return setup;
  }
  setup.error.clear();
  const std::string own = "127.0.0.1:" + std::to_string(port);
  platform::ServerAddress::Set(own, true);
  UseServerClients(own);
  setup.description = "own server " + own;
  return setup;
}

void TearDownServer(ServerSetup& setup) {
  // The push client's socket thread stops here, not among the statics at exit.
  PushNotificationManager::UseClient(nullptr);
  setup.pushRelay.reset();
  PlayFabManager::UseClient(nullptr);
  if (setup.embedded) setup.embedded->Stop();
  setup.embedded.reset();
}

}  // namespace varnel
