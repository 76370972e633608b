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
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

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
    GameObject* view = GameObject::Create("View", nullptr, true);
    view->transform()->SetParent(canvas->transform(), false);
    static_cast<RectTransform*>(view->transform())->sizeDelta = {400, 600};
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::Create("Content", nullptr, true);
    content->transform()->SetParent(view->transform(), false);
    auto* rt = static_cast<RectTransform*>(content->transform());
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    content->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < rows; ++i) {
        GameObject* row = GameObject::Create("Row", nullptr, true);
        row->transform()->SetParent(content->transform(), false);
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
