// UI layout costs of a scrolling list of N text rows under a vertical layout group and a content
// size fitter, as module list panels have:
//   BM_ListLayoutUnchanged/N  what each frame pays when nothing changed (the canvas checks its tree),
//   against BM_ListLayoutRebuild/N, the full layout passes over the same list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/MaskedListRig.h"
#include "platform/ui/Text.h"

namespace {

struct List {
    std::unique_ptr<Engine> engine;
    Transform* canvas = nullptr;
};

List MakeList(int rows) {
    RuntimeOptions o;
    o.config.dataPath = "/tmp/globe-bench-data";
    o.config.resourcesPath = DefaultResourcesPath();
    o.clock = std::make_unique<ManualClock>();
    List list{StartEngine(std::move(o))};
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    RectTransform* content = MaskedListRig(canvas->transform(), {400, 600}).content;
    for (int i = 0; i < rows; ++i) {
        GameObject* row = GameObject::Create("Row", nullptr, true);
        row->transform()->SetParent(content, false);
        auto* text = row->AddComponent<Text>();
        text->fontSize = 24;
        text->text = "第" + std::to_string(i) + "行 row";
    }
    list.canvas = canvas->transform();
    Canvas::ForceUpdateCanvases();
    return list;
}

void BM_ListLayoutUnchanged(benchmark::State& state) {
    List list = MakeList(static_cast<int>(state.range(0)));
    for (auto _ : state) Canvas::ForceUpdateCanvases();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListLayoutUnchanged)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ListLayoutRebuild(benchmark::State& state) {
    List list = MakeList(static_cast<int>(state.range(0)));
    for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(list.canvas);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListLayoutRebuild)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
