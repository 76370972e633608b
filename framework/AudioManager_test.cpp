/*
 * Calls the static AudioManager functions and checks their effect on the fixture's real
 * AudioController, so the path building and the forwarding are tested together. Interface sounds
 * are half-second WAV files under "Voice/music/"; bundle clips come from the fixture's table a
 * frame after they are asked for.
 */
#include "framework/AudioManager.h"

#include <gtest/gtest.h>

#include <string>

#include "app/GlobalScript.h"
#include "framework/AudioControllerFixture.h"

class AudioManagerTest : public AudioControllerFixture {
protected:
    void SetUp() override {
        AudioControllerFixture::SetUp();
        for (const char* name : {"click", "message", "toggle"})
            WriteClip(std::string("Voice/music/") + name, 0.5);
    }
};

TEST_F(AudioManagerTest, InterfaceSoundsPlayTheirBuiltInClips) {
    const std::vector<std::pair<const char*, void (*)()>> cases = {
        {"click", &AudioManager::PlayClickAudio},
        {"message", &AudioManager::PlayMessageAudio},
        {"toggle", &AudioManager::PlayMenuToggleAudio},
        {"toggle", &AudioManager::PlayToggleAudio},
    };
    for (const auto& [clip, play] : cases) {
        SCOPED_TRACE(clip);
        // Two cases share the "toggle" clip. Without this stop, the last case could pass on the
        // sound still playing from the one before it.
        controller->StopAllClips();
        play();
        EXPECT_TRUE(Playing(std::string("Voice/music/") + clip));
    }

    // The last case left "toggle" playing, so there is something to pause.
    AudioManager::PauseAudioClip("toggle");
    EXPECT_FALSE(Playing("Voice/music/toggle"));
    AudioManager::PlayAudioClip("click");
    AudioManager::StopAudioClip("click");
    EXPECT_FALSE(Playing("Voice/music/click"));
}

// Goes through three states in turn: no global object, setting off, setting on.
// PlayAudioClipBaseOnSettings is heard just in the last.
TEST_F(AudioManagerTest, SoundSettingGatesOnlyThePlayBasedOnSettings) {
    AudioManager::PlayAudioClipBaseOnSettings("click");
    EXPECT_FALSE(Playing("Voice/music/click")) << "no global object: nothing plays";

    GlobalScript* global = GameObject::Create("GlobalScript")->AddComponent<GlobalScript>();
    global->set_IsAudioEnabled(false);
    AudioManager::PlayAudioClipBaseOnSettings("click");
    EXPECT_FALSE(Playing("Voice/music/click"));

    // The other calls do not consult the setting.
    AudioManager::PlayClickAudio();
    EXPECT_TRUE(Playing("Voice/music/click"));
    // Silences the ungated click, so the final check can succeed only through the gated call.
    controller->StopAllClips();

    global->set_IsAudioEnabled(true);
    AudioManager::PlayAudioClipBaseOnSettings("click");
    EXPECT_TRUE(Playing("Voice/music/click"));
}

TEST_F(AudioManagerTest, NarrationFromABundleRunsItsActionAfterTheClipLength) {
    AddBundleClip("dinosaur-voice-en", "trex", 0.5);
    int done = 0;
    AudioManager::PlayAudioClipInAssetBunle("dinosaur-voice-en", "trex", [&] { ++done; });
    // The request reaches the loader during the call itself, before any frame is stepped.
    EXPECT_EQ(LoadsOf("dinosaur-voice-en", "trex"), 1);
    StepFrames(1);
    AudioSource* trex = Pooled("dinosaur-voice-en_trex");
    ASSERT_NE(trex, nullptr);
    EXPECT_TRUE(trex->isPlaying());
    EXPECT_FLOAT_EQ(trex->volume, 1.0f);
    // The clip lasts 0.5 s from its start: 0.4 s is before the end, and 0.2 s more goes past it.
    StepSeconds(0.4);
    EXPECT_EQ(done, 0);
    StepSeconds(0.2);
    EXPECT_EQ(done, 1);
}

TEST_F(AudioManagerTest, StopAllSoundEndsClipsAndBackgroundMusic) {
    WriteClip("Audio/SolarVoice/tyx", 1.0);
    AudioManager::PlayBGM("SolarVoice/tyx");
    // No frame is needed first: built-in music is loaded and started inside PlayBGM.
    ASSERT_TRUE(controller->BGMAudioSource);
    EXPECT_TRUE(controller->BGMAudioSource->loop);
    AudioManager::PlayClickAudio();
    AudioManager::StopAllSound();
    StepFrames(1);
    EXPECT_FALSE(controller->BGMAudioSource);
    EXPECT_FALSE(Playing("Voice/music/click"));
}

TEST_F(AudioManagerTest, EveryCallDoesNothingWithoutAController) {
    // Destroyed immediately so that Instance() is already null for the first call below. The
    // fixture's pointer is cleared because its object no longer exists.
    Object::DestroyImmediate(controller->gameObject());
    controller = nullptr;
    // The clip is available to the loader, so an empty request list shows that the calls stopped
    // before asking for it, not that the clip could not be found.
    AddBundleClip("dinosaur-voice-cn", "trex", 0.5);
    int done = 0;
    AudioManager::PlayClickAudio();
    AudioManager::PlayAudioClip("click", [&] { ++done; });
    AudioManager::PlayAudioClipInAssetBunle("dinosaur-voice-cn", "trex", [&] { ++done; });
    AudioManager::PlayBGM("SolarVoice/tyx");
    AudioManager::PlayBGMFromAssetBundle("dinosaur-voice-cn", "trex", 1, [&] { ++done; });
    AudioManager::SetBGMVolume(0.5f);
    AudioManager::PauseBGM();
    AudioManager::UnPauseBGM();
    AudioManager::PauseAllClips();
    AudioManager::StopAllClips();
    AudioManager::StopAllSound();
    AudioManager::StopBGM();
    StepSeconds(1);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(loadRequests.empty());
    EXPECT_EQ(AudioController::Instance(), nullptr);
}
