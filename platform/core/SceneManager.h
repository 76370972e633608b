#pragma once
// Scene loading. Scenes come from scene sources (built-in documents, bundles) that build a scene's
// objects by name. Loads are carried out at the end of the frame; LoadSceneAsync returns an
// operation to await.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    bool isDone = false;
    float progress = 0;
    // While false, a loaded scene waits at progress 0.9 without being activated.
    bool allowSceneActivation = true;
    bool IsDone() const { return isDone; }
    std::string error;  // set when the scene could not be loaded
    std::vector<std::function<void(AsyncOperation&)>> completed;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

// Builds a scene by name into `scene`; answers false with `error` set when it knows the name but
// the build failed, and "" error with false when the name is not its own.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool Has(const std::string& sceneName) const = 0;
    virtual bool Build(const std::string& sceneName, Scene& scene, std::string& error) = 0;
};

class SceneManagerState : public EngineService {
public:
    SceneManagerState();
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, the persistent one first
    Scene* persistent = nullptr;
    Scene* active = nullptr;
    struct Pending {
        std::string name;
        LoadSceneMode mode;
        AsyncOperationPtr op;
        bool unload = false;
    };
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<SceneSource>> sources;
    std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;
    int nextHandle = 1;
    void ProcessPending();
    bool LoadNow(const std::string& name, LoadSceneMode mode, std::string& error);

private:
    void Execute(Pending& p);
    // Objects made while no scene is loaded would belong to none and never be destroyed, so an
    // empty scene takes the place of the last one that goes.
    void EnsureActiveScene();
};

class SceneManager {
public:
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(const std::string& name,
                                            LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    // Loads at once, outside the frame (start-up and tests); false with `error` when it fails.
    static bool LoadSceneImmediate(const std::string& name, LoadSceneMode mode, std::string* error = nullptr);

    static Scene* GetActiveScenePtr();
    static std::string GetActiveSceneName();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static std::vector<Scene*> GetLoadedScenes();  // the persistent scene excluded
    static int sceneCount();
    static bool CanLoad(const std::string& name);

    static void AddSceneSource(std::shared_ptr<SceneSource> source);
    static void RemoveSceneSource(const SceneSource* source);
    static void OnSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn);
};

// Finds components over every loaded scene, the persistent one included.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto& scene : Engine::Current().Scenes().scenes)
        for (GameObject* root : scene->GetRootGameObjects())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (auto& scene : Engine::Current().Scenes().scenes)
        for (GameObject* root : scene->GetRootGameObjects())
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}
