#pragma once
// A sound source placed on a scene object: the music source (one clip, looping) or a source of
// overlapping one-shots. Its volume and mute flag set its bus's volume when they change or it
// plays; muting silences at once what it plays and unmuting carries on, without a restart. A
// source that never played leaves its bus alone, also when it is destroyed, so a short-lived
// copy (a second manager removing itself) cannot stop or unmute another source's sound.
#include "engine/audio/audio_device.h"
#include "engine/core/object.h"

namespace engine {

class AudioSource : public Component {
 public:
  explicit AudioSource(AudioBus bus = AudioBus::Effects) : bus_(bus) {}

  AudioBus bus() const { return bus_; }
  const ClipRef& clip() const { return clip_; }
  void SetClip(ClipRef clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  // The listener's master volume does not apply to a source that ignores it.
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void SetIgnoreListenerVolume(bool ignore);

  // Music: starts the clip from the beginning. Others: plays the clip once.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const;
  // Plays a clip once at volume × the source's volume, over what the source already plays.
  void PlayOneShot(const ClipRef& clip, float volumeScale = 1.0f);

  // The listener's master volume, 1 by default.
  static float ListenerVolume();
  static void SetListenerVolume(float volume);

  void OnDestroy() override {
    if (played_) Stop();
  }

 private:
  void Apply();

  AudioBus bus_;
  ClipRef clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool ignoreListenerVolume_ = false;
  bool played_ = false;
};

}  // namespace engine
