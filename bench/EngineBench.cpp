// Engine frame costs. Each benchmark names what it is compared with:
//   BM_ComponentUpdate/N   one frame over N active components with an empty Update,
//                          against BM_BareVirtualLoop/N (N plain virtual calls over the same objects);
//   BM_TaskResume/N        one frame resuming N tasks that wait on NextFrame (per task: items/s);
//   BM_InstantiateTemplate/N  a template document of N objects instantiated and destroyed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/runtime/Runtime.h"

namespace {

class EmptyUpdate : public Component {
public:
    void Update() override { benchmark::ClobberMemory(); }
};

std::unique_ptr<Engine> MakeEngine(ManualClock*& clock) {
    RuntimeOptions o;
    o.config.dataPath = "/tmp/globe-bench-data";
    o.config.resourcesPath = DefaultResourcesPath();
    auto c = std::make_unique<ManualClock>();
    clock = c.get();
    o.clock = std::move(c);
    return StartEngine(std::move(o));
}

void BM_ComponentUpdate(benchmark::State& state) {
    ManualClock* clock = nullptr;
    auto engine = MakeEngine(clock);
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<EmptyUpdate>();
    clock->Advance(1.0 / 60);
    engine->Frame();  // Start runs once
    for (auto _ : state) {
        clock->Advance(1.0 / 60);
        engine->Frame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000);

void BM_BareVirtualLoop(benchmark::State& state) {
    ManualClock* clock = nullptr;
    auto engine = MakeEngine(clock);
    std::vector<Component*> list;
    for (int i = 0; i < state.range(0); ++i)
        list.push_back(GameObject::Create("o")->AddComponent<EmptyUpdate>());
    for (auto _ : state)
        for (Component* c : list) c->Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareVirtualLoop)->Arg(10000);

Task Forever() {
    for (;;) co_await NextFrame{};
}

void BM_TaskResume(benchmark::State& state) {
    ManualClock* clock = nullptr;
    auto engine = MakeEngine(clock);
    Component* owner = GameObject::Create("owner")->AddComponent<EmptyUpdate>();
    owner->set_enabled(false);  // only the tasks cost
    for (int i = 0; i < state.range(0); ++i) owner->StartTask(Forever());
    for (auto _ : state) {
        clock->Advance(1.0 / 60);
        engine->Frame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TaskResume)->Arg(10000);

// A template of N objects: a root with rows of ten, each object with a RectTransform and a
// registered component with settings, the shape of a list panel.
std::shared_ptr<TemplateAsset> MakeTemplate(int objects) {
    nlohmann::json rows = nlohmann::json::array();
    int made = 1;
    while (made < objects) {
        nlohmann::json row = {{"name", "Row" + std::to_string(made)},
                              {"rect", {{"anchoredPosition", {0, -made}}, {"size", {400, 40}}}},
                              {"components", nlohmann::json::array()},
                              {"children", nlohmann::json::array()}};
        ++made;
        for (int i = 0; i < 9 && made < objects; ++i, ++made)
            row["children"].push_back({{"name", "Cell" + std::to_string(i)},
                                       {"rect", {{"anchoredPosition", {i * 40, 0}}, {"size", {40, 40}}}},
                                       {"components", {{{"type", "Camera"}, {"depth", i}}}}});
        rows.push_back(row);
    }
    nlohmann::json doc = {
        {"template", "Bench/List"},
        {"objects", {{{"name", "List"}, {"rect", {{"size", {400, 400}}}}, {"children", rows}}}}};
    std::string error;
    auto t = TemplateAsset::FromJson(doc, "Bench/List", error);
    if (!t) std::fprintf(stderr, "template: %s\n", error.c_str());
    return t;
}

void BM_InstantiateTemplate(benchmark::State& state) {
    ManualClock* clock = nullptr;
    auto engine = MakeEngine(clock);
    auto tmpl = MakeTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GameObject* root = Instantiate(tmpl);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        Object::DestroyImmediate(root);
        engine->CollectGarbage();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
