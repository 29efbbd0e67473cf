/*
 * Checks the sound manager against a device that records what is played, so clip, bus and volume
 * can be compared without real audio. Boot creates the manager through a registered scene and
 * steps once so that its Start runs. The tests then change switches, time or scenes and compare
 * what the device reports with the preferences and the toggle events. The device, skins and events
 * are process-wide and are reset around each test.
 */
#include "game/core/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/assets/asset_paths.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/core/ui_boot_scene.h"

using namespace varnel;
using engine::AudioBus;
using engine::NullAudioDevice;

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPreferences::UseMemoryStore();  // a fresh install: every switch on
    auto device = std::make_unique<NullAudioDevice>();
    // Ownership passes to Audio below; this plain pointer is good only until the device is
    // replaced, so a test that swaps the device must set it again.
    audio_ = device.get();
    engine::Audio::SetDevice(std::move(device));
    GameSkinData::Reset();
  }
  void TearDown() override {
    engine::Audio::SetDevice(nullptr);
    // Handlers subscribed in the tests capture locals of the test body, so they must not outlive
    // it.
    SoundManager::onMusicToggleEvent.Clear();
    SoundManager::onFXToggleEvent.Clear();
    GameSkinData::Reset();
  }
  SoundManager* Boot() {
    engine::SceneManager::Register("SoundScene", [] { SoundManager::Create(); });
    host_.Boot("SoundScene");
    host_.Step();  // Start
    return SoundManager::instance.get();
  }
  // -1 means no effect is sounding at all, which keeps it apart from a muted effect, heard at 0.
  float HeardEffectVolume() {
    auto heard = audio_->Sounding(AudioBus::Effects);
    return heard.empty() ? -1.0f : heard.back().volume;
  }

  engine::HeadlessHost host_;
  NullAudioDevice* audio_ = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, EveryEffectIsOurGeneratedClipAndMissingOnesStayEmpty) {
  auto* sound = Boot();
  ASSERT_NE(sound, nullptr);
  // Relies on the members running without gaps from 0 to Slide. The count of 12 after the loop
  // means Slide is 11, and that playing the music added nothing to this cache.
  for (int i = 0; i <= static_cast<int>(AudioClips::Slide); ++i) {
    const auto id = static_cast<AudioClips>(i);
    auto clip = sound->LoadAudioClipWithName(id);
    ASSERT_NE(clip, nullptr) << EnumName(id);
    EXPECT_EQ(clip->name(), "FX/" + std::string(EnumName(id)));
    // Loose bounds that catch an empty or runaway clip without pinning exact lengths.
    EXPECT_GT(clip->length(), 0.03);
    EXPECT_LT(clip->length(), 3.0);
  }
  EXPECT_EQ(sound->cachedClipCount(), 12u);

  // With no sound files at all, a clip is cached as empty and never plays.
  SoundManager::instance.reset();
  auto fresh = std::make_unique<NullAudioDevice>();
  audio_ = fresh.get();
  engine::Audio::SetDevice(std::move(fresh));
  engine::AssetPaths::SetRoots({"no-such-folder"});
  // The old instance was reset above; otherwise Awake would destroy this manager as a duplicate.
  auto* bare = SoundManager::Create();
  EXPECT_EQ(bare->LoadAudioClipWithName(AudioClips::Chime), nullptr);
  engine::AssetPaths::ResetToDefault();
  bare->PlayOneShot(AudioClips::Chime, 1.0f);  // the empty entry wins over the file now present
  // Still one entry: the play found the cached key and did not load the clip again.
  EXPECT_EQ(bare->cachedClipCount(), 1u);
  EXPECT_TRUE(audio_->Sounding(AudioBus::Effects).empty());
}

