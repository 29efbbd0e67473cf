/*
 * Turns a source's settings into calls on the current audio device. Volume, mute and listener
 * volume meet in Apply, which writes one value for the whole bus; Play and PlayOneShot run it
 * before they start a sound.
 */
#include "engine/audio/audio_source.h"

namespace engine {

namespace {
float& Listener() {
  static float volume = 1.0f;
  return volume;
}
}  // namespace

float AudioSource::ListenerVolume() {
  return Listener();
}
// Only stores the value; a source picks it up at its next Apply.
void AudioSource::SetListenerVolume(float volume) {
  Listener() = volume;
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume;
  Apply();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  Apply();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
  ignoreListenerVolume_ = ignore;
  Apply();
}

void AudioSource::Apply() {
  const float listener = ignoreListenerVolume_ ? 1.0f : Listener();
  Audio::device().SetBusVolume(bus_, mute_ ? 0.0f : volume_ * listener);
}

void AudioSource::Play() {
  if (!clip_) return;
  played_ = true;
  Apply();
  if (bus_ == AudioBus::Music) {
    Audio::device().PlayMusic(clip_, loop_);
  } else {
    // The source's volume is already in the bus volume, so passing it here would count it twice.
    Audio::device().PlayOneShot(bus_, clip_, 1.0f);
  }
}

void AudioSource::Pause() {
  if (bus_ == AudioBus::Music) Audio::device().PauseMusic();
}

void AudioSource::UnPause() {
  if (bus_ == AudioBus::Music) Audio::device().ResumeMusic();
}

void AudioSource::Stop() {
  Audio::device().StopBus(bus_);
}

bool AudioSource::isPlaying() const {
  return Audio::device().IsBusPlaying(bus_);
}

void AudioSource::PlayOneShot(const ClipRef& clip, float volumeScale) {
  if (!clip) return;
  played_ = true;
  Apply();
  Audio::device().PlayOneShot(bus_, clip, volumeScale);
}

}  // namespace engine
