/*
 * Exercises the SDL device against a generated tone and the WAV functions against temporary files.
 * The fixture selects SDL's dummy driver, writes the tone into a fresh directory and points
 * AssetPaths at it, so that LoadClip finds it by resource name.
 */
#include "engine/audio/sdl_audio_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/assets/asset_paths.h"
#include "engine/audio/wav_file.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets its own asset root. TearDown restores the default roots before it deletes the
// directory.
class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver mixes without any sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "varnel-audio-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so root_ can be taken from
    // pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "audio" / "FX");
    // 44100 mono samples at 44100 Hz, the length the test later expects from the clip.
    std::vector<float> tone(44100);  // one second
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(i * 0.06f);
    ASSERT_TRUE(WriteWav16(root_ / "audio" / "FX" / "Tone.wav", 44100, 1, tone));
    AssetPaths::SetRoots({root_});
  }
  void TearDown() override {
    AssetPaths::ResetToDefault();
    // With an error code, a failed cleanup is ignored instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

}  // namespace

TEST_F(SdlAudioDeviceTest, PlaysMutesAndStopsThroughTheMixer) {
  auto device = SdlAudioDevice::Open();
  if (!device) GTEST_SKIP() << "no SDL audio driver";
  auto clip = device->LoadClip("FX/Tone");
  ASSERT_NE(clip, nullptr);
  // The tolerance leaves room for a few samples gained or lost in converting mono to the output
  // format.
  EXPECT_NEAR(clip->length(), 1.0, 0.01);
  EXPECT_EQ(device->LoadClip("FX/Tone"), clip);  // cached
  EXPECT_EQ(device->LoadClip("FX/Missing"), nullptr);

  device->PlayOneShot(AudioBus::Effects, clip, 0.5f);
  // The first sound is still playing, so this one takes a second channel and StopBus has to
  // silence both.
  device->PlayOneShot(AudioBus::Effects, clip, 0.5f);
  EXPECT_TRUE(device->IsBusPlaying(AudioBus::Effects));
  EXPECT_FALSE(device->IsBusPlaying(AudioBus::Voice));
  device->SetBusVolume(AudioBus::Effects, 0.0f);
  EXPECT_TRUE(device->IsBusPlaying(AudioBus::Effects));  // silent, still in place
  device->StopBus(AudioBus::Effects);
  EXPECT_FALSE(device->IsBusPlaying(AudioBus::Effects));

  // The same clip serves as music, which opens its file again, so the file must still exist here.
  device->PlayMusic(clip, true);
  EXPECT_TRUE(device->IsMusicPlaying());
  device->PauseMusic();
  EXPECT_FALSE(device->IsMusicPlaying());
  device->ResumeMusic();
  EXPECT_TRUE(device->IsMusicPlaying());
  device->StopMusic();
  EXPECT_FALSE(device->IsMusicPlaying());
}

TEST(WavFile, WritesAndReadsBackTheHeaderAndRefusesOtherFiles) {
  const fs::path file =
      fs::temp_directory_path() / ("varnel-wav-" + std::to_string(::getpid()) + ".wav");
  // 22050 frames * 2 channels * 3 seconds of samples. The value 2.0 lies outside the range and is
  // clamped on writing.
  ASSERT_TRUE(WriteWav16(file, 22050, 2, std::vector<float>(22050 * 2 * 3, 2.0f)));  // clipped
  auto info = ReadWavInfo(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sampleRate, 22050);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->bitsPerSample, 16);
  EXPECT_DOUBLE_EQ(info->length(), 3.0);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "RIFF\x04\x00\x00\x00WAVEjunk";
  }
  EXPECT_FALSE(ReadWavInfo(file));
  fs::remove(file);
  EXPECT_FALSE(ReadWavInfo(file));
}
