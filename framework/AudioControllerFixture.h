#pragma once
// Test support for the audio service: an engine with audio installed, a resources folder for
// built-in clips, an AudioController, and a bundle clip loader that answers from a table one
// frame after it is asked, as the asset bundle manager would.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/AudioController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/resources/ResourceFolderFixture.h"

class AudioControllerFixture : public ResourceFolderFixture {
protected:
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        InstallAudio(*engine);
        controller = GameObject::Create("AudioController")->AddComponent<AudioController>();
        AudioController::SetBundleClipLoader([this](std::string bundle, std::string clip,
                                                    std::function<void(std::shared_ptr<AudioClip>)> done) {
            return LoadFromTable(std::move(bundle), std::move(clip), std::move(done));
        });
    }

    // A mono WAV of `seconds` under the resources folder, e.g. "Voice/music/click".
    void WriteClip(const std::string& path, double seconds) {
        const int rate = 8000;
        Write(path + ".wav",
              audio_test::Wav16(1, rate, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1000)));
    }
    // A clip that the bundle `bundle` holds.
    void AddBundleClip(const std::string& bundle, const std::string& clip, double seconds) {
        const int rate = 8000;
        bundleClips[bundle + "/" + clip] =
            audio_test::ConstantClip(clip, 1000, static_cast<int>(seconds * rate), rate);
    }

    AudioSource* Pooled(const std::string& key) const {
        auto it = controller->AudiosPool.find(key);
        return it == controller->AudiosPool.end() ? nullptr : it->second.Get();
    }
    bool Playing(const std::string& key) const {
        AudioSource* s = Pooled(key);
        return s && s->isPlaying();
    }
    // Names of the controller's child objects, first to last.
    std::vector<std::string> Children() const {
        std::vector<std::string> names;
        Transform* t = controller->transform();
        for (int i = 0; i < t->childCount(); ++i) names.push_back(t->GetChild(i)->gameObject()->name);
        return names;
    }
    int LoadsOf(const std::string& bundle, const std::string& clip) const {
        int n = 0;
        for (const auto& r : loadRequests) n += r == bundle + "/" + clip;
        return n;
    }

    AudioController* controller = nullptr;
    std::map<std::string, std::shared_ptr<AudioClip>> bundleClips;
    std::vector<std::string> loadRequests;

private:
    Task LoadFromTable(std::string bundle, std::string clip,
                       std::function<void(std::shared_ptr<AudioClip>)> done) {
        std::string name = bundle + "/" + clip;
        loadRequests.push_back(name);
        co_await NextFrame{};
        auto it = bundleClips.find(name);
        done(it == bundleClips.end() ? nullptr : it->second);
    }
};
