#include "server/server_app.h"

#include "server/backend/backend_module.h"

namespace server {

void InstallModules(Services& services) {
  services.router().Add("GET", "/v1/health", [](const http::Request&) {
    return http::Response::Json(200, R"({"ok":true})");
  });
  backend::InstallBackend(services);
}

}  // namespace server
