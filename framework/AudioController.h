#pragma once
// The one long-lived audio service: a small pool of sources keyed by clip, completion callbacks
// timed by clip length, and one background-music source. App code calls it through AudioManager.
//
//   AudioManager::PlayAudioClipInAssetBunle("dinosaur-voice-cn", "trex", [] { ... });
//
// Clip keys: a built-in clip is keyed by its resource path (ClipPath + name), a bundle clip by
// bundle name + "_" + clip name. At most MaxAudioCount clips stay pooled; a new one evicts the one
// used longest ago, together with its pending callback.
//
// Bundle clips arrive through a BundleClipLoader. framework/ sits below content/, so content
// registers the loader that asks the asset bundle manager (RegisterBundleClipLoader, from a static
// initialiser); a test may set its own per engine (SetBundleClipLoader).
//
// A second request for a bundle clip whose first load still runs joins that load: the pool keeps
// one source per key, so both requests get the same source when it arrives, in the order asked.
// Each plays it and registers its action, so the clip starts once and only the last action runs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

class GameObject;

// Starts loading `clipName` from the bundle `bundleName` (from the device only) and calls `done`
// with the clip, or with null when the bundle or the clip failed. The controller runs the task
// on itself, so it ends when the controller goes away.
using BundleClipLoader = std::function<Task(std::string bundleName, std::string clipName,
                                            std::function<void(std::shared_ptr<AudioClip>)> done)>;

// Per-engine wiring of the controller.
struct AudioControllerState : EngineService {
    BundleClipLoader bundleClipLoader;  // empty: the one content/ registered
};

class AudioController : public Singleton<AudioController> {
    GLOBE_COMPONENT(AudioController)
public:
    using Action = std::function<void()>;

    static constexpr int MaxAudioCount = 5;

    std::map<std::string, Ref<AudioSource>> AudiosPool;
    // Running wait tasks by clip key; each runs its action when the clip's length has elapsed.
    std::map<std::string, TaskHandle> Callbacks;
    Ref<AudioSource> BGMAudioSource;
    std::string BGMPath = "Audio/";
    std::string ClipPath = "Voice/music/";
    // Holder of the bundle background-music source: a top-level object of the scene that was
    // active when it was first needed, so it goes away with that scene.
    Ref<GameObject> bgmGO;

    // The key of a bundle clip.
    static std::string BundleClipKey(const std::string& assetBundleName, const std::string& clipName);

    // The built-in clip at `clipPath`, from the pool. The volume argument has no effect: pooled
    // built-in sources play at 1. A missing clip plays nothing and `action` never runs.
    void PlayClip(const std::string& clipName, const std::string& clipPath, float volume, Action action);
    // A bundle clip, loaded first when it is not pooled; plays once it is there.
    void PlayClipInAssetBundle(const std::string& assetBundleName, const std::string& clipName, float volume,
                               Action action);
    // A pending callback of the key is left alone by both.
    void PauseClip(const std::string& key);
    void StopClip(const std::string& key);
    // Callbacks keep counting and still run.
    void PauseAllClips();
    // Stops every pooled source and cancels every pending callback. A bundle clip still loading
    // for a play request is pooled when it arrives but does not start.
    void StopAllClips();

    // Built-in background music at `path`, on a child "BGM_" + bgmName; replaces the current one.
    void PlayBGM(const std::string& bgmName, const std::string& path, float volume, Action action, bool loop);
    // Bundle background music, played on the "BGM" holder; replaces the current track (and its
    // pending callback). A later request, or StopBGM, while the clip is still loading wins over it.
    void PlayBGMFromAssetBunle(const std::string& assetBundleName, const std::string& bgmName, float volume,
                               Action action);
    void PauseBGM();
    void UnPauseBGM();
    void SetBMGVolume(float volume);
    void StopBGM();

    void PauseAllSound();
    void StopAllSound();

    // Runs `callback` after `waitTime` seconds of scaled game time, replacing a pending callback
    // of the same key.
    void RegisterAndExecuteCallback(const std::string& key, float waitTime, Action callback);

    // Wiring of bundle clips: process-wide code wiring (content/ fills it once), and a per-engine
    // override that wins over it.
    static void RegisterBundleClipLoader(BundleClipLoader loader);
    static void SetBundleClipLoader(BundleClipLoader loader);

private:
    using SourceReady = std::function<void(AudioSource*)>;
    struct PendingLoad {
        Ref<AudioSource> source;
        std::vector<SourceReady> waiters;
    };

    AudioSource* GetBuiltinSource(const std::string& clipName, const std::string& key);
    // Hands the pooled source of the bundle clip to `ready`, at once or when its load completes.
    void GetBundleSource(const std::string& assetBundleName, const std::string& clipName, float volume,
                         SourceReady ready);
    void OnBundleClipLoaded(const std::string& key, std::shared_ptr<AudioClip> clip);
    void StartPlayBGMFromSource(AudioSource* pooled, const std::string& key, float volume, Action action);
    AudioSource* NewChildSource(const std::string& objectName, float volume);
    void MarkUsed(AudioSource* source);
    void EnforcePoolSize();
    void CancelCallback(const std::string& key);
    void ReleaseBGM();
    Task WaitAndCall(std::string key, float waitTime, Action callback, uint64_t id);

    std::map<std::string, PendingLoad> m_pendingLoads;
    // Which wait task a key's entry in Callbacks belongs to.
    std::map<std::string, uint64_t> m_callbackIds;
    uint64_t m_lastCallbackId = 0;
    // Callback key of the current background track.
    std::string m_bgmKey;
    // Bumped by StopAllClips and by StopBGM / a newer background request: a request made before a
    // bump does not start when its clip arrives.
    uint64_t m_clipEpoch = 0;
    uint64_t m_bgmEpoch = 0;
};
