#pragma once
// Effects of the UI framework go through the sound manager when one exists.
#include "game/core/enums.h"

namespace varnel {

void PlayOneShot(AudioClips clip, float volume = 1.0f);

}  // namespace varnel
