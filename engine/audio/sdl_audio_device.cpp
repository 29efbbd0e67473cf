/*
 * Plays named clips through SDL_mixer. Open starts the audio subsystem and the output, then splits
 * the mixing channels into two tagged groups. LoadClip decodes a file once and shares it through
 * clips_; PlayOneShot puts the decoded chunk on a channel of its bus's group, while PlayMusic uses
 * the mixer's one music track. Sound volumes and bus volumes are stored apart and multiplied when
 * applied, so a bus change also reaches sounds already playing.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/assets/asset_paths.h"
#include "engine/core/log.h"

namespace engine {

// A decoded clip. The device frees the mixer data before it closes the output, so a clip kept
// longer by a caller is simply silent.
class SdlAudioDevice::Clip : public AudioClip {
 public:
  Clip(std::string name, double length, Mix_Chunk* chunk, std::string file)
      : AudioClip(std::move(name), length), chunk_(chunk), file_(std::move(file)) {}
  ~Clip() override { Release(); }
  Mix_Chunk* chunk() const { return chunk_; }
  // The music handle is opened from the file on first use and kept. After Release chunk_ is null,
  // so this returns null instead of opening the file again.
  Mix_Music* music() {
    if (!music_ && chunk_) music_ = Mix_LoadMUS(file_.c_str());
    return music_;
  }
  // Nulling both pointers makes a second call do nothing, which matters because the destructor
  // calls this again after the device has done so.
  void Release() {
    if (music_) Mix_FreeMusic(music_);
    if (chunk_) Mix_FreeChunk(chunk_);
    music_ = nullptr;
    chunk_ = nullptr;
  }

 private:
  Mix_Chunk* chunk_;
  Mix_Music* music_ = nullptr;
  std::string file_;
};

namespace {
// Clamps to [0, 1] before scaling to the mixer's 0 to 128: 0.5 gives 64 and 1.5 gives 128. A
// negative number must not get through, since Mix_Volume takes -1 as a query and changes nothing.
int MixerVolume(float v) {
  return static_cast<int>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * MIX_MAX_VOLUME));
}
// Music would get the effects tag here, so callers deal with that bus before they ask.
int GroupTag(AudioBus bus) {
  return bus == AudioBus::Voice ? 2 : 1;
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    VLOG_WARN("audio: SDL audio unavailable: " << SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    VLOG_WARN("audio: cannot open the output: " << Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  device->subsystemStarted_ = true;
  // 24 + 8 channels: 0 to 23 carry effects and 24 to 31 carry voice, the same split FirstChannel
  // and ChannelCount use.
  Mix_AllocateChannels(kEffectChannels + kVoiceChannels);
  Mix_GroupChannels(0, kEffectChannels - 1, GroupTag(AudioBus::Effects));
  Mix_GroupChannels(kEffectChannels, kEffectChannels + kVoiceChannels - 1,
                    GroupTag(AudioBus::Voice));
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Clearing the map drops only the device's references. A caller's ClipRef would otherwise free
  // its chunk after Mix_CloseAudio.
  for (auto& [name, clip] : clips_) {
    if (clip) clip->Release();
  }
  clips_.clear();
  if (subsystemStarted_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

ClipRef SdlAudioDevice::LoadClip(std::string_view resourceName) {
  if (auto it = clips_.find(resourceName); it != clips_.end()) return it->second;
  std::shared_ptr<Clip> clip;
  if (auto file = AssetPaths::Find(Audio::ClipFile(resourceName))) {
    if (Mix_Chunk* chunk = Mix_LoadWAV(file->c_str())) {
      int freq = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&freq, &format, &channels);
      // The mixer converts a loaded chunk to the output format, so its byte length is divided by
      // the output's rate, not the file's: 44100 * 2 * 2 = 176400 bytes per second, and 352800
      // bytes last 2 seconds.
      const double bytesPerSecond =
          static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
      clip = std::make_shared<Clip>(std::string(resourceName),
                                    bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0.0, chunk,
                                    file->string());
    } else {
      VLOG_WARN("audio: cannot decode " << file->string() << ": " << Mix_GetError());
    }
  } else {
    VLOG_WARN("audio: no clip " << resourceName);
  }
  // Failures are not cached, so a later call looks for the file again.
  if (clip) clips_[std::string(resourceName)] = clip;
  return clip;
}

void SdlAudioDevice::PlayMusic(const ClipRef& clipRef, bool loop) {
  auto* clip = dynamic_cast<const Clip*>(clipRef.get());
  // Halting comes before the checks, so a null clip, or one made by another device, also stops the
  // current music.
  Mix_HaltMusic();
  if (!clip) return;
  Mix_Music* music = const_cast<Clip*>(clip)->music();
  if (!music) {
    VLOG_WARN("audio: cannot play " << clip->name() << " as music: " << Mix_GetError());
    return;
  }
  Mix_VolumeMusic(MixerVolume(BusVolume(AudioBus::Music)));
  Mix_PlayMusic(music, loop ? -1 : 1);
}

void SdlAudioDevice::PauseMusic() {
  Mix_PauseMusic();
}
void SdlAudioDevice::ResumeMusic() {
  Mix_ResumeMusic();
}
void SdlAudioDevice::StopMusic() {
  Mix_HaltMusic();
}
bool SdlAudioDevice::IsMusicPlaying() const {
  // The mixer still reports paused music as playing, hence the second test.
  return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioDevice::PlayOneShot(AudioBus bus, const ClipRef& clipRef, float volume) {
  auto* clip = dynamic_cast<const Clip*>(clipRef.get());
  if (!clip || !clip->chunk() || bus == AudioBus::Music) return;
  const int tag = GroupTag(bus);
  int channel = Mix_GroupAvailable(tag);
  if (channel < 0) {  // every channel busy: the oldest sound gives way
    channel = Mix_GroupOldest(tag);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
  }
  // Kept without the bus volume, so that SetBusVolume can work out the product again later.
  channelVolume_[static_cast<std::size_t>(channel)] = volume;
  // Set before the sound starts, or it would begin at the volume of the channel's previous sound.
  ApplyChannelVolume(channel);
  Mix_PlayChannel(channel, clip->chunk(), 0);
}

// Sound volume times bus volume: 0.5 on a bus at 0.5 gives 0.25, which is 32 for the mixer.
void SdlAudioDevice::ApplyChannelVolume(int channel) {
  const AudioBus bus = channel >= kEffectChannels ? AudioBus::Voice : AudioBus::Effects;
  Mix_Volume(channel,
             MixerVolume(channelVolume_[static_cast<std::size_t>(channel)] * BusVolume(bus)));
}

bool SdlAudioDevice::IsBusPlaying(AudioBus bus) const {
  if (bus == AudioBus::Music) return IsMusicPlaying();
  for (int c = FirstChannel(bus); c < FirstChannel(bus) + ChannelCount(bus); ++c) {
    if (Mix_Playing(c)) return true;
  }
  return false;
}

void SdlAudioDevice::StopBus(AudioBus bus) {
  if (bus == AudioBus::Music) {
    StopMusic();
    return;
  }
  Mix_HaltGroup(GroupTag(bus));
}

void SdlAudioDevice::SetBusVolume(AudioBus bus, float volume) {
  // Stored unclamped, so BusVolume returns exactly what was set; the limit applies to the final
  // product.
  busVolume_[bus] = volume;
  if (bus == AudioBus::Music) {
    Mix_VolumeMusic(MixerVolume(volume));
    return;
  }
  for (int c = FirstChannel(bus); c < FirstChannel(bus) + ChannelCount(bus); ++c)
    ApplyChannelVolume(c);
}

float SdlAudioDevice::BusVolume(AudioBus bus) const {
  auto it = busVolume_.find(bus);
  return it == busVolume_.end() ? 1.0f : it->second;
}

}  // namespace engine
