#include "server/backend/backend_module.h"
#include "server/push/push_service.h"
#include "server/rooms/room_service.h"
#include "server/server_app.h"

namespace server {

void InstallModules(Services& services) {
  services.router().Add(
      "GET", "/v1/health",
      [](const http::Request&) { return http::Response::Json(200, R"({"ok":true})"); },
      http::Cost::Cheap);
  auto backend = backend::InstallBackend(services);
  rooms::Install(services);
  // Posting and subscribing take a backend session, so the relay asks the backend's sessions.
  push::Install(services, push::BackendSessions(backend));
}

}  // namespace server
