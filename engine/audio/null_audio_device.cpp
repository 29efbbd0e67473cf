/*
 * Models playback by arithmetic on the clock. A one-shot is kept with its start time and sounds
 * while its age is below its clip's length; music is kept as the seconds played before the current
 * stretch plus the start of that stretch. Bus volumes are looked up when a query is made, so a
 * change also reaches sounds already playing, whereas records_ keeps the values from the moment of
 * play.
 */
#include "engine/audio/null_audio_device.h"

#include <cmath>

#include "engine/assets/asset_paths.h"
#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

NullAudioDevice::NullAudioDevice(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : [] { return Time::unscaledTime(); }) {}

void NullAudioDevice::AddClip(std::string name, double lengthSeconds) {
  auto clip = std::make_shared<AudioClip>(name, lengthSeconds);
  // The clip was built from a copy of the name above, so the name can be moved into the key here.
  clips_[std::move(name)] = std::move(clip);
}

ClipRef NullAudioDevice::LoadClip(std::string_view resourceName) {
  // Clips added by hand or loaded earlier win over files. Failures are not stored, so each new
  // request for a missing clip searches and warns again.
  if (auto it = clips_.find(resourceName); it != clips_.end()) return it->second;
  auto file = AssetPaths::Find(Audio::ClipFile(resourceName));
  if (!file) {
    VLOG_WARN("audio: no clip " << resourceName);
    return nullptr;
  }
  auto info = ReadWavInfo(*file);
  if (!info) {
    VLOG_WARN("audio: " << file->string() << " is not a PCM WAV file");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(std::string(resourceName), info->length());
  clips_[std::string(resourceName)] = clip;
  return clip;
}

// A null clip ends the current music and adds neither a start nor a record.
void NullAudioDevice::PlayMusic(const ClipRef& clip, bool loop) {
  music_ = clip;
  musicLoop_ = loop;
  musicPlaying_ = clip != nullptr;
  musicPaused_ = false;
  musicPlayed_ = 0;
  musicStretchStart_ = Now();
  if (clip) {
    ++musicStarts_;
    records_.push_back(
        {clip->name(), AudioBus::Music, 1.0f, BusVolume(AudioBus::Music), Now(), loop});
  }
}

void NullAudioDevice::PauseMusic() {
  if (!musicPlaying_ || musicPaused_) return;
  // Banks the stretch that ends here. Started at 0, paused at 4 and resumed at 6, a track has
  // played 4 + (11 - 6) = 9 s at time 11.
  musicPlayed_ += Now() - musicStretchStart_;
  musicPaused_ = true;
}

void NullAudioDevice::ResumeMusic() {
  // Without this check, resuming a track that is not paused would restart its stretch and lose the
  // seconds since it began.
  if (!musicPlaying_ || !musicPaused_) return;
  musicPaused_ = false;
  musicStretchStart_ = Now();
}

void NullAudioDevice::StopMusic() {
  musicPlaying_ = false;
  musicPaused_ = false;
  musicPlayed_ = 0;
}

double NullAudioDevice::MusicPosition() const {
  if (!music_ || !musicPlaying_) return 0;
  double played = musicPlayed_ + (musicPaused_ ? 0 : Now() - musicStretchStart_);
  const double length = music_->length();
  // Also keeps fmod below from dividing by zero.
  if (length <= 0) return 0;
  if (musicLoop_) return std::fmod(played, length);
  return played < length ? played : length;
}

bool NullAudioDevice::IsMusicPlaying() const {
  if (!music_ || !musicPlaying_ || musicPaused_) return false;
  if (musicLoop_) return true;
  return musicPlayed_ + (Now() - musicStretchStart_) < music_->length();
}

std::optional<NullAudioDevice::Heard> NullAudioDevice::MusicSounding() const {
  if (!IsMusicPlaying()) return std::nullopt;
  return Heard{music_->name(), BusVolume(AudioBus::Music)};
}

void NullAudioDevice::PlayOneShot(AudioBus bus, const ClipRef& clip, float volume) {
  if (!clip || bus == AudioBus::Music) return;
  const double now = Now();
  // Finished voices are dropped here so the list does not grow with every play; Sounding is const
  // and skips them itself.
  std::erase_if(voices_, [now](const Voice& v) { return now - v.start >= v.clip->length(); });
  records_.push_back({clip->name(), bus, volume, BusVolume(bus), Now()});
  voices_.push_back({bus, clip, volume, Now()});
}

std::vector<NullAudioDevice::Heard> NullAudioDevice::Sounding(AudioBus bus) const {
  std::vector<Heard> out;
  const double now = Now();
  for (const auto& v : voices_) {
    if (v.bus == bus && now - v.start < v.clip->length()) {
      out.push_back({v.clip->name(), v.volume * BusVolume(bus)});
    }
  }
  return out;
}

bool NullAudioDevice::IsBusPlaying(AudioBus bus) const {
  if (bus == AudioBus::Music) return IsMusicPlaying();
  return !Sounding(bus).empty();
}

void NullAudioDevice::StopBus(AudioBus bus) {
  if (bus == AudioBus::Music) {
    StopMusic();
    return;
  }
  std::erase_if(voices_, [bus](const Voice& v) { return v.bus == bus; });
}

void NullAudioDevice::SetBusVolume(AudioBus bus, float volume) {
  busVolume_[bus] = volume;
}

float NullAudioDevice::BusVolume(AudioBus bus) const {
  auto it = busVolume_.find(bus);
  // A bus whose volume was never set plays at full volume.
  return it == busVolume_.end() ? 1.0f : it->second;
}

}  // namespace engine
