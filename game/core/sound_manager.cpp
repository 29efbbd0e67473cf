/*
 * Runs the game's sound through three audio sources and keeps their mute state in step with the
 * player's stored switches. Create builds the objects, Awake claims the singleton and sets the
 * volumes, and Start begins the music if its switch is on. A switch change stores the preference,
 * mutes or unmutes its source and raises a toggle event, while a new effect checks the stored
 * switch before it plays.
 */
#include "game/core/sound_manager.h"

#include "engine/core/scheduler.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"

namespace varnel {

using engine::AudioBus;
using engine::AudioSource;
using engine::GameObject;

engine::Ref<SoundManager> SoundManager::instance;
engine::Event<bool> SoundManager::onMusicToggleEvent;
engine::Event<bool> SoundManager::onFXToggleEvent;

SoundManager* SoundManager::Create(GameObject* parent) {
  // Awake skips null sources, so waking before the assignments below would leave the volumes
  // unset.
  engine::BuildScope scope;  // the sources exist before the manager wakes
  GameObject* root = GameObject::Create("SoundManager", parent);
  auto* manager = root->AddComponent<SoundManager>();
  auto* music = GameObject::Create("Music", root)->AddComponent<AudioSource>(AudioBus::Music);
  music->SetLoop(true);
  manager->_musicSource = music;
  manager->_sfxSource =
      GameObject::Create("SFX", root)->AddComponent<AudioSource>(AudioBus::Effects);
  manager->_sfxVoiceSource =
      GameObject::Create("VoiceSFX", root)->AddComponent<AudioSource>(AudioBus::Voice);
  return manager;
}

void SoundManager::Awake() {
  // A duplicate destroys its whole object, sources included, and leaves the first manager in
  // charge.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // Only a root is marked to survive scene loads; under a parent, the manager shares that parent's
  // lifetime.
  if (!gameObject()->parent()) engine::DontDestroyOnLoad(gameObject());
  if (_musicSource) {
    _musicSource->SetVolume(_musicVolume);
    _musicSource->SetIgnoreListenerVolume(true);
  }
  if (_sfxSource) _sfxSource->SetVolume(_sfxVolume);
}

void SoundManager::Start() {
  // The instance check keeps a duplicate rejected in Awake from starting music too.
  if (instance.get() == this && PlayerPreference::isMusicEnabled()) PlayBGMusic();
}

void SoundManager::OnDestroy() {
  // A duplicate's destruction must not clear the reference to the first manager.
  if (instance.get() == this) instance.reset();
}

engine::ClipRef SoundManager::LoadAudioClipWithName(AudioClips clipName) {
  // The test is for the key, not for a non-null clip, so a clip that failed to load is not tried
  // again.
  if (auto it = _audioClipsMap.find(clipName); it != _audioClipsMap.end()) return it->second;
  auto clip = engine::Audio::device().LoadClip("FX/" + std::string(EnumName(clipName)));
  _audioClipsMap[clipName] = clip;
  return clip;
}

void SoundManager::PlayOneShot(AudioClips clipName, float volume) {
  PlayOneShot(LoadAudioClipWithName(clipName), volume);
}

void SoundManager::PlayOneShot(const engine::ClipRef& clip, float volume) {
  if (!_sfxSource || !clip || !PlayerPreference::isSFXEnabled()) return;
  _sfxSource->PlayOneShot(clip, volume);
}

void SoundManager::PlayDelayedOneShot(AudioClips clipName, float delay, float volume) {
  engine::DelayedCall(
      delay,
      [clipName, volume] {
        // The manager is looked up when the delay ends, since the one that scheduled the sound may
        // be gone; the effects switch is also read then.
        if (instance) instance->PlayOneShot(clipName, volume);
      },
      /*unscaled=*/true);
}

void SoundManager::PlayBGMusic() {
  if (!_musicSource) return;
  const GameSkins* skins = GameSkinData::gameSkin();
  _musicSource->SetClip(
      skins ? engine::Audio::device().LoadClip(skins->currentGameData().backgroundMusicClip())
            : nullptr);
  // The clip is set even with music off, so a later unmute can play it directly.
  if (PlayerPreference::isMusicEnabled()) _musicSource->Play();
}

void SoundManager::ToggleMusic() {
  if (PlayerPreference::isMusicEnabled()) {
    MuteMusic();
  } else {
    UnMuteMusic();
  }
}

void SoundManager::MuteMusic() {
  PlayerPreference::isMusicEnabled(false);
  // Muting leaves the music running, so unmuting picks it up further along instead of restarting
  // it.
  if (_musicSource) _musicSource->SetMute(true);
  onMusicToggleEvent.Raise(true);
}

void SoundManager::UnMuteMusic() {
  // Stored before anything else because PlayBGMusic reads it and would otherwise not play.
  PlayerPreference::isMusicEnabled(true);
  if (_musicSource) {
    _musicSource->SetMute(false);
    // Music that ran on muted needs no start. A stopped source with a clip is played, and one
    // without, as when music was off at Start, gets the skin's clip first.
    if (!_musicSource->isPlaying()) {
      if (_musicSource->clip()) {
        _musicSource->Play();
      } else {
        PlayBGMusic();
      }
    }
  }
  onMusicToggleEvent.Raise(false);
}

void SoundManager::ToggleFX() {
  if (PlayerPreference::isSFXEnabled()) {
    MuteSFX();
  } else {
    UnMuteSFX();
  }
}

void SoundManager::MuteSFX() {
  if (_sfxSource) _sfxSource->SetMute(true);
  PlayerPreference::isSFXEnabled(false);
  onFXToggleEvent.Raise(true);
}

void SoundManager::UnMuteSFX() {
  if (_sfxSource) _sfxSource->SetMute(false);
  PlayerPreference::isSFXEnabled(true);
  onFXToggleEvent.Raise(false);
}

void SoundManager::ToggleVoiceFX() {
  if (PlayerPreference::isVoiceSFXEnabled()) {
    MuteVoiceSFX();
  } else {
    UnMuteVoiceSFX();
  }
}

void SoundManager::MuteVoiceSFX() {
  if (_sfxVoiceSource) _sfxVoiceSource->SetMute(true);
  PlayerPreference::isVoiceSFXEnabled(false);
  // Voice shares this event with the effects, so a listener must read the preferences to learn
  // which switch moved.
  onFXToggleEvent.Raise(true);
}

void SoundManager::UnMuteVoiceSFX() {
  if (_sfxVoiceSource) _sfxVoiceSource->SetMute(false);
  PlayerPreference::isVoiceSFXEnabled(true);
  onFXToggleEvent.Raise(false);
}

void SoundManager::StopAllVoiceSFX() {
  if (_sfxVoiceSource) _sfxVoiceSource->Stop();
}

void SoundManager::PauseBGMusic() {
  if (_musicSource) _musicSource->Pause();
}

void SoundManager::ResumeBGMusic() {
  // Without the check, resuming could bring back music the player has switched off.
  if (_musicSource && PlayerPreference::isMusicEnabled()) _musicSource->UnPause();
}

}  // namespace varnel
