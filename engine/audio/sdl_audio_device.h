#pragma once
// Sound through SDL_mixer: the music bus is SDL_mixer's music track, the effects and voice buses
// are two groups of mixing channels. Silencing a bus sets its channels' volume to 0, so a muted
// sound keeps its place.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
 public:
  // Opens the default output; nothing when no device can be opened (the caller keeps the null
  // device then).
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;

  ClipRef LoadClip(std::string_view resourceName) override;
  void PlayMusic(const ClipRef& clip, bool loop) override;
  void PauseMusic() override;
  void ResumeMusic() override;
  void StopMusic() override;
  bool IsMusicPlaying() const override;
  void PlayOneShot(AudioBus bus, const ClipRef& clip, float volume) override;
  bool IsBusPlaying(AudioBus bus) const override;
  void StopBus(AudioBus bus) override;
  void SetBusVolume(AudioBus bus, float volume) override;
  float BusVolume(AudioBus bus) const override;

  static constexpr int kEffectChannels = 24;
  static constexpr int kVoiceChannels = 8;

 private:
  class Clip;
  SdlAudioDevice() = default;
  int FirstChannel(AudioBus bus) const { return bus == AudioBus::Voice ? kEffectChannels : 0; }
  int ChannelCount(AudioBus bus) const {
    return bus == AudioBus::Voice ? kVoiceChannels : bus == AudioBus::Effects ? kEffectChannels : 0;
  }
  void ApplyChannelVolume(int channel);

  std::map<std::string, std::shared_ptr<Clip>, std::less<>> clips_;
  std::array<float, kEffectChannels + kVoiceChannels> channelVolume_{};
  std::map<AudioBus, float> busVolume_;
  bool subsystemStarted_ = false;
};

}  // namespace engine
