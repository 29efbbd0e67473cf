#include "server/server_app.h"

namespace server {

void InstallModules(Services& services) {
  services.router().Add("GET", "/v1/health", [](const http::Request&) {
    return http::Response::Json(200, R"({"ok":true})");
  });
}

}  // namespace server
