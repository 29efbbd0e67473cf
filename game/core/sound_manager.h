#pragma once
// Plays the skin's music and the named effects, and owns the music, effects and voice switches
// (the preferences isMusicEnabled, isSFXEnabled, isVoiceSFXEnabled, read at every play).
// A process-wide singleton on an object that survives scene loads.
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/enums.h"

namespace varnel {

class SoundManager : public engine::Component {
 public:
  static engine::Ref<SoundManager> instance;
  // Raised with true when a channel is muted and false when it is unmuted.
  static engine::Event<bool> onMusicToggleEvent;
  static engine::Event<bool> onFXToggleEvent;

  engine::Ref<engine::AudioSource> _musicSource;
  engine::Ref<engine::AudioSource> _sfxSource;
  engine::Ref<engine::AudioSource> _sfxVoiceSource;
  float _musicVolume = 0.6f;
  float _sfxVolume = 1.0f;

  // Builds the manager's object with its three sources under `parent` (or as a root).
  static SoundManager* Create(engine::GameObject* parent = nullptr);

  // The cached clip, else the resource "FX/<member name>"; a missing one stays cached as empty.
  engine::ClipRef LoadAudioClipWithName(AudioClips clipName);
  void PlayOneShot(AudioClips clipName, float volume = 1.0f);
  void PlayOneShot(const engine::ClipRef& clip, float volume = 1.0f);
  // The same `delay` seconds of real time later; a scene change does not cancel it.
  void PlayDelayedOneShot(AudioClips clipName, float delay, float volume = 1.0f);

  void PlayBGMusic();
  void ToggleMusic();
  void MuteMusic();
  void UnMuteMusic();
  void ToggleFX();
  void MuteSFX();
  void UnMuteSFX();
  void ToggleVoiceFX();
  void MuteVoiceSFX();
  void UnMuteVoiceSFX();
  void StopAllVoiceSFX();
  void PauseBGMusic();
  void ResumeBGMusic();

  std::size_t cachedClipCount() const { return _audioClipsMap.size(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::map<AudioClips, engine::ClipRef> _audioClipsMap;
};

}  // namespace varnel
