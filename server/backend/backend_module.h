#pragma once
// Installs the game backend into varnel-server: the SQLite store in the data directory, the
// title configuration, and the routes.
#include "server/server_app.h"

namespace server::backend {

void InstallBackend(Services& services);

}  // namespace server::backend
