#pragma once
// Installs the game backend into varnel-server: the SQLite store in the data directory, the
// title configuration, and the routes.
#include <memory>

#include "server/backend/backend_service.h"
#include "server/server_app.h"

namespace server::backend {

// The service, for the modules that check session tickets (the push relay).
std::shared_ptr<BackendService> InstallBackend(Services& services);

}  // namespace server::backend
