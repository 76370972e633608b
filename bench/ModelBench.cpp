// BM_LoadModel: a 50,000-triangle textured .glb (bench/BenchModel.h) from a bundle in the cache
// folder to its first drawn frame: the bundle opened, the model read and its picture decoded, the
// objects built under a view, and one frame of the desktop window drawn (meshes and picture
// uploaded) and finished. Against BM_PreadAndDecodePicture: pread of the same bundle bytes and
// stb_image decoding of the picture alone (through the engine's decoder, which is stb_image and
// the turn to bottom row first), the floor any loader pays. The goal is under 30 ms; the
// ratio of the two is printed at the end. Needs a display (run under xvfb-run -a):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/globe_model_bench
// With GLOBE_MODEL_SCREENSHOT=FILE.png it also saves the drawn model view there, of the .glb file
// GLOBE_MODEL_FILE when that is set (a model from `globe-content model`, to look at).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "bench/BenchModel.h"
#include "bench/BenchWindow.h"
#include "desktop/DesktopApp.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/WholeFile.h"
#include "platform/model/GltfReader.h"
#include "platform/resources/TextureDecoder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kGoalMs = 30;

DesktopApp* g_app = nullptr;
fs::path g_bundle;
std::string g_picture;  // the model's PNG, for the floor

void BuildView() {
    GameObject* camera = AddBenchView("Main Camera", Color(0.05f, 0.07f, 0.15f, 1), {40, 30, 0});
    camera->transform()->set_position({0, 0.6f, -2});
    camera->transform()->LookAt({0, 0, 0});
    GameObject::Create("ViewTarget");
}

void BM_LoadModel(benchmark::State& state) {
    Transform* view = GameObject::Find("ViewTarget")->transform();
    for (auto _ : state) {
        std::string error;
        auto bundle = AssetBundle::LoadFromFile(g_bundle.string(), 0, &error);
        auto model = bundle
                         ? std::dynamic_pointer_cast<ModelAsset>(bundle->LoadAsset("torus", AssetKind::Mesh))
                         : nullptr;
        if (!model) {
            state.SkipWithError(("the model does not load: " + error).c_str());
            break;
        }
        GameObject* instance = model->Instantiate(view);
        g_app->Step();
        glFinish();
        state.PauseTiming();
        Object::DestroyImmediate(instance);
        bundle->Unload(true);
        model.reset();
        bundle.reset();
        g_app->Step();  // lets the renderer drop the uploads of the model just destroyed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreadAndDecodePicture(benchmark::State& state) {
    std::vector<char> bytes(fs::file_size(g_bundle));
    for (auto _ : state) {
        int fd = ::open(g_bundle.c_str(), O_RDONLY);
        ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
        std::string why;
        auto pixels =
            DecodeTexture(reinterpret_cast<const uint8_t*>(g_picture.data()), g_picture.size(), why);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_PreadAndDecodePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    DesktopApp app;
    if (!OpenBenchWindow(app, "globe_model_bench")) return 1;
    g_app = &app;
    std::string error;

    // The bundle as the module downloader leaves it in the cache folder.
    const std::string glb = FiftyThousandTriangleGlb();
    g_picture = BenchPicturePng(1024);
    fs::path cache = fs::temp_directory_path() / "globe-model-bench" / "AssetBundles";
    fs::create_directories(cache);
    g_bundle = cache / "bench-models";
    BundleWriter writer("bench-models");
    writer.AddAsset("torus.glb", BundleAssetKind::Mesh, glb);
    if (!writer.Write(g_bundle.string(), error)) {
        std::cerr << "globe_model_bench: " << error << "\n";
        return 1;
    }
    std::printf("globe_model_bench: model %zu bytes (picture %zu bytes), 50000 triangles\n", glb.size(),
                g_picture.size());
    BuildView();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto msOf = [&](const std::string& name) {
        auto it = reporter.ms.lower_bound(name);
        return it != reporter.ms.end() && it->first.starts_with(name) ? it->second : 0.0;
    };
    double load = msOf("BM_LoadModel"), floor = msOf("BM_PreadAndDecodePicture");
    if (load > 0 && floor > 0)
        std::printf(
            "globe_model_bench: load to first frame %.1f ms (goal under %.0f ms), %.2f x pread + decode\n",
            load, kGoalMs, load / floor);

    if (const char* shot = std::getenv("GLOBE_MODEL_SCREENSHOT"); shot && *shot) {
        std::shared_ptr<ModelAsset> model;
        std::shared_ptr<AssetBundle> bundle;
        if (const char* file = std::getenv("GLOBE_MODEL_FILE"); file && *file) {
            std::string bytes;
            if (ReadWholeFile(file, bytes, error)) model = GltfReader::Read(bytes, file, error);
        } else {
            bundle = AssetBundle::LoadFromFile(g_bundle.string(), 0, &error);
            if (bundle)
                model = std::dynamic_pointer_cast<ModelAsset>(bundle->LoadAsset("torus", AssetKind::Mesh));
        }
        if (!model) std::fprintf(stderr, "globe_model_bench: %s\n", error.c_str());
        if (model) model->Instantiate(GameObject::Find("ViewTarget")->transform());
        app.RequestScreenshot(shot);
        app.Step();
        app.Step();
        std::printf("globe_model_bench: screenshot %s %s\n", shot, app.screenshotError().c_str());
    }
    benchmark::Shutdown();
    return 0;
}
