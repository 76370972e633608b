

// Download throughput over loopback. BM_DownloadLoopback fetches a 200 MB bundle from the
// in-process content server with the engine's web request streaming to a file, the frame loop
// running meanwhile as in the app; it is compared with `curl -s -o /dev/null` of the same address
// (counter ratio_vs_curl: our bytes/s over curl's, 1.0 = as fast as curl); ratio_vs_curl_to_file
// compares with curl writing a file, as we do.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/bundle/BundleArchive.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/net/DownloadHandlerFile.h"
#include "platform/net/WebRequest.h"
#include "platform/runtime/Runtime.h"
#include "tools/globe-content/ContentServer.h"

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr size_t kBundleBytes = 200u << 20;
constexpr int kCurlRuns = 3;

// The served tree, made once per run and removed at exit.
struct Fixture {
    fs::path dir;
    uint64_t bundleSize = 0;
    std::string error;

    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "globe-download-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            error = "cannot make a temporary folder";
            return;
        }
        dir = tmpl;
        // Noise, so that nothing on the way could shrink it.
        std::string bytes(kBundleBytes, '\0');
        uint64_t seed = 0x9e3779b97f4a7c15ULL;
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            std::memcpy(&bytes[i], &seed, 8);
        }
        BundleWriter writer("big");
        writer.AddAsset("big.bytes", BundleAssetKind::Bytes, std::move(bytes));
        fs::path bundle = dir / "QKAR/Android/big";
        if (!writer.Write(bundle.string(), error)) return;
        bundleSize = fs::file_size(bundle);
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

void BM_DownloadLoopback(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.error.empty()) {
        state.SkipWithError(fixture.error.c_str());
        return;
    }
    ContentServer server;
    server.set_log([](const std::string&) {});
    if (!server.Start(fixture.dir.string(), 0)) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    const std::string url = server.BaseUrl() + "/Android/big";

    RuntimeOptions options;
    options.config.dataPath = (fixture.dir / "data").string();
    options.config.resourcesPath = DefaultResourcesPath();
    auto engine = StartEngine(std::move(options));
    // Arg 0: into a file, as the app stores bundles; arg 1: into /dev/null, the same as the curl
    // baseline, which leaves the file system out of the comparison.
    const bool toNull = state.range(0) == 1;
    const std::string target = toNull ? std::string("/dev/null") : (fixture.dir / "data/big").string();

    double ours = 0;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        auto request = std::make_shared<WebRequest>(url, std::make_shared<DownloadHandlerFile>(target));
        request->SendWebRequest();
        while (!request->isDone()) {
            engine->Frame();
            // The frame loop runs as in the app; the transfer itself is on the network thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ours += std::chrono::duration<double>(SteadyClock::now() - start).count();
        if (request->result() != WebRequest::Result::Success ||
            request->downloadedBytes() != fixture.bundleSize ||
            (!toNull && fs::file_size(target) != fixture.bundleSize)) {
            state.SkipWithError(("download failed: " + request->error()).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.bundleSize));

    // curl to /dev/null is the baseline; curl to a file shows what writing the file costs alone.
    auto timeCurl = [&](const std::string& to, double& rate) {
        const std::string command = "curl -s --noproxy '*' -o '" + to + "' '" + url + "'";
        double seconds = 0;
        for (int i = 0; i < kCurlRuns; ++i) {
            auto start = SteadyClock::now();
            if (std::system(command.c_str()) != 0) return false;
            seconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
        }
        rate = static_cast<double>(fixture.bundleSize) * kCurlRuns / seconds;
        return true;
    };
    double curlRate = 0;
    double curlFileRate = 0;
    const std::string curlFile = (fixture.dir / "data/big-curl").string();
    if (!timeCurl("/dev/null", curlRate) || !timeCurl(curlFile, curlFileRate)) {
        state.SkipWithError("curl failed (Debian package curl)");
        return;
    }
    const double ourRate =
        static_cast<double>(fixture.bundleSize) * static_cast<double>(state.iterations()) / ours;
    state.counters["curl_bytes_per_second"] = benchmark::Counter(curlRate);
    state.counters["ratio_vs_curl"] = benchmark::Counter(ourRate / curlRate);
    state.counters["ratio_vs_curl_to_file"] = benchmark::Counter(ourRate / curlFileRate);
}
BENCHMARK(BM_DownloadLoopback)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