TEST_F(SoundManagerTest, OneShotsPlayAtTheirVolumeOnlyWhileEffectsAreOn) {
  auto* sound = Boot();
  sound->PlayOneShot(AudioClips::ButtonTap, 0.7f);
  sound->PlayOneShot(AudioClips::ButtonTap, 0.7f);  // one frame, two sounds
  const auto& r = audio_->records();
  // Counted by bus because the music started at boot is in the records too.
  ASSERT_EQ(std::count_if(r.begin(), r.end(), [](auto& x) { return x.bus == AudioBus::Effects; }),
            2);
  EXPECT_EQ(r.back().clip, "FX/ButtonTap");
  EXPECT_FLOAT_EQ(r.back().volume, 0.7f);
  EXPECT_EQ(audio_->Sounding(AudioBus::Effects).size(), 2u);
  // Sets the preference without muting the source, so it is the check inside PlayOneShot that
  // stops the next sound.
  PlayerPreference::isSFXEnabled(false);
  audio_->ClearRecords();
  sound->PlayOneShot(AudioClips::ButtonTap, 0.7f);
  EXPECT_TRUE(audio_->records().empty());
}

TEST_F(SoundManagerTest, MutingEffectsSilencesAPlayingOneAtOnceAndUnmutingDoesNotReplayIt) {
  auto* sound = Boot();
  std::vector<bool> toggles;
  SoundManager::onFXToggleEvent.Subscribe([&](bool muted) { toggles.push_back(muted); });
  sound->PlayOneShot(AudioClips::Clap, 1.0f);
  host_.RunFor(0.25);
  // The clap was played at 1.0, so what is heard equals the source's own volume.
  EXPECT_FLOAT_EQ(HeardEffectVolume(), sound->_sfxVolume);
  sound->ToggleFX();
  EXPECT_FALSE(PlayerPreference::isSFXEnabled());
  // 0 and not -1: the clap is still running, only muted.
  EXPECT_FLOAT_EQ(HeardEffectVolume(), 0.0f);
  sound->ToggleFX();
  EXPECT_TRUE(PlayerPreference::isSFXEnabled());
  EXPECT_FLOAT_EQ(HeardEffectVolume(), sound->_sfxVolume);
  EXPECT_EQ(audio_->records().size(), 2u);  // the music and the one clap
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, MusicStartsOnAFreshInstallAndUnmutingKeepsItsPlace) {
  auto* sound = Boot();
  auto music = audio_->MusicSounding();
  ASSERT_TRUE(music);
  EXPECT_EQ(music->clip, "Music/TableLoop");
  EXPECT_FLOAT_EQ(music->volume, sound->_musicVolume);
  std::vector<bool> toggles;
  SoundManager::onMusicToggleEvent.Subscribe([&](bool muted) { toggles.push_back(muted); });
  host_.RunFor(2.0);
  sound->ToggleMusic();
  // Muted music still counts as sounding, at volume 0.
  EXPECT_FLOAT_EQ(audio_->MusicSounding()->volume, 0.0f);
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
  host_.RunFor(1.0);
  sound->ToggleMusic();
  EXPECT_EQ(audio_->musicStarts(), 1);
  // Two seconds before the mute and one during it make about 3.0, so the music ran on silently. A
  // restart would read near 0.
  EXPECT_GT(audio_->MusicPosition(), 2.9);
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  sound->PauseBGMusic();
  // Pausing, unlike muting, takes the music out of what is sounding.
  EXPECT_FALSE(audio_->MusicSounding());
  sound->ResumeBGMusic();
  EXPECT_TRUE(audio_->MusicSounding());
}

TEST_F(SoundManagerTest, MusicSwitchedOffStaysSilentUntilUnmuted) {
  // Set before Boot, because Start reads the switch to decide whether to begin the music.
  PlayerPreference::isMusicEnabled(false);
  auto* sound = Boot();
  EXPECT_FALSE(audio_->MusicSounding());
  sound->ResumeBGMusic();
  EXPECT_FALSE(audio_->MusicSounding());
  // Start skipped the music, so the source has no clip yet; unmuting has to load the skin's music
  // and start it, which gives the single start counted below.
  sound->UnMuteMusic();
  EXPECT_TRUE(audio_->MusicSounding());
  EXPECT_EQ(audio_->musicStarts(), 1);
}

