/*
 * Holds the loaded scenes of the current engine and swaps them as asked. LoadScene and the async
 * calls queue a request; ProcessPending takes the queue, Execute carries out each entry and
 * reports through its operation, and LoadNow does the actual load. LoadSceneImmediate goes
 * straight to LoadNow. The persistent scene sits in the same list as the others, so the lookups,
 * unloads and Single loads here each leave it out by pointer.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Debug.h"

SceneManagerState::SceneManagerState() {
    auto p = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    p->m_loaded = true;
    // The raw pointer is taken before the move empties p; the Scene itself stays where it is.
    persistent = p.get();
    scenes.push_back(std::move(p));
    // Like a fresh engine, start with an empty active scene for objects made before any load.
    EnsureActiveScene();
}

// Leaves an existing active scene alone. Otherwise the newest scene takes over, and if the
// persistent one is all that is left (size 1), an empty "Untitled" scene is added.
void SceneManagerState::EnsureActiveScene() {
    if (active || scenes.size() > 1) {
        if (!active) active = scenes.back().get();
        return;
    }
    auto untitled = std::make_unique<Scene>("Untitled", nextHandle++);
    untitled->m_loaded = true;
    active = untitled.get();
    scenes.push_back(std::move(untitled));
}

void SceneManagerState::ProcessPending() {
    // Loads queued while processing run in the next frame.
    std::vector<Pending> batch;
    batch.swap(pending);
    for (auto& p : batch) {
        // A held load goes back into the queue unbuilt and is looked at again on the next call.
        // Later entries of the batch do not wait for it, and unloads ignore the flag.
        if (p.op && !p.op->allowSceneActivation && !p.unload) {
            p.op->progress = 0.9f;
            pending.push_back(p);
            continue;
        }
        Execute(p);
    }
}

void SceneManagerState::Execute(Pending& p) {
    std::string error;
    bool ok = true;
    if (p.unload) {
        auto it = std::find_if(scenes.begin(), scenes.end(),
                               [&](auto& s) { return s->name() == p.name && s.get() != persistent; });
        if (it == scenes.end()) {
            ok = false;
            error = "scene not loaded: " + p.name;
        } else {
            Scene* s = it->get();
            // The objects go while their scene still exists, and active is cleared before erase
            // frees the scene it points to.
            s->DestroyAllRoots(Engine::Current());
            if (active == s) active = nullptr;
            scenes.erase(it);
            EnsureActiveScene();
        }
    } else {
        ok = LoadNow(p.name, p.mode, error);
    }
    if (!ok) Debug::LogError("[SceneManager] " + error);
    if (p.op) {
        p.op->error = ok ? "" : error;
        p.op->progress = 1;
        p.op->isDone = true;
        // Callbacks run on a copy, so one that adds to completed cannot invalidate the loop. The
        // result fields are set before they run.
        auto callbacks = p.op->completed;
        for (auto& cb : callbacks) cb(*p.op);
    }
}

bool SceneManagerState::LoadNow(const std::string& name, LoadSceneMode mode, std::string& error) {
    std::shared_ptr<SceneSource> source;
    // Newest source first, so a later one overrides an earlier one of the same scene name. An
    // unknown name returns before anything is unloaded.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
        if ((*it)->Has(name)) {
            source = *it;
            break;
        }
    if (!source) {
        error = "no scene named '" + name + "'";
        return false;
    }
    Engine& engine = Engine::Current();
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        for (auto& s : scenes)
            if (s.get() != persistent) old.push_back(s.get());
        // All old scenes lose their objects before the first Scene is freed. This happens before
        // the build, so a Single load that fails does not bring them back.
        for (Scene* s : old) s->DestroyAllRoots(engine);
        std::erase_if(scenes, [&](auto& s) { return s.get() != persistent; });
        active = nullptr;
    }
    auto scene = std::make_unique<Scene>(name, nextHandle++);
    Scene* raw = scene.get();
    scenes.push_back(std::move(scene));
    // Null after a Single load, since active was just cleared.
    Scene* previousActive = active;
    // Objects created while building land in the new scene.
    active = raw;
    engine.BeginAwakeBatch();
    bool ok = source->Build(name, *raw, error);
    if (!ok) {
        // The half-built objects are destroyed while the awake batch is still open. An additive
        // load then gets its former active scene back; after a Single load there is none, and
        // EnsureActiveScene supplies an empty one.
        raw->DestroyAllRoots(engine);
        engine.EndAwakeBatch();
        std::erase_if(scenes, [&](auto& s) { return s.get() == raw; });
        active = previousActive;
        EnsureActiveScene();
        return false;
    }
    raw->m_loaded = true;
    // Switched back before the batch ends, so that objects created in the Awake calls of an
    // additive scene land in the scene that was active before.
    if (mode == LoadSceneMode::Additive && previousActive) active = previousActive;
    engine.EndAwakeBatch();
    // Listeners run after the batch has ended, on a copy, so a listener may register another one.
    auto callbacks = sceneLoaded;
    for (auto& cb : callbacks) cb(*raw, mode);
    return true;
}

static SceneManagerState& State() {
    return Engine::Current().Scenes();
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Without an operation, a failure shows up in the log alone.
    State().pending.push_back({name, mode, nullptr, false});
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    State().pending.push_back({name, mode, op, false});
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    State().pending.push_back({name, LoadSceneMode::Additive, op, true});
    return op;
}

bool SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode, std::string* error) {
    std::string err;
    bool ok = State().LoadNow(name, mode, err);
    if (!ok) Debug::LogError("[SceneManager] " + err);
    // Also written on success, where it clears any old text.
    if (error) *error = err;
    return ok;
}

Scene* SceneManager::GetActiveScenePtr() {
    auto& st = State();
    return st.active ? st.active : nullptr;
}

std::string SceneManager::GetActiveSceneName() {
    Scene* s = GetActiveScenePtr();
    return s ? s->name() : "";
}

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& st = State();
    // The pointer is compared and not followed, so null or a scene that has already gone just
    // gives false.
    for (auto& s : st.scenes)
        if (s.get() == scene && scene != st.persistent) {
            st.active = scene;
            return true;
        }
    return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : State().scenes)
        if (s->name() == name && s.get() != State().persistent) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : State().scenes)
        if (s.get() != State().persistent) out.push_back(s.get());
    return out;
}

int SceneManager::sceneCount() {
    return static_cast<int>(GetLoadedScenes().size());
}

bool SceneManager::CanLoad(const std::string& name) {
    for (auto& s : State().sources)
        if (s->Has(name)) return true;
    return false;
}

void SceneManager::AddSceneSource(std::shared_ptr<SceneSource> source) {
    State().sources.push_back(std::move(source));
}

void SceneManager::RemoveSceneSource(const SceneSource* source) {
    std::erase_if(State().sources, [source](auto& s) { return s.get() == source; });
}

void SceneManager::OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) {
    State().sceneLoaded.push_back(std::move(fn));
}
