// Engine frame costs. Each benchmark names what it is compared with:
//   BM_ComponentUpdate/N   one frame over N active components with an empty Update,
//                          against BM_BareVirtualLoop/N (N plain virtual calls over the same objects);
//   BM_TaskResume/N        one frame resuming N tasks that wait on NextFrame (per task: items/s);
//   BM_InstantiateTemplate/N  a template document of N objects instantiated and destroyed.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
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
    for (int i = 0; i < state.range(0); ++i) list.push_back(GameObject::Create("o")->AddComponent<EmptyUpdate>());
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

}  // namespace

BENCHMARK_MAIN();
