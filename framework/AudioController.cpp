/*
 * Plays pooled clips and one background track, and runs an action once a clip's length has passed.
 * A request looks its key up in AudiosPool; a miss creates a child source, and a bundle clip then
 * waits in m_pendingLoads until the loader reports back. The order of the child objects is the
 * usage order that eviction relies on. Epoch counters let a stop overtake a load that is still
 * running, and callback ids tie each wait task to its own map entry. The maps are updated before
 * outside code or a task stop runs, because either may come back into the controller.
 */
#include "framework/AudioController.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"

GLOBE_REGISTER(AudioController, [](auto& t) {
    t.Field("BGMPath", &AudioController::BGMPath);
    t.Field("ClipPath", &AudioController::ClipPath);
});

namespace {

// Code wiring, not run state: content/ fills it once from a static initialiser.
BundleClipLoader& RegisteredBundleClipLoader() {
    // Built on first use, so a static initialiser in another source file can register a loader
    // whatever the initialisation order.
    static BundleClipLoader loader;
    return loader;
}

// A source can still be reached after Destroy was called on it; the pending check keeps such a
// source from being reused.
bool Usable(AudioSource* source) {
    return source && source->IsAlive() && !source->IsPendingDestroy();
}

}  // namespace

void AudioController::RegisterBundleClipLoader(BundleClipLoader loader) {
    RegisteredBundleClipLoader() = std::move(loader);
}

void AudioController::SetBundleClipLoader(BundleClipLoader loader) {
    Engine::Current().Service<AudioControllerState>().bundleClipLoader = std::move(loader);
}

std::string AudioController::BundleClipKey(const std::string& assetBundleName, const std::string& clipName) {
    return assetBundleName + "_" + clipName;
}

// [Pool]

AudioSource* AudioController::NewChildSource(const std::string& objectName, float volume) {
    GameObject* go = GameObject::Create(objectName);
    go->transform()->SetParent(transform(), false);
    // Last sibling means most recently used, so a new source starts as the last candidate for
    // eviction.
    go->transform()->SetAsLastSibling();
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->volume = volume;
    return source;
}

void AudioController::MarkUsed(AudioSource* source) {
    source->transform()->SetAsLastSibling();
}

// Evicts until MaxAudioCount entries are left: with six pooled, the first child found in the pool
// goes. Children outside the pool, such as built-in background music or a source still loading,
// are passed over.
void AudioController::EnforcePoolSize() {
    while (static_cast<int>(AudiosPool.size()) > MaxAudioCount) {
        // The first pooled child is the one used longest ago.
        std::string oldest;
        Transform* self = transform();
        for (int i = 0; i < self->childCount() && oldest.empty(); ++i) {
            GameObject* child = self->GetChild(i)->gameObject();
            for (auto& [key, source] : AudiosPool) {
                if (source.Get() && source->gameObject() == child) {
                    oldest = key;
                    break;
                }
            }
        }
        if (oldest.empty()) {
            // A pooled source whose object is gone already: forget it first.
            for (auto it = AudiosPool.begin(); it != AudiosPool.end(); ++it) {
                if (!it->second.Get()) {
                    oldest = it->first;
                    break;
                }
            }
        }
        // Nothing can be matched to an entry, so leave; without this the loop would never end.
        if (oldest.empty()) return;
        // Read before the erase, because the entry is the way from the key to the source.
        AudioSource* source = AudiosPool[oldest].Get();
        AudiosPool.erase(oldest);
        CancelCallback(oldest);
        if (source) {
            source->Stop();
            Object::Destroy(source->gameObject());
        }
    }
}

// An entry whose source is no longer usable is overwritten with a fresh source under the same key.
AudioSource* AudioController::GetBuiltinSource(const std::string& clipName, const std::string& key) {
    AudioSource* source = nullptr;
    auto it = AudiosPool.find(key);
    if (it != AudiosPool.end() && Usable(it->second.Get())) {
        source = it->second.Get();
        MarkUsed(source);
    } else {
        source = NewChildSource("Clip" + clipName, 1.0f);
        // With no clip at this path the source is pooled all the same; PlayClip checks the clip
        // before playing.
        source->clip = Resources::Load<AudioClip>(key);
        AudiosPool[key] = source;
    }
    EnforcePoolSize();
    return Usable(source) ? source : nullptr;
}