TEST_F(SoundManagerTest, DelayedOneShotRunsOnRealTimeAcrossASceneLoad) {
  auto* sound = Boot();
  engine::SceneManager::Register("Other", [] {});
  engine::Time::SetTimeScale(0.0);  // a paused game still hears it
  sound->PlayDelayedOneShot(AudioClips::CashRegister, 0.2f, 0.5f);
  engine::SceneManager::LoadScene("Other");
  host_.RunFor(0.1);
  // Reads the records afresh at each call, so the same check serves before and after the delay.
  const auto count = [&] {
    const auto& r = audio_->records();
    return std::count_if(r.begin(), r.end(), [](auto& x) { return x.clip == "FX/CashRegister"; });
  };
  EXPECT_EQ(count(), 0);
  // 0.1 and 0.15 add up to 0.25, past the delay of 0.2; the earlier check at 0.1 was still short
  // of it.
  host_.RunFor(0.15);
  EXPECT_EQ(count(), 1);
  EXPECT_FLOAT_EQ(audio_->records().back().volume, 0.5f);
  // The time scale is static, so a paused clock would carry over into later tests.
  engine::Time::SetTimeScale(1.0);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndVoiceHasItsOwnSwitch) {
  auto* sound = Boot();
  // Muted first, so that a copy which unmuted or restarted the music would show in the volume
  // checked below.
  sound->MuteMusic();
  SoundManager::Create();
  host_.Step();
  EXPECT_EQ(SoundManager::instance.get(), sound);
  // The first manager lives outside the active scene, so a root left here would be the copy.
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), 0u);
  // The copy left the first manager's music alone: still playing, still muted.
  ASSERT_TRUE(audio_->MusicSounding());
  EXPECT_FLOAT_EQ(audio_->MusicSounding()->volume, 0.0f);
  std::vector<bool> toggles;
  SoundManager::onFXToggleEvent.Subscribe([&](bool muted) { toggles.push_back(muted); });
  // Played on the voice source directly, since the manager's own PlayOneShot goes to the effects
  // source.
  sound->_sfxVoiceSource->PlayOneShot(sound->LoadAudioClipWithName(AudioClips::MessagePing));
  sound->ToggleVoiceFX();
  EXPECT_FALSE(PlayerPreference::isVoiceSFXEnabled());
  EXPECT_TRUE(PlayerPreference::isSFXEnabled());
  ASSERT_EQ(audio_->Sounding(AudioBus::Voice).size(), 1u);
  EXPECT_FLOAT_EQ(audio_->Sounding(AudioBus::Voice)[0].volume, 0.0f);
  sound->StopAllVoiceSFX();
  EXPECT_TRUE(audio_->Sounding(AudioBus::Voice).empty());
  sound->ToggleVoiceFX();
  // The voice switch reports through the effects event: true for the mute, false for the unmute.
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, TheMenuSceneBringsTheMusicOnAFreshInstall) {
  RegisterScenes();
  host_.Boot(UIBootScene::kSceneName);
  // The boot scene itself is silent; the music arrives with the intro scene.
  EXPECT_FALSE(audio_->MusicSounding());
  ASSERT_TRUE(host_.RunUntil(
      [] { return engine::SceneManager::GetSceneByName("IntroScene") != nullptr; }, 3));
  // One more step after the scene appears lets the manager's Start run and begin the music.
  host_.Step();
  ASSERT_TRUE(SoundManager::instance);
  ASSERT_TRUE(audio_->MusicSounding());
  EXPECT_EQ(audio_->MusicSounding()->clip, "Music/TableLoop");
  EXPECT_NE(engine::HeadlessHost::Find("DontDestroyOnLoad:SoundManager"), nullptr);
}
