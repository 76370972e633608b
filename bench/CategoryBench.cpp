// A whole category batch over loopback. BM_CategoryBatch packs a category of 50 bundles of 1 MB
// with the content tool, serves it with the in-process content server and times the module
// downloader from Download to the batch's end (into an empty cache each time, the frame loop
// running as in the app). It is compared with one `curl` process fetching the same 50 addresses
// into files (counter ratio_vs_curl: our time over curl's; the goal is at most 1.5).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "content/bundles/AssetBundleManager.h"
#include "content/downloads/ModuleDownloader.h"
#include "platform/core/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "tools/globe-content/ContentPacker.h"
#include "tools/globe-content/ContentServer.h"

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kBundles = 50;
constexpr size_t kBundleBytes = 1u << 20;
constexpr const char* kCategory = "bench";

std::string BundleName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%02d", kCategory, i);
    return name;
}

// The packed tree, made once per run and removed at exit.
struct Fixture {
    fs::path dir;
    std::string error;

    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "globe-category-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            error = "cannot make a temporary folder";
            return;
        }
        dir = tmpl;
        fs::path src = dir / "src";
        fs::create_directories(src);
        // Stored, not compressed: noise would not shrink, and the bundles stay 1 MB on the wire.
        std::ofstream(src / "content.json") << R"({"minialVersion": "1.7.1", "compression": "none",
            "categories": [{"category": "bench"}]})";
        uint64_t seed = 0x9e3779b97f4a7c15ULL;
        for (int i = 0; i < kBundles; ++i) {
            std::string bytes(kBundleBytes, '\0');
            for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
                seed ^= seed << 13;
                seed ^= seed >> 7;
                seed ^= seed << 17;
                std::memcpy(&bytes[at], &seed, 8);
            }
            fs::create_directories(src / BundleName(i));
            std::ofstream(src / BundleName(i) / "noise.bytes", std::ios::binary) << bytes;
        }
        ContentPacker packer;
        ContentPacker::Options options;
        options.source = src.string();
        options.output = (dir / "out").string();
        packer.Pack(options, error);
    }
    ~Fixture() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Steps frames as the app does (the transfers run on the network thread) until `done`.
template <class F>
bool RunFrames(Engine& engine, F done, double seconds = 60) {
    auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (SteadyClock::now() > end) return false;
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BM_CategoryBatch(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.error.empty()) {
        state.SkipWithError(fixture.error.c_str());
        return;
    }
    ContentServer server;
    server.set_log([](const std::string&) {});
    if (!server.Start((fixture.dir / "out").string(), 0)) {
        state.SkipWithError(server.error().c_str());
        return;
    }

    double ours = 0;
    int run = 0;
    for (auto _ : state) {
        // A fresh engine and an empty cache, so every bundle is fetched.
        fs::path data = fixture.dir / ("data-" + std::to_string(run++));
        fs::create_directories(data);
        std::ofstream(data / "globe.conf") << "content-url = " << server.BaseUrl() << "\n";
        RuntimeOptions options;
        options.config.dataPath = data.string();
        options.config.resourcesPath = DefaultResourcesPath();
        auto engine = StartEngine(std::move(options));
        GameObject::Create("ModuleDownloader")->AddComponent<ModuleDownloader>();
        engine->Frame();
        ModuleDownloader* downloader = ModuleDownloader::Instance();
        if (!downloader || !RunFrames(*engine, [&] { return downloader->manifest != nullptr; }) ||
            !downloader->FindCategory(kCategory)) {
            state.SkipWithError("the module list did not load");
            return;
        }

        auto start = SteadyClock::now();
        downloader->Download(kCategory);
        bool finished = RunFrames(*engine, [&] { return !downloader->isDownloading; });
        double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        state.SetIterationTime(seconds);
        ours += seconds;
        if (!finished || !ModuleDownloader::IsCategoryDownloaded(kCategory)) {
            std::string why = finished ? "the batch failed" : "the batch did not end";
            for (int i = 0; i < kBundles; ++i)
                if (auto error = AssetBundles::AssetBundleManager::GetLastErrors(BundleName(i));
                    !error.empty()) {
                    why += ": " + error;
                    break;
                }
            state.SkipWithError(why.c_str());
            return;
        }
        engine.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBundles *
                            static_cast<int64_t>(kBundleBytes));

    // One curl process, the same addresses, into files as the cache stores them.
    fs::path curlDir = fixture.dir / "curl";
    fs::create_directories(curlDir);
    auto timeCurl = [&](const std::string& flags, double& seconds) {
        std::string command = "curl -s --noproxy '*' --fail " + flags;
        for (int i = 0; i < kBundles; ++i)
            command += " -o '" + (curlDir / BundleName(i)).string() + "' '" + server.BaseUrl() + "/Android/" +
                       BundleName(i) + "'";
        auto start = SteadyClock::now();
        if (std::system(command.c_str()) != 0) return false;
        seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        return true;
    };
    // Sequential over one kept-alive connection (curl's default), and all at once as we fetch:
    // the second shows what the server's kept-alive connections cost a parallel client.
    double curl = 0;
    double curlParallel = 0;
    if (!timeCurl("", curl) || !timeCurl("--parallel --parallel-max 50", curlParallel)) {
        state.SkipWithError("curl failed (Debian package curl)");
        return;
    }
    double perBatch = ours / static_cast<double>(state.iterations());
    state.counters["curl_seconds"] = benchmark::Counter(curl);
    state.counters["ratio_vs_curl"] = benchmark::Counter(perBatch / curl);
    state.counters["ratio_vs_curl_parallel"] = benchmark::Counter(perBatch / curlParallel);
}
BENCHMARK(BM_CategoryBatch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
