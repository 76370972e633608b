#pragma once
// Shared by the navigation tests: scenes built by functions (so a test can look at the cover at
// the moment a scene is built), a "Start" scene that carries the global object, and helpers that
// run a transition to its end.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalScript.h"
#include "app/SMTransition.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "testing/EngineFixture.h"

// Added after the built-in documents, so it answers first for its names.
class FunctionSceneSource : public SceneSource {
public:
    std::map<std::string, std::function<void(Scene&)>> scenes;
    bool Has(const std::string& name) const override { return scenes.count(name) > 0; }
    bool Build(const std::string& name, Scene& scene, std::string&) override {
        scenes.at(name)(scene);
        return true;
    }
};

class NavigationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = std::make_shared<FunctionSceneSource>();
        source->scenes["Start"] = [](Scene& scene) {
            GameObject::Create("GlobalScript", &scene)->AddComponent<GlobalScript>();
            GameObject::Create("StartCanvas", &scene);
        };
        // Screens named after themselves, each with one object "<name>Canvas".
        for (const char* name : {"Help", "Old", "New", "Countries", "DownloadManager", "Overlay"}) {
            std::string canvas = std::string(name) + "Canvas";
            source->scenes[name] = [canvas](Scene& scene) { GameObject::Create(canvas, &scene); };
        }
        SceneManager::AddSceneSource(source);
    }

    // The running transition, if any.
    static SMTransition* Transition() { return FindObjectOfType<SMTransition>(true); }

    // Steps frames until the transition object is gone; calls `each` after every frame it was
    // still there. False when it outlives `maxFrames`.
    bool RunTransition(const std::function<void(SMTransition&)>& each = nullptr, int maxFrames = 600) {
        Ref<SMTransition> transition = Transition();
        if (!transition) return false;
        for (int i = 0; i < maxFrames; ++i) {
            StepFrames(1);
            if (!transition) return true;
            if (each) each(*transition);
        }
        return false;
    }

    std::shared_ptr<FunctionSceneSource> source;
};