// Takes one of three ways: a pooled source is handed over at once, a running load gets one more
// waiter, and otherwise a new load starts.
void AudioController::GetBundleSource(const std::string& assetBundleName, const std::string& clipName,
                                      float volume, SourceReady ready) {
    std::string key = BundleClipKey(assetBundleName, clipName);
    auto it = AudiosPool.find(key);
    if (it != AudiosPool.end() && Usable(it->second.Get())) {
        AudioSource* source = it->second.Get();
        MarkUsed(source);
        EnforcePoolSize();
        if (Usable(source)) ready(source);
        return;
    }
    // Already loading: wait for the same source.
    auto pending = m_pendingLoads.find(key);
    // If the loading source has been destroyed, the code below reuses the entry: earlier waiters
    // stay and join the new source and load.
    if (pending != m_pendingLoads.end() && pending->second.source.Get()) {
        pending->second.waiters.push_back(std::move(ready));
        return;
    }

    // The entry is complete before the loader is called, because the loader may report back at
    // once. OnBundleClipLoaded then erases the entry, so `load` must not be used after that call.
    PendingLoad& load = m_pendingLoads[key];
    load.source = NewChildSource(key, volume);
    load.waiters.push_back(std::move(ready));

    auto& own = Engine::Current().Service<AudioControllerState>().bundleClipLoader;
    const BundleClipLoader& loader = own ? own : RegisteredBundleClipLoader();
    if (!loader) {
        Debug::LogError("[AudioController] no bundle clip loader is registered; '" + key + "' plays nothing");
        // Ends the request the way a failed load does, so the entry does not stay pending and
        // block the key.
        OnBundleClipLoaded(key, nullptr);
        return;
    }
    // A Ref and not a plain pointer: the clip may arrive after the controller is gone, and is then
    // dropped.
    Ref<AudioController> self(this);
    Task task = loader(assetBundleName, clipName, [self, key](std::shared_ptr<AudioClip> clip) {
        if (AudioController* controller = self.Get()) controller->OnBundleClipLoaded(key, std::move(clip));
    });
    if (task.Valid()) {
        StartTask(std::move(task));
    }
}

void AudioController::OnBundleClipLoaded(const std::string& key, std::shared_ptr<AudioClip> clip) {
    auto it = m_pendingLoads.find(key);
    // A second report for the same key finds no entry and does nothing.
    if (it == m_pendingLoads.end()) return;
    PendingLoad load = std::move(it->second);
    // Removed before the waiters run, so a waiter asking for the same key finds the pooled source
    // and not a finished load.
    m_pendingLoads.erase(it);
    AudioSource* source = load.source.Get();
    if (!Usable(source)) return;
    source->clip = std::move(clip);
    AudiosPool[key] = source;
    // It is about to play, so it counts as the most recently used.
    MarkUsed(source);
    EnforcePoolSize();
    for (auto& ready : load.waiters) {
        // Checked before each waiter, since one may use the source up: StartPlayBGMFromSource
        // destroys it, and the waiters after that are not called.
        if (!Usable(source)) return;
        ready(source);
    }
}

// [Clips]

void AudioController::PlayClip(const std::string& clipName, const std::string& clipPath, float volume,
                               Action action) {
    (void)volume;
    AudioSource* source = GetBuiltinSource(clipName, clipPath);
    if (!source || !source->clip) return;
    source->Play();
    RegisterAndExecuteCallback(clipPath, source->clip->length(), std::move(action));
}

void AudioController::PlayClipInAssetBundle(const std::string& assetBundleName, const std::string& clipName,
                                            float volume, Action action) {
    std::string key = BundleClipKey(assetBundleName, clipName);
    // Remembers the epoch of the request: if it was 3 and StopAllClips has since made it 4, the
    // arriving clip is pooled but not played.
    uint64_t epoch = m_clipEpoch;
    // Capturing plain this is enough, as the waiter either runs during this call or is stored in
    // the controller's own m_pendingLoads.
    GetBundleSource(assetBundleName, clipName, volume,
                    [this, key, epoch, action = std::move(action)](AudioSource* source) {
                        if (epoch != m_clipEpoch || !source->clip) return;
                        source->Play();
                        RegisterAndExecuteCallback(key, source->clip->length(), action);
                    });
}

void AudioController::PauseClip(const std::string& key) {
    auto it = AudiosPool.find(key);
    if (it != AudiosPool.end() && it->second.Get()) it->second->Pause();
}

void AudioController::StopClip(const std::string& key) {
    auto it = AudiosPool.find(key);
    if (it != AudiosPool.end() && it->second.Get()) it->second->Stop();
}

void AudioController::PauseAllClips() {
    for (auto& [key, source] : AudiosPool)
        if (source.Get()) source->Pause();
}

void AudioController::StopAllClips() {
    for (auto& [key, source] : AudiosPool)
        if (source.Get()) source->Stop();
    ++m_clipEpoch;
    // Move out first: stopping a task must not find the map half-changed.
    auto callbacks = std::move(Callbacks);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    Callbacks.clear();
    m_callbackIds.clear();
    for (auto& [key, task] : callbacks) task.Stop();
}

// [Background music]

void AudioController::PlayBGM(const std::string& bgmName, const std::string& path, float volume,
                              Action action, bool loop) {
    // Comes before the checks, so an empty name or a missing clip still ends the current music and
    // leaves silence.
    StopBGM();
    if (bgmName.empty()) return;
    auto clip = Resources::Load<AudioClip>(path);
    if (!clip) return;
    // Kept out of AudiosPool, so music neither counts towards MaxAudioCount nor gets evicted.
    AudioSource* source = NewChildSource("BGM_" + bgmName, volume);
    source->loop = loop;
    source->pitch = 1;
    source->clip = clip;
    source->Play();
    // Runs once after a single clip length, even when the music loops.
    RegisterAndExecuteCallback(path, clip->length(), std::move(action));
    BGMAudioSource = source;
    m_bgmKey = path;
}

