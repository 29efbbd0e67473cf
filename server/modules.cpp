#include "server/server_app.h"

#include "server/backend/backend_module.h"
#include "server/rooms/room_service.h"

namespace server {

void InstallModules(Services& services) {
  services.router().Add("GET", "/v1/health", [](const http::Request&) {
    return http::Response::Json(200, R"({"ok":true})");
  });
  backend::InstallBackend(services);
  rooms::Install(services);
}

}  // namespace server
