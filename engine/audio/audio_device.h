#pragma once
// The sound output the app plays through. Three buses: one music track (looping, pausable) and
// two groups of overlapping one-shots (effects and voice). A bus volume of 0 silences what it
// plays at once without stopping it, so raising the volume again carries on where the sound is.
// Clips are loaded by resource name ("FX/ButtonTap" is audio/FX/ButtonTap.wav among the assets).
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class AudioBus { Music, Effects, Voice };
const char* AudioBusName(AudioBus bus);

class AudioClip {
 public:
  AudioClip(std::string name, double lengthSeconds)
      : name_(std::move(name)), length_(lengthSeconds) {}
  virtual ~AudioClip() = default;
  const std::string& name() const { return name_; }
  double length() const { return length_; }

 private:
  std::string name_;
  double length_;
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Null when no such resource exists or it cannot be decoded (with a log line).
  virtual ClipRef LoadClip(std::string_view resourceName) = 0;

  // Starts the clip from its beginning on the music bus, replacing what played there.
  virtual void PlayMusic(const ClipRef& clip, bool loop) = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;

  // Plays the clip once on an effects or voice bus, over whatever that bus already plays;
  // heard at volume × the bus volume.
  virtual void PlayOneShot(AudioBus bus, const ClipRef& clip, float volume) = 0;
  virtual bool IsBusPlaying(AudioBus bus) const = 0;
  virtual void StopBus(AudioBus bus) = 0;

  virtual void SetBusVolume(AudioBus bus, float volume) = 0;
  virtual float BusVolume(AudioBus bus) const = 0;
};

// The process's device. Until a host sets one it is a silent null device.
class Audio {
 public:
  static AudioDevice& device();
  static void SetDevice(std::unique_ptr<AudioDevice> device);
  // The resource file of a clip name.
  static std::string ClipFile(std::string_view resourceName);
};

}  // namespace engine
