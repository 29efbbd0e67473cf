#include "game/multiplayer/photon_manager.h"

namespace varnel {

int PhotonManager::mBetAmount = 500;

}  // namespace varnel