void AudioController::PlayBGMFromAssetBunle(const std::string& assetBundleName, const std::string& bgmName,
                                            float volume, Action action) {
    std::string key = BundleClipKey(assetBundleName, bgmName);
    // Every request takes a new number: if A gets 4 and B then gets 5, A's clip is ignored when it
    // arrives. The current track is not stopped here and plays on until the new clip is ready.
    uint64_t epoch = ++m_bgmEpoch;
    GetBundleSource(assetBundleName, bgmName, volume,
                    [this, key, epoch, volume, action = std::move(action)](AudioSource* pooled) {
                        if (epoch != m_bgmEpoch || !pooled->clip) return;
                        StartPlayBGMFromSource(pooled, key, volume, action);
                    });
}

void AudioController::StartPlayBGMFromSource(AudioSource* pooled, const std::string& key, float volume,
                                             Action action) {
    GameObject* holder = bgmGO.Get();
    AudioSource* current = BGMAudioSource.Get();
    if (current && (!holder || current->gameObject() != holder)) {
        // Built-in music plays elsewhere; it ends here as StopBGM would end it.
        ReleaseBGM();
        // ReleaseBGM has reset bgmGO, so this reads null and a new holder is made below.
        holder = bgmGO.Get();
    } else if (current) {
        // The holder is reused for the new track, but the old track's action is filed under the
        // old key and has to be cancelled there.
        CancelCallback(m_bgmKey);
    }
    if (!holder) {
        holder = GameObject::Create("BGM");
        bgmGO = holder;
    }
    AudioSource* source = holder->GetComponent<AudioSource>();
    if (!source) {
        source = holder->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->Stop();
    source->clip = pooled->clip;
    source->volume = volume;
    source->loop = false;
    source->pitch = 1;
    // The source may have been partway through the previous track; the new one has to start at its
    // beginning.
    source->set_time(0);
    source->Play();
    RegisterAndExecuteCallback(key, source->clip->length(), std::move(action));
    holder->name = key;
    BGMAudioSource = source;
    m_bgmKey = key;

    // The clip lives on the holder now; its pooled source is not needed. The callback just
    // registered under the same key stays.
    AudiosPool.erase(key);
    pooled->Stop();
    Object::Destroy(pooled->gameObject());
}

void AudioController::PauseBGM() {
    if (AudioSource* source = BGMAudioSource.Get()) source->Pause();
}

void AudioController::UnPauseBGM() {
    if (AudioSource* source = BGMAudioSource.Get()) source->UnPause();
}

void AudioController::SetBMGVolume(float volume) {
    if (AudioSource* source = BGMAudioSource.Get()) source->volume = volume;
}

void AudioController::StopBGM() {
    // Bumped even when nothing plays, so that a track still loading does not start later.
    ++m_bgmEpoch;
    ReleaseBGM();
}

void AudioController::ReleaseBGM() {
    AudioSource* source = BGMAudioSource.Get();
    if (!source) return;
    source->Stop();
    // Needs m_bgmKey, so it has to run before the key is cleared below.
    CancelCallback(m_bgmKey);
    Object::Destroy(source->gameObject());
    BGMAudioSource.Reset();
    bgmGO.Reset();
    m_bgmKey.clear();
}

void AudioController::PauseAllSound() {
    PauseAllClips();
    PauseBGM();
}

void AudioController::StopAllSound() {
    StopAllClips();
    StopBGM();
}

// [Callbacks]

void AudioController::CancelCallback(const std::string& key) {
    auto it = Callbacks.find(key);
    if (it == Callbacks.end()) return;
    // Copied out first, because the erase destroys the map's handle; both maps are clean by the
    // time the task stops.
    TaskHandle task = it->second;
    Callbacks.erase(it);
    m_callbackIds.erase(key);
    task.Stop();
}

void AudioController::RegisterAndExecuteCallback(const std::string& key, float waitTime, Action callback) {
    CancelCallback(key);
    // A fresh id per registration lets a wait task tell its own entry from a later one under the
    // same key.
    uint64_t id = ++m_lastCallbackId;
    TaskHandle task = StartTask(WaitAndCall(key, waitTime, std::move(callback), id));
    // A task that finished within StartTask has nothing left to remove an entry, so none is
    // stored.
    if (task.IsDone()) return;
    Callbacks[key] = task;
    m_callbackIds[key] = id;
}

// Key and callback are taken by value: the coroutine outlives the call, and references to the
// caller's objects could dangle.
Task AudioController::WaitAndCall(std::string key, float waitTime, Action callback, uint64_t id) {
    co_await Seconds{waitTime};
    // Forget the entry before the action runs: the action may register the same key again.
    auto it = m_callbackIds.find(key);
    // Only the entry with this task's id is removed; one from a newer registration stays. The
    // action runs in either case.
    if (it != m_callbackIds.end() && it->second == id) {
        m_callbackIds.erase(it);
        Callbacks.erase(key);
    }
    if (callback) callback();
}
