// Loading a tracking dataset of 2 targets with 64 points each (XML and feature file from disk) and
// preparing its targets: activating it creates a scene object per target, then the state
// manager's list gives them a width as the app does. Goal: under 1 ms for BM_DatasetLoad.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchEngine.h"
#include "platform/core/Object.h"
#include "platform/tracking/TrackingSdk.h"
#include "tools/globe-content/DatasetWriter.h"

namespace {

void BM_DatasetLoad(benchmark::State& state) {
    auto engine = MakeBenchEngine();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "globe-bench-tracking";
    std::string error;
    if (!DatasetWriter::Write(
            dir.string(), "app",
            {DatasetWriter::MakeTarget("Earth_Front", 64), DatasetWriter::MakeTarget("Earth_Back", 64)},
            error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string xml = (dir / "app.xml").string();
    TrackerManager& sdk = TrackerManager::Instance();
    ObjectTracker& tracker = sdk.GetObjectTracker();
    for (auto _ : state) {
        DataSet* set = tracker.CreateDataSet();
        if (!set->Load(xml)) {
            state.SkipWithError("the dataset did not load");
            return;
        }
        tracker.Stop();
        tracker.ActivateDataSet(set);
        tracker.Start();
        for (TrackableBehaviour* target : sdk.GetStateManager().GetTrackableBehaviours())
            target->SetWidth(142.5f);
        benchmark::DoNotOptimize(set);
        state.PauseTiming();
        tracker.DestroyDataSet(set);
        engine->Frame();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DatasetLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
