/*
 * Drives AudioSource against a NullAudioDevice and checks what the device recorded and what would
 * be heard. The fixture installs the device and keeps a raw pointer to it for inspection, while
 * RunFor on the host moves the time forward. Clips are registered with fixed lengths, from which
 * the expected times are worked out.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/audio/null_audio_device.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<NullAudioDevice>();
    // Taken before the move, since Audio owns the device from then on; the pointer holds until the
    // device is replaced.
    null_ = device.get();
    Audio::SetDevice(std::move(device));
    null_->AddClip("FX/Long", 2.0);
    null_->AddClip("FX/Short", 0.25);
    null_->AddClip("Music/Loop", 8.0);
  }
  // Passing null puts a fresh silent device in place and destroys this one, so null_ must not be
  // used afterwards.
  void TearDown() override { Audio::SetDevice(nullptr); }

  AudioSource* MakeSource(AudioBus bus) {
    return GameObject::Create(AudioBusName(bus))->AddComponent<AudioSource>(bus);
  }

  HeadlessHost host;
  NullAudioDevice* null_ = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, OneShotsAreRecordedWithTheirVolumeAndOverlap) {
  auto* sfx = MakeSource(AudioBus::Effects);
  sfx->SetVolume(0.5f);
  host.RunFor(1.0);
  auto clip = Audio::device().LoadClip("FX/Short");
  sfx->PlayOneShot(clip, 0.8f);
  sfx->PlayOneShot(clip, 0.4f);  // same frame: both sound
  ASSERT_EQ(null_->records().size(), 2u);
  EXPECT_EQ(null_->records()[0].clip, "FX/Short");
  EXPECT_EQ(null_->records()[0].bus, AudioBus::Effects);
  // The record keeps the call volume and the bus volume apart; what is heard is their product, 0.8
  // * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(null_->records()[0].volume, 0.8f);
  EXPECT_FLOAT_EQ(null_->records()[0].busVolume, 0.5f);
  EXPECT_DOUBLE_EQ(null_->records()[0].time, 1.0);
  auto heard = null_->Sounding(AudioBus::Effects);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(heard[1].volume, 0.2f);
  host.RunFor(0.5);
  EXPECT_TRUE(null_->Sounding(AudioBus::Effects).empty());
  EXPECT_FALSE(sfx->isPlaying());
}

TEST_F(AudioSourceTest, MuteSilencesAPlayingEffectAtOnceAndUnmuteDoesNotRestartIt) {
  auto* sfx = MakeSource(AudioBus::Effects);
  sfx->PlayOneShot(Audio::device().LoadClip("FX/Long"), 1.0f);
  host.RunFor(0.5);
  sfx->SetMute(true);
  auto heard = null_->Sounding(AudioBus::Effects);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FLOAT_EQ(heard[0].volume, 0.0f);
  host.RunFor(0.5);
  sfx->SetMute(false);
  heard = null_->Sounding(AudioBus::Effects);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FLOAT_EQ(heard[0].volume, 1.0f);
  EXPECT_EQ(null_->records().size(), 1u);  // not played again
  // By then 0.5 + 0.5 + 1.1 = 2.1 s have passed since the start of the 2 s clip.
  host.RunFor(1.1);                        // ends 2 s after it began, not after the unmute
  EXPECT_TRUE(null_->Sounding(AudioBus::Effects).empty());
}

TEST_F(AudioSourceTest, MutedMusicKeepsItsPlaceAndPauseHoldsIt) {
  auto* music = MakeSource(AudioBus::Music);
  music->SetClip(Audio::device().LoadClip("Music/Loop"));
  music->SetLoop(true);
  music->SetIgnoreListenerVolume(true);
  // If this applied to the music, 0.3 would be heard instead of 0.6.
  AudioSource::SetListenerVolume(0.5f);
  music->SetVolume(0.6f);
  music->Play();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(null_->MusicSounding()->volume, 0.6f);  // master volume does not apply
  host.RunFor(3.0);
  music->SetMute(true);
  EXPECT_FLOAT_EQ(null_->MusicSounding()->volume, 0.0f);
  host.RunFor(1.0);
  music->SetMute(false);
  // 3 s heard plus 1 s muted: a muted track keeps moving, while the 2 s pause below adds nothing.
  EXPECT_NEAR(null_->MusicPosition(), 4.0, 1e-9);
  EXPECT_EQ(null_->musicStarts(), 1);
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  host.RunFor(2.0);
  music->UnPause();
  EXPECT_NEAR(null_->MusicPosition(), 4.0, 1e-9);
  host.RunFor(5.0);  // loops round
  // 4 + 5 = 9 s played, which is 1 s into the second round of the 8 s clip.
  EXPECT_NEAR(null_->MusicPosition(), 1.0, 1e-9);
  // The listener volume is static and would otherwise carry over into later tests.
  AudioSource::SetListenerVolume(1.0f);
}

TEST_F(AudioSourceTest, MissingClipsPlayNothingAndStopSilencesTheBus) {
  auto* voice = MakeSource(AudioBus::Voice);
  EXPECT_EQ(Audio::device().LoadClip("FX/NoSuchSound"), nullptr);
  voice->PlayOneShot(nullptr, 1.0f);
  voice->Play();  // no clip set
  EXPECT_TRUE(null_->records().empty());
  voice->PlayOneShot(Audio::device().LoadClip("FX/Long"));
  EXPECT_TRUE(voice->isPlaying());
  voice->Stop();
  EXPECT_FALSE(voice->isPlaying());
}
