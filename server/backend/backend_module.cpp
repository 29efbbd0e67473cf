/*
 * Builds the backend service from the server's options and registers its routes. The settings and
 * the clock come first, since opening the store needs the starting coins and purging sessions
 * needs the time. A store that fails does not stop the server: the service is still made, without
 * a store and in maintenance. The feedback store is separate, and its failure leaves the rest of
 * the backend running.
 */
#include "server/backend/backend_module.h"

#include <chrono>
#include <iostream>

#include "server/backend/backend_routes.h"
#include "server/backend/feedback_route.h"
#include "server/backend/iso_time.h"
#include "server/backend/title_config.h"
#include "server/store/sqlite_backend_store.h"

namespace server::backend {

namespace {

// The store when it could be opened and configured; otherwise empty, with the reason printed.
std::shared_ptr<store::BackendStore> OpenStore(const ServerOptions& options,
                                               std::int64_t initialCoins) {
  std::string error;
  std::shared_ptr<store::BackendStore> store =
      store::SqliteBackendStore::Open((options.dataDir / "backend.db").string(),
                                      store::SqliteDb::Sync::Full, &error, options.workers);
  if (!store) {
    std::cerr << "varnel-server: backend store: " << error << "\n";
    return nullptr;
  }
  // Without a title file the store is used with whatever it already holds.
  if (options.backend.titleDataFile.empty()) return store;
  auto titles = LoadTitleConfigFile(options.backend.titleDataFile.string(), initialCoins, &error);
  if (!titles) {
    std::cerr << "varnel-server: title data: " << error << "\n";
    return nullptr;
  }
  // A store that opened well is given up here too, so the backend never runs with a title file
  // that was not applied.
  if (!ApplyTitleConfig(*store, *titles)) {
    std::cerr << "varnel-server: title data could not be stored\n";
    return nullptr;
  }
  return store;
}

}  // namespace

std::shared_ptr<BackendService> InstallBackend(Services& services) {
  const ServerOptions& options = services.options();
  BackendSettings settings;
  settings.maintenance = options.backend.maintenance;
  settings.loginsPerMinute = options.backend.loginsPerMinute;
  settings.maxLeaderboardStart = options.backend.leaderboardMaxStart;
  // Seconds to whole milliseconds: 0.5 becomes 500.
  settings.statisticIntervalMs =
      static_cast<std::int64_t>(options.backend.statisticIntervalSeconds * 1000.0);
  // With a title file, only its titles exist; without one, any title starts with the defaults.
  settings.createUnknownTitles = options.backend.titleDataFile.empty();

  std::int64_t start;
  // A start text that does not parse falls back to the system's time.
  if (auto parsed = ParseIso8601(options.backend.clockStart)) {
    start = *parsed;
  } else {
    using namespace std::chrono;
    start = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  // Backend time follows the server's scaled clock, so rate limits and resets honour the
  // time scale shared with the clients.
  Services* s = &services;
  // With a start of 1000000 and Now() at 2.5 the clock reads 1002500. The lambda keeps a bare
  // pointer, so the services must outlive the backend that holds it.
  auto clock = [s, start] { return start + static_cast<std::int64_t>(s->Now() * 1000.0); };

  std::shared_ptr<store::BackendStore> store = OpenStore(options, settings.defaultInitialCoins);
  if (!store) {
    std::cerr << "varnel-server: the backend answers \"service unavailable\" until restarted\n";
    // This overrides the option, because the service below is built with a null store.
    settings.maintenance = true;
  }
  if (store) store->PurgeSessions(clock());
  auto service = std::make_shared<BackendService>(
      store, settings, clock, [](const std::string& line) { std::cerr << line << "\n"; });
  RegisterRoutes(services.router(), service);
  auto feedback = std::make_shared<FeedbackStore>();
  if (!feedback->Open((options.dataDir / "feedback.db").string(), store::SqliteDb::Sync::Full)) {
    std::cerr << "varnel-server: feedback store could not be opened; reports are refused\n";
    // The route is registered all the same and gets a null store, which tells it that there is
    // nowhere to keep reports.
    feedback.reset();
  }
  RegisterFeedbackRoute(services.router(), service, feedback);
  return service;
}

}  // namespace server::backend
