#include "engine/audio/audio_device.h"

#include "engine/audio/null_audio_device.h"

namespace engine {

const char* AudioBusName(AudioBus bus) {
  switch (bus) {
    case AudioBus::Music:
      return "music";
    case AudioBus::Effects:
      return "effects";
    case AudioBus::Voice:
      return "voice";
  }
  return "?";
}

namespace {
std::unique_ptr<AudioDevice>& Slot() {
  // Never destroyed: sources on objects torn down late in the process still reach a device.
  static auto* device = new std::unique_ptr<AudioDevice>(std::make_unique<NullAudioDevice>());
  return *device;
}
}  // namespace

AudioDevice& Audio::device() {
  return *Slot();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  Slot() = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

std::string Audio::ClipFile(std::string_view resourceName) {
  return "audio/" + std::string(resourceName) + ".wav";
}

}  // namespace engine
