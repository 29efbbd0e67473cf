#pragma once
// How the game reaches the room service, and `varnel --table random|private` opening an online
// table straight after the guest login, as the menu will.
#include <string>

namespace varnel {

// The room layer's client: a WebSocket to the server the game found, or, headless without a
// server, the server's room core in process (a table of one).
void InstallRoomClient(double timeScale);

// Once the backend's set-up completes, writes the launch settings of an online table (a random
// one, or a private one joining `code`, or creating a table when it is empty) played for
// `stake`, and opens it.
void OpenOnlineTableAfterSetUp(int tableType, std::string code, int stake);

}  // namespace varnel
