/*
 * Gives audio tests an engine with the mixer hooked into its frames and a quick way to put a clip
 * on a new object. No backend is attached, so PublishSources creates no voices until a test
 * attaches one.
 */
#pragma once
// Test support: an engine with audio installed and sources on fresh objects.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/core/GameObject.h"
#include "testing/EngineFixture.h"

class AudioFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        InstallAudio(*engine);
    }

    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, const std::string& name = "Speaker") {
        GameObject* go = GameObject::Create(name);
        auto* src = go->AddComponent<AudioSource>();
        src->clip = std::move(clip);
        return src;
    }

    AudioMixer& mixer() { return engine->Service<AudioMixer>(); }
};
