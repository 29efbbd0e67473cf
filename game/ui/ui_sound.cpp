/*
 * Hands a clip to the sound manager, or does nothing when none exists.
 */
#include "game/ui/ui_sound.h"

#include "game/core/sound_manager.h"

namespace varnel {

void PlayOneShot(AudioClips clip, float volume) {
  if (SoundManager* manager = SoundManager::instance.get()) manager->PlayOneShot(clip, volume);
}

}  // namespace varnel
