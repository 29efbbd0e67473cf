#pragma once
// A silent device for headless runs and tests. It keeps a record of every play (clip, bus,
// volume, time) and models what would be heard: a one-shot sounds for its clip's length from the
// moment it was played, at its volume times the bus volume.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

struct AudioPlayRecord {
  std::string clip;
  AudioBus bus;
  float volume;     // the volume of the call
  float busVolume;  // the bus volume at that moment
  double time;
  bool loop = false;  // music only
};

class NullAudioDevice : public AudioDevice {
 public:
  // `clock` gives the current time in seconds; by default the engine's unscaled time.
  explicit NullAudioDevice(std::function<double()> clock = {});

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

  // A clip that needs no file, for tests.
  void AddClip(std::string name, double lengthSeconds);

  const std::vector<AudioPlayRecord>& records() const { return records_; }
  void ClearRecords() { records_.clear(); }

  struct Heard {
    std::string clip;
    float volume;  // as heard: call volume × bus volume
  };
  // The one-shots of a bus that are still sounding now (muted ones at volume 0).
  std::vector<Heard> Sounding(AudioBus bus) const;
  // The music as heard now: its clip and volume, or nothing while stopped or paused.
  std::optional<Heard> MusicSounding() const;
  double MusicPosition() const;  // seconds into the clip (wrapped when looping)
  int musicStarts() const { return musicStarts_; }

 private:
  struct Voice {
    AudioBus bus;
    ClipRef clip;
    float volume;
    double start;
  };
  double Now() const { return clock_(); }

  std::function<double()> clock_;
  std::map<std::string, ClipRef, std::less<>> clips_;
  std::vector<AudioPlayRecord> records_;
  std::vector<Voice> voices_;
  std::map<AudioBus, float> busVolume_;
  ClipRef music_;
  bool musicLoop_ = false;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  double musicPlayed_ = 0;        // seconds of the track played before the current stretch
  double musicStretchStart_ = 0;  // when the current unpaused stretch began
  int musicStarts_ = 0;
};

}  // namespace engine
