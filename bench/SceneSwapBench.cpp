// Scene change behind the fade: BM_SceneSwap measures, for a transition that replaces a scene
// document of 5,000 objects by another of the same size, the time from the frame on which the cover
// is fully up (the transition holds) to the end of the new scene's first frame. Goal: under 20 ms,
// so the swap costs at most about one dropped frame behind the opaque cover. Compared with
// BM_SceneLoadImmediate, the same swap done at once without a transition.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "app/SMFadeTransition.h"
#include "app/SceneListManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/runtime/Runtime.h"

namespace {

// 50 canvases of 99 images each, plus the canvases: 5,000 objects.
std::string ScreenDocument(const std::string& name) {
    std::ostringstream doc;
    doc << R"({ "scene": ")" << name << R"(", "objects": [)";
    for (int root = 0; root < 50; ++root) {
        if (root) doc << ",";
        doc << R"({ "name": "Canvas)" << root
            << R"(", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] }, "components": [ { "type": "Canvas" } ], "children": [)";
        for (int i = 0; i < 99; ++i) {
            if (i) doc << ",";
            doc << R"({ "name": "Item)" << i << R"(", "rect": { "anchoredPosition": [)" << i * 10
                << R"(, 0], "size": [64, 64] }, "components": [ { "type": "Image", "color": "#26ACA3" } ] })";
        }
        doc << "] }";
    }
    doc << "] }";
    return doc.str();
}

class DocumentScenes : public SceneSource {
public:
    DocumentScenes() : m_a(ScreenDocument("SwapA")), m_b(ScreenDocument("SwapB")) {}
    bool Has(const std::string& name) const override { return name == "SwapA" || name == "SwapB"; }
    bool Build(const std::string& name, Scene& scene, std::string& error) override {
        return BuildSceneFromDocument(name == "SwapA" ? m_a : m_b, "scenes/" + name + ".json", scene, error);
    }

private:
    std::string m_a, m_b;
};

struct SwapEngine {
    SwapEngine() {
        RuntimeOptions o;
        o.config.dataPath = "/tmp/globe-bench-data";
        o.config.resourcesPath = DefaultResourcesPath();
        auto c = std::make_unique<ManualClock>();
        clock = c.get();
        o.clock = std::move(c);
        engine = StartEngine(std::move(o));
        SceneManager::AddSceneSource(std::make_shared<DocumentScenes>());
    }
    void Frame() {
        clock->Advance(1.0 / 60);
        engine->Frame();
    }
    std::unique_ptr<Engine> engine;
    ManualClock* clock = nullptr;
};

void BM_SceneSwap(benchmark::State& state) {
    SwapEngine e;
    std::string error;
    if (!SceneManager::LoadSceneImmediate("SwapA", LoadSceneMode::Single, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool toB = true;
    for (auto _ : state) {
        const std::string target = toB ? "SwapB" : "SwapA";
        toB = !toB;
        SceneListManager::SceneTo(target);
        Ref<SMTransition> transition = FindObjectOfType<SMTransition>(true);
        if (auto* fade = dynamic_cast<SMFadeTransition*>(transition.Get())) fade->duration = 0.05f;
        while (transition && transition->state != SMTransitionState::Hold) e.Frame();

        auto start = std::chrono::steady_clock::now();
        while (SceneManager::GetActiveSceneName() != target) e.Frame();
        e.Frame();  // the new scene's first frame
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        while (transition) e.Frame();
    }
}
BENCHMARK(BM_SceneSwap)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same swap done at once, outside the frame and without a transition.
void BM_SceneLoadImmediate(benchmark::State& state) {
    SwapEngine e;
    bool toB = true;
    for (auto _ : state) {
        std::string error;
        if (!SceneManager::LoadSceneImmediate(toB ? "SwapB" : "SwapA", LoadSceneMode::Single, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        toB = !toB;
        e.Frame();
    }
}
BENCHMARK(BM_SceneLoadImmediate)->Unit(benchmark::kMillisecond);

}  // namespace
