#pragma once
// Where the game finds its server: --server HOST:PORT, else the environment variable
// VARNEL_SERVER, else, in a window, a varnel-server that the game runs itself on loopback
// (port 47800 when free, otherwise any free port) with its data under the game's data
// directory. Headless runs without a server talk to the server's cores in process, with no
// sockets, so their virtual clock keeps running unpaced. --offline has no server at all.
#include <memory>
#include <string>

#include "engine/app/app_options.h"
#include "platform/push/in_process_push_relay.h"
#include "server/server_app.h"

namespace varnel {

struct ServerSetup {
  std::unique_ptr<server::ServerApp> embedded;  // the game's own server, when it runs one
  // The push relay's core, when the game talks to the server's cores in process.
  std::unique_ptr<platform::InProcessPushRelay> pushRelay;
  std::string description;  // for the window title
  std::string error;        // why the game cannot start
};

inline constexpr unsigned short kEmbeddedServerPort = 47800;

// Chooses the server, starts the embedded one when needed and hands the backend and push
// managers their clients. On an error nothing is started.
ServerSetup SetUpServer(const engine::AppOptions& options);
// Drops the push and backend clients, then stops the embedded server.
void TearDownServer(ServerSetup& setup);

}  // namespace varnel
