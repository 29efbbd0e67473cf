#include "game/ui/ui_sound.h"

namespace varnel {

// Until the sound manager is part of the app, the UI plays nothing.
void PlayOneShot(AudioClips /*clip*/, float /*volume*/) {}

}  // namespace varnel
